/*
 * Builds a fixed 210 by 30 row from floating controls, each placed by an x offset inside the row.
 * The constructor sets the size and then adds four spinners, a "~" between start and end, and two
 * image buttons. Control names are put together from a part: "StartHours" gives "EdStartHours",
 * "btnStartHoursUp" and "btnStartHoursDown". Code that finds these controls or answers their
 * clicks depends on that pattern.
 */
#include "broadcast/editor/CEditTimeUI.h"

#include "broadcast/cards/CardControls.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CEditUI.h"
#include "kit/core/controls/CLabelUI.h"

namespace {

const std::wstring kDir = L"web/20201218优化其他/";
const std::wstring kFieldImage = kDir + L"新建广播+新增时间原始.png";

// `x` is the field's left edge; at 25 by 30 it fills the row's height. Digits-only input is not
// among the attributes, so it is set on the control once that exists.
void AddField(kit::CContainerUI& row, const wchar_t* name, int x) {
    auto* edit = AddCardControl<kit::CEditUI>(row, {{L"name", name},
                                                    {L"float", L"true"},
                                                    {L"pos", FloatPos(x, 0, 25, 30)},
                                                    {L"bkcolor", L"0xFF74A8B6"},
                                                    {L"bkimage", kFieldImage},
                                                    {L"text", L"00"},
                                                    {L"textcolor", L"0xFF000000"},
                                                    {L"align", L"center"},
                                                    {L"font", L"4"}});
    edit->SetNumberOnly(true);
}

// `image` is a bare file stem: "上调" gives 上调.png normally and 上调经过.png under the mouse.
void AddStep(kit::CContainerUI& row, const std::wstring& name, int x, int y, const wchar_t* image) {
    // The quote opened after file= stays open here; the normal and the hot image each close it
    // after their own ending.
    const std::wstring file = L"file='" + kDir + image;
    AddCardControl<kit::CButtonUI>(row, {{L"name", name},
                                         {L"float", L"true"},
                                         {L"pos", FloatPos(x, y, 10, 15)},
                                         {L"bkimage", kFieldImage},
                                         {L"normalimage", file + L".png' dest='2,5,9,11'"},
                                         {L"hotimage", file + L"经过.png' dest='2,5,9,11'"},
                                         {L"textcolor", L"0xFF000000"},
                                         {L"align", L"center"},
                                         {L"font", L"4"}});
}

// A field with its up and down buttons to the right.
void AddSpinner(kit::CContainerUI& row, const std::wstring& part, int x) {
    AddField(row, (L"Ed" + part).c_str(), x);
    // The two 15-high buttons stack to the field's 30. With the field's 25 and the buttons' 10, a
    // spinner takes 35, so the next one must start at least 35 further on.
    AddStep(row, L"btn" + part + L"Up", x + 25, 0, L"上调");
    AddStep(row, L"btn" + part + L"Down", x + 25, 15, L"下调");
}

void AddMark(kit::CContainerUI& row, const wchar_t* name, int x, const wchar_t* image) {
    AddCardControl<kit::CButtonUI>(row, {{L"name", name},
                                         {L"float", L"true"},
                                         {L"pos", FloatPos(x, 4, 18, 18)},
                                         {L"normalimage", kDir + image + L"原始.png"},
                                         {L"hotimage", kDir + image + L"经过.png"},
                                         {L"align", L"center"},
                                         {L"font", L"4"}});
}

}  // namespace

CEditTimeUI::CEditTimeUI() {
    ApplyAttributes(*this, {{L"width", L"210"}, {L"height", L"30"}});
    CreateControls();
}

CEditTimeUI::~CEditTimeUI() = default;

CEditTimeUI* CEditTimeUI::GetInterface(const std::wstring& name) {
    return name == L"EditTime" ? this : nullptr;
}

void CEditTimeUI::CreateControls() {
    AddSpinner(*this, L"StartHours", 0);
    AddSpinner(*this, L"StartMinutes", 40);
    // Start minutes end at 40 + 35 = 75 and end hours begin at 85, which leaves exactly this
    // label's width of 10.
    AddCardControl<kit::CLabelUI>(*this, {{L"float", L"true"},
                                          {L"pos", FloatPos(75, 10, 10, 10)},
                                          {L"text", L"~"},
                                          {L"textcolor", L"0xFFFFFF"},
                                          {L"font", L"4"}});
    AddSpinner(*this, L"EndHours", 85);
    AddSpinner(*this, L"EndMinutes", 125);
    // The marks are 18 wide and span 170 to 188 and 190 to 208, just inside the row's 210.
    AddMark(*this, L"btnEditTimeOK", 170, L"确定");
    AddMark(*this, L"btnEditTimeCancel", 190, L"删除");
}
