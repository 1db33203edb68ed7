#pragma once
// What a control asks the backend to draw in its present state, and the typed records its
// skin's state pictures and colours are kept in. Each kind of control fills the look itself
// (CControlUI::DescribeLook), so the backend paints one record and knows no control kinds.

#include <initializer_list>
#include <string>
#include <vector>

#include "kit/core/UIDefs.h"

namespace kit {

class CControlUI;
class CGifAnimUI;
class IListItemUI;

// The state the painter knows and the control does not: where the pointer and the mouse
// capture are, and whether a container around it is disabled.
struct LookState {
    bool hot = false;       // the pointer is over the control or something inside it
    bool captured = false;  // the control holds the mouse (a press on it goes on)
    bool disabled = false;  // itself, or a container around it
};

// The pictures of a control's states ("" where the skin gives none).
struct StateImages {
    std::wstring normal, hot, pushed, focused, disabled;
    std::wstring selected, selectedHot, selectedPushed;  // options
    std::wstring hotFore, pushedFore, selectedFore;      // drawn over the state picture
};
// The colours of a button's states (0 where the skin gives none).
struct StateColors {
    DWORD hotText = 0, pushedText = 0, focusedText = 0, selectedText = 0;
    DWORD hotBk = 0, pushedBk = 0, selectedBk = 0;
};
// How a list or combo wants its rows drawn (item... attributes of the owner).
struct ListItemLook {
    DWORD bk = 0, hotBk = 0, selectedBk = 0;
    DWORD text = 0, selectedText = 0;
    std::wstring bkImage, hotImage, selectedImage;
};

// A part of the control's fore picture shown as far as a value goes (progress, slider).
struct LookFill {
    bool shown = false;
    double part = 0;  // 0..1 of the way
    bool horizontal = true;
    std::wstring image;
};

struct ControlLook {
    DWORD bkColor = 0;
    DWORD bkColor2 = 0, bkColor3 = 0;  // a top-to-bottom gradient when set
    SIZE round{};                      // rounded corners (border and clip)
    std::wstring bkImage;
    CGifAnimUI* animation = nullptr;  // bkImage is played frame by frame for this control
    std::wstring rowImage;            // the owner's picture of a row in this state
    std::wstring stateImage;
    int separatorWidth = 0;  // a header item's column separator: at the right edge, or the
    std::wstring separatorImage;  // left edge when negative
    LookFill fill;
    RECT thumb{};
    std::wstring thumbImage;
    std::wstring foreImage;
    bool defaultMark = false;  // the plain box and tick of a check box without pictures
    bool checked = false;

    bool hasText = false;
    std::wstring text;
    bool prompt = false;  // the text is an empty edit's prompt
    RECT textPadding{};
    UINT textStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    int font = -1;
    DWORD textColor = 0;

    int borderSize = 0;
    DWORD borderColor = 0;
    // The skin says how it looks disabled; else the backend fades it.
    bool hasDisabledLook = false;

    // What is drawn inside (in order), and the container's inset and scroll bars.
    bool hasItems = false;
    std::vector<CControlUI*> children;
    RECT inset{};
    bool hScroll = false, vScroll = false;
    SIZE scrollRange{}, scrollPos{};
};

// The first picture of the list that is set.
const std::wstring& FirstImage(std::initializer_list<const std::wstring*> images);
// The field of a state picture by its attribute name ("hotimage": hot); nullptr for a name
// that is none. Each control kind checks which of the names it takes.
std::wstring* StateImageField(StateImages& images, const std::wstring& name);
// The picture of an edit or combo: disabled, focused, hot or normal (each falls back to the
// normal one).
void DescribeFieldImages(const StateImages& images, bool focused, const LookState& state,
                         ControlLook& look);
// Keeps an item... attribute of a list owner (a colour that cannot be read keeps none).
void SetListItemLook(ListItemLook& look, const std::wstring& name, const std::wstring& value);
// A row takes its owner's colours and picture for its state.
void DescribeRow(const IListItemUI& item, const LookState& state, ControlLook& look);

}  // namespace kit
