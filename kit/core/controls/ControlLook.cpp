/*
 * Turns a skin's state pictures and row colours into the values a ControlLook carries for
 * painting. Setting an attribute finds its field through a table of member pointers; later a
 * Describe function picks one value for the present state. In fields disabled comes before focused
 * and focused before hot; in rows selected comes before hot.
 */
#include "kit/core/controls/ControlLook.h"

#include <string_view>

#include "kit/core/controls/ListInterfaces.h"
#include "kit/core/skin/AttributeParser.h"

namespace kit {

using namespace std::string_view_literals;

const std::wstring& FirstImage(std::initializer_list<const std::wstring*> images) {
    // A reference is returned, so the fallback has to outlive the call.
    static const std::wstring none;
    for (const std::wstring* image : images)
        if (!image->empty()) return *image;
    return none;
}

std::wstring* StateImageField(StateImages& images, const std::wstring& name) {
    struct Field {
        std::wstring_view name;
        std::wstring StateImages::*field;
    };
    static const Field fields[] = {
        {L"normalimage"sv, &StateImages::normal},
        {L"hotimage"sv, &StateImages::hot},
        {L"pushedimage"sv, &StateImages::pushed},
        {L"focusedimage"sv, &StateImages::focused},
        {L"disabledimage"sv, &StateImages::disabled},
        {L"selectedimage"sv, &StateImages::selected},
        {L"selectedhotimage"sv, &StateImages::selectedHot},
        {L"selectedpushedimage"sv, &StateImages::selectedPushed},
        {L"hotforeimage"sv, &StateImages::hotFore},
        {L"pushedforeimage"sv, &StateImages::pushedFore},
        {L"selectedforeimage"sv, &StateImages::selectedFore},
    };
    // The pointer leads into the caller's images, so writing through it sets the picture.
    for (const Field& f : fields)
        if (name == f.name) return &(images.*f.field);
    return nullptr;
}

void DescribeFieldImages(const StateImages& i, bool focused, const LookState& state,
                         ControlLook& look) {
    // Each state falls back straight to normal: a focused and hot field without a focused picture
    // shows the normal one, not the hot one.
    look.stateImage = state.disabled ? FirstImage({&i.disabled, &i.normal})
                      : focused      ? FirstImage({&i.focused, &i.normal})
                      : state.hot    ? FirstImage({&i.hot, &i.normal})
                                     : i.normal;
    // Depends on the pictures alone, not on the present state.
    if (!i.disabled.empty() && i.disabled != i.normal) look.hasDisabledLook = true;
}

void SetListItemLook(ListItemLook& look, const std::wstring& name, const std::wstring& value) {
    struct Color {
        std::wstring_view name;
        DWORD ListItemLook::*field;
    };
    static const Color colors[] = {
        {L"itembkcolor"sv, &ListItemLook::bk},
        {L"itemhotbkcolor"sv, &ListItemLook::hotBk},
        {L"itemselectedbkcolor"sv, &ListItemLook::selectedBk},
        {L"itemtextcolor"sv, &ListItemLook::text},
        {L"itemselectedtextcolor"sv, &ListItemLook::selectedText},
    };
    for (const Color& c : colors)
        if (name == c.name) {
            DWORD color = 0;
            // An unreadable colour is kept as 0, which DescribeRow takes as not set.
            look.*c.field = ParseColor(value, color) ? color : 0;
            return;
        }
    if (name == L"itembkimage"sv) look.bkImage = value;
    if (name == L"itemhotimage"sv) look.hotImage = value;
    if (name == L"itemselectedimage"sv) look.selectedImage = value;
}

void DescribeRow(const IListItemUI& item, const LookState& state, ControlLook& look) {
    const IListOwnerUI* owner = item.GetOwner();
    const ListItemLook* rows = owner ? owner->GetItemLook() : nullptr;
    if (!rows) return;
    const bool selected = item.IsSelected();
    // With 0 the row keeps the colour already in look: a hot row without hotBk does not fall back
    // to bk.
    if (DWORD bk = selected ? rows->selectedBk : state.hot ? rows->hotBk : rows->bk)
        look.bkColor = bk;
    // Unlike the colours, the picture is replaced even by an empty one.
    look.rowImage = selected ? rows->selectedImage : state.hot ? rows->hotImage : rows->bkImage;
    if (DWORD text = selected ? rows->selectedText : rows->text) look.textColor = text;
}

}  // namespace kit
