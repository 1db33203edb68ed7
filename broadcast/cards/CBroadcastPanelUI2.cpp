/*
 * Builds the card of one broadcast task out of kit controls and switches its layers on hover. The
 * constructor copies the task's record into members, and the Build methods read those members to
 * add the file list, then either the expired panel or the live task's panels, and the header last.
 * Controls that belong to a task action carry the task ID as userdata and a name for the action.
 * DoEvent later finds the file list and the pause cover by name, so those names must match the
 * ones given at building.
 */
#include "broadcast/cards/CBroadcastPanelUI2.h"

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "broadcast/cards/CardControls.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/controls/CTextUI.h"
#include "kit/core/layout/CHorizontalLayoutUI.h"
#include "kit/core/layout/CVerticalLayoutUI.h"

namespace {

// Must stay above kCover, which is built from it: constants in one file are initialized in the
// order they are written.
const std::wstring kDir = L"web/20201218广播监控优化/";
const std::wstring kCover = L"file='" + kDir + L"经过内容.png' fade='200'";
const std::wstring kWhite = L"0xFFFFFF";

// The result is an image description, file plus target rectangle, rather than a bare path. An
// unlisted type gives an empty string, which leaves the type button without an icon.
std::wstring TypeIcon(int type) {
    const wchar_t* file = nullptr;
    switch (type) {
    case 11: file = L"doc-.png"; break;
    case 12: file = L"music-.png"; break;
    case 13: file = L"mov.png"; break;
    case 14: file = L"png.png"; break;
    case 15: file = L"手动写.png"; break;
    case 99: file = L"混合广播.png"; break;
    // Returns before the path is put together, because file is still null here and appending a
    // null pointer to a wstring is undefined.
    default: return std::wstring();
    }
    return L"file='" + kDir + file + L"' dest='0,2,16,20'";
}

// A state outside 1 to 3 gives empty text, so the header's state label stays blank.
std::wstring StateText(int state) {
    switch (state) {
    case 1: return L"启动中";
    case 2: return L"已暂停";
    case 3: return L"广播中";
    default: return std::wstring();
    }
}

// Only starting (1) and paused (2) have an icon; a running task (3) shows its text alone.
std::wstring StateIcon(int state) {
    if (state == 1) return L"file='" + kDir + L"待播放.png' dest='0,5,17,22'";
    if (state == 2) return L"file='" + kDir + L"已暂停.png' dest='0,5,17,22'";
    return std::wstring();
}

// The first five characters ("hh:mm" of "hh:mm:ss"); a shorter time whole.
std::wstring HourMinute(const std::string& time) {
    return CommonTools::StringToCString(time).Left(5);
}

// The slot row's value; "--" for a task without slots.
std::wstring FirstSlotText(const std::list<JobTimeInfo>& slots) {
    if (slots.empty()) return L"--";
    // Only the first slot is shown: 08:00:00 to 08:05:00 becomes "08:00~08:05". BuildFunctionPanel
    // adds the number of slots when there are more.
    return HourMinute(slots.front().BootTime) + L"~" + HourMinute(slots.front().StopTime);
}

// Captions and values both come from here, so they share font and colour and differ only in size
// and alignment.
kit::CLabelUI* PanelText(kit::CContainerUI& row, int w, int h, const std::wstring& text,
                         const wchar_t* align) {
    return AddCardControl<kit::CLabelUI>(row, {{L"width", std::to_wstring(w)},
                                               {L"height", std::to_wstring(h)},
                                               {L"text", text},
                                               {L"font", L"2"},
                                               {L"textcolor", kWhite},
                                               {L"align", align}});
}

// Starts a row with a right-aligned caption of fixed width and returns the row, so that the caller
// can append the value. The fixed width makes the values of all rows begin at the same left edge.
kit::CHorizontalLayoutUI* PanelRow(kit::CContainerUI& panel, const std::wstring& caption) {
    auto* row = AddCardControl<kit::CHorizontalLayoutUI>(panel, {{L"height", L"25"}});
    PanelText(*row, 109, 30, caption, L"right");
    return row;
}

}  // namespace

// The record is moved into m_info first and the other members read from m_info, as info is no
// longer usable by then. Members are initialized in the order of their declaration, so m_info has
// to be declared before the ones that read it.
CBroadcastPanelUI2::CBroadcastPanelUI2(BroadcastItemInfo info, int build)
    : m_info(std::move(info)),
      m_nID(m_info.ID),
      m_strName(CommonTools::ShownServerText(m_info.NameUtf8, m_info.Name)),
      m_nType(m_info.Type),
      m_nState(m_info.State) {
    // With any other value the object holds the task's data but gets no size, background or child
    // controls.
    if (build != 1) return;
    SetFixedWidth(kWidth);
    SetFixedHeight(kHeight);
    // The order of building is the order of stacking: the file list goes in first, and the covers
    // and panels added after it lie on top.
    BuildFileList();
    if (IsExpired()) {
        BuildExpiredPanel();
    } else {
        // Added before the function panel, which takes up the same rectangle and has to lie above
        // the cover when it appears.
        if (m_nState == 2) BuildSuspendCover();
        BuildFunctionPanel();
    }
    SetBkImage(kDir + (IsExpired() ? L"已过期背景.png" : L"广播监控内容背景图原始.png"));
    BuildHeader();
}

CBroadcastPanelUI2::~CBroadcastPanelUI2() = default;

// The vlFile name is what DoEvent looks up to hide this list while the function panel is shown.
void CBroadcastPanelUI2::BuildFileList() {
    const std::wstring id = CommonTools::IntToCString(m_nID);
    auto* list = AddCardControl<kit::CVerticalLayoutUI>(*this, {{L"name", L"vlFile"},
                                                                {L"float", L"true"},
                                                                {L"pos", FloatPos(0, 90, 345, 100)},
                                                                {L"userdata", id}});
    auto line = [list](const std::wstring& text) {
        AddCardControl<kit::CTextUI>(*list, {{L"width", L"329"},
                                             {L"height", L"30"},
                                             {L"text", text},
                                             {L"font", L"3"},
                                             {L"textcolor", kWhite},
                                             {L"align", L"center"}});
    };
    int shown = 0;
    for (const ResourceFileInfo& file : m_info.Files) {
        // At most three lines are written. Two files show both names; three or more show the first
        // two names and then a line of dots. A task without files leaves the list empty.
        if (m_info.Files.size() >= 3 && shown == 2) {
            line(L"......");
            break;
        }
        line(CommonTools::ShownServerText(file.NameUtf8, file.Name));
        ++shown;
    }
}

namespace {

// Detail, edit and delete: the same three buttons in the button bar and the expired panel.
void AddTaskButtons(kit::CContainerUI& bar, const std::wstring& id, int firstLeft, int left,
                    int top) {
    // The part of the padding that all three buttons share. With firstLeft 70, left 60 and top 6,
    // the first button gets "70,6,0,0" and the others "60,6,0,0".
    const std::wstring pad = L"," + std::to_wstring(top) + L",0,0";
    struct Spec {
        const wchar_t *name, *size, *image, *tip;
    };
    // The image entry is only the stem of a file name; the normal and the hover picture are made
    // from it by adding a suffix, so both files must exist for each stem.
    const Spec specs[] = {{L"btnDetail", L"22,20", L"查看详情", L"查看广播详情"},
                          {L"editBroadcast", L"20,21", L"修改", L"编辑广播"},
                          {L"deleteBroadcast", L"18,20", L"删除", L"删除广播"}};
    bool first = true;
    for (const Spec& s : specs) {
        std::wstring size = s.size;
        // Splits "22,20" at the comma into width 22 and height 20.
        const auto comma = size.find(L',');
        AddCardControl<kit::CButtonUI>(
            bar, {{L"name", s.name},
                  {L"width", size.substr(0, comma)},
                  {L"height", size.substr(comma + 1)},
                  {L"padding", std::to_wstring(first ? firstLeft : left) + pad},
                  {L"bkimage", kDir + s.image + L"原始.png"},
                  {L"hotimage", kDir + s.image + L"经过.png"},
                  {L"tooltip", s.tip},
                  {L"userdata", id}});
        first = false;
    }
}

}  // namespace

// Covers the whole card, 345 by 224, and is visible from the start. It does not set m_pFunc, so
// DoEvent has nothing to swap on an expired card. The top inset of 120 moves the buttons into the
// lower half.
void CBroadcastPanelUI2::BuildExpiredPanel() {
    const std::wstring id = CommonTools::IntToCString(m_nID);
    auto* panel =
        AddCardControl<kit::CHorizontalLayoutUI>(*this, {{L"name", L"vlOverdue"},
                                                         {L"float", L"true"},
                                                         {L"pos", FloatPos(0, 0, 345, 224)},
                                                         {L"userdata", id},
                                                         {L"bkimage", kCover},
                                                         {L"inset", L"0,120,0,0"}});
    AddTaskButtons(*panel, id, 70, 60, 6);
}

// Starts at 52, below the header, and ends at 52 + 172 = 224, the bottom of the card. The lower
// fade value sets it apart from kCover. The 59 by 59 play picture is about centred: 140 is free on
// its left and 146 on its right, 53 above and 60 below.
void CBroadcastPanelUI2::BuildSuspendCover() {
    auto* cover = AddCardControl<kit::CHorizontalLayoutUI>(
        *this, {{L"name", L"vlSuspend"},
                {L"float", L"true"},
                {L"pos", FloatPos(0, 52, 345, 172)},
                {L"userdata", CommonTools::IntToCString(m_nID)},
                {L"bkimage", L"file='" + kDir + L"经过内容.png' fade='125'"},
                {L"inset", L"0,53,0,0"}});
    AddCardControl<kit::CLabelUI>(*cover, {{L"width", L"59"},
                                           {L"height", L"59"},
                                           {L"bkimage", kDir + L"播放原始.png"},
                                           {L"padding", L"140,0,0,0"}});
}

// The details and actions of a live task, built hidden and shown by DoEvent while the mouse is
// over the card.
void CBroadcastPanelUI2::BuildFunctionPanel() {
    const std::wstring id = CommonTools::IntToCString(m_nID);
    auto* panel =
        AddCardControl<kit::CVerticalLayoutUI>(*this, {{L"name", L"vlFunc"},
                                                       {L"float", L"true"},
                                                       {L"pos", FloatPos(0, 52, 345, 172)},
                                                       {L"visible", L"false"},
                                                       {L"userdata", id},
                                                       {L"bkimage", kCover},
                                                       {L"inset", L"0,8,0,0"}});
    // Kept for DoEvent. Only live tasks get this far, so the pointer also tells whether the card
    // has a panel to show.
    m_pFunc = panel;

    // Uses the same control name as the detail button in AddTaskButtons, so both stand for the
    // same action. The ID is captured by reference, which holds because the lambda is called only
    // within this method.
    auto detailArrow = [&id](kit::CContainerUI& row) {
        AddCardControl<kit::CButtonUI>(row, {{L"name", L"btnDetail"},
                                             {L"width", L"15"},
                                             {L"height", L"12"},
                                             {L"userdata", id},
                                             {L"tooltip", L"查看广播详情"},
                                             {L"normalimage", kDir + L"进入详情原始.png"},
                                             {L"hotimage", kDir + L"进入详情经过.png"},
                                             {L"padding", L"0,5,0,0"},
                                             {L"font", L"2"},
                                             {L"textcolor", kWhite},
                                             {L"align", L"left"}});
    };

    PanelText(*PanelRow(*panel, L"广播时间:"), 200, 30,
              CommonTools::StringToCString(m_info.StartDay) + L"~" +
                  CommonTools::StringToCString(m_info.EndDay),
              L"left");

    kit::CHorizontalLayoutUI* slots = PanelRow(*panel, L"广播时间段:");
    PanelText(*slots, 85, 25, FirstSlotText(m_info.JobTimes), L"left");
    // The number counts every slot, including the one already shown: with three slots the row
    // reads the first slot's times followed by "等3个时间段". A single slot gets neither the count nor
    // the arrow.
    if (m_info.JobTimes.size() > 1) {
        PanelText(*slots, 85, 25, L"等" + std::to_wstring(m_info.JobTimes.size()) + L"个时间段",
                  L"left");
        detailArrow(*slots);
    }

    // Pattern 2 is weekly; every other value is shown as a one-time task.
    PanelText(*PanelRow(*panel, L"循环周期:"), 200, 30,
              m_info.Pattern == 2 ? L"按周循环" : L"一次性", L"left");

    kit::CHorizontalLayoutUI* devices = PanelRow(*panel, L"广播终端数:");
    PanelText(*devices, 20, 30, std::to_wstring(m_info.DeviceNum), L"left");
    detailArrow(*devices);

    AddCardControl<kit::CHorizontalLayoutUI>(
        *panel, {{L"height", L"2"}, {L"bkimage", L"web/底部分栏线.png"}, {L"padding", L"0,8,0,0"}});

    auto* bar = AddCardControl<kit::CHorizontalLayoutUI>(*panel, {{L"height", L"40"}});
    // Created without name or pictures, which depend on the state below. In a state other than 1,
    // 2 or 3 it stays blank but still takes up its width, so the buttons after it keep their
    // places.
    auto* toggle = AddCardControl<kit::CButtonUI>(
        *bar,
        {{L"width", L"22"}, {L"height", L"22"}, {L"padding", L"30,13,0,0"}, {L"userdata", id}});
    // A task that is still starting (1) can be paused just like a running one (3).
    if (m_nState == 1 || m_nState == 3)
        ApplyAttributes(*toggle, {{L"name", L"cbStop"},
                                  {L"normalimage", kDir + L"底部暂停原始拷贝.png"},
                                  {L"hotimage", kDir + L"底部暂停经过.png"},
                                  {L"tooltip", L"暂停广播"}});
    else if (m_nState == 2)
        ApplyAttributes(*toggle, {{L"name", L"cbStart"},
                                  {L"normalimage", kDir + L"底部播放原始.png"},
                                  {L"hotimage", kDir + L"底部播放经过.png"},
                                  {L"tooltip", L"启动广播"}});
    // The top margin of 13 equals the toggle's, which puts the four buttons on one line.
    AddTaskButtons(*bar, id, 60, 60, 13);
}

// Runs last so that its controls lie above the expired panel, which covers the card from its top
// edge.
void CBroadcastPanelUI2::BuildHeader() {
    const std::wstring id = CommonTools::IntToCString(m_nID);
    AddSelectBox(*this, L"cbSelectBroadcast", FloatPos(10, 10, 21, 21), id);
    // A disabled button, used only to show the icon of the task's type.
    AddCardControl<kit::CButtonUI>(*this, {{L"name", L"labType"},
                                           {L"float", L"true"},
                                           {L"pos", FloatPos(35, 10, 21, 21)},
                                           {L"enabled", L"false"},
                                           {L"userdata", id},
                                           {L"align", L"center"},
                                           {L"normalimage", TypeIcon(m_nType)}});
    auto* name = AddCardControl<kit::CLabelUI>(*this, {{L"name", L"labBroadcastName"},
                                                       {L"float", L"true"},
                                                       {L"pos", FloatPos(60, 5, 160, 30)},
                                                       {L"userdata", id},
                                                       {L"font", L"3"},
                                                       {L"textcolor", L"0xFFFFFFFF"},
                                                       {L"endellipsis", L"true"},
                                                       {L"align", L"left"}});
    name->SetText(m_strName.empty() ? L"未命名" : m_strName);
    // The label cuts a long name with an ellipsis, so the tooltip carries it in full. The
    // placeholder for an empty name gets no tooltip.
    if (!m_strName.empty()) name->SetToolTip(m_strName);
    // Running terminals, edit and delete, on expired and live tasks alike.
    AddCardControl<kit::CButtonUI>(*this, {{L"name", L"btnMoreOperation"},
                                           {L"float", L"true"},
                                           {L"pos", FloatPos(232, 10, 22, 20)},
                                           {L"userdata", id},
                                           {L"tooltip", L"更多操作"},
                                           {L"normalimage", kDir + L"更多原始.png"},
                                           {L"hotimage", kDir + L"更多经过.png"}});

    // An expired task shows this fixed text in place of its state, and the return keeps the state
    // label from being added over it.
    if (IsExpired()) {
        AddCardControl<kit::CLabelUI>(*this, {{L"float", L"true"},
                                              {L"pos", FloatPos(265, 8, 60, 22)},
                                              {L"text", L"已过期"},
                                              {L"font", L"2"},
                                              {L"textcolor", kWhite},
                                              {L"align", L"center"},
                                              {L"textpadding", L"0,1,0,0"}});
        return;
    }
    AddCardControl<kit::CLabelUI>(*this, {{L"name", L"labState"},
                                          {L"float", L"true"},
                                          {L"pos", FloatPos(265, 8, 80, 25)},
                                          {L"userdata", id},
                                          {L"align", L"center"},
                                          {L"padding", L"30,0,0,0"},
                                          {L"font", L"2"},
                                          {L"textcolor", L"0xFFFFFFFF"},
                                          {L"text", StateText(m_nState)},
                                          {L"bkimage", StateIcon(m_nState)}});
}

// Entering shows the function panel and hides the layers below it; leaving does the reverse. The
// pause cover exists only for state 2, hence the null check on each lookup.
void CBroadcastPanelUI2::DoEvent(kit::TEventUI& event) {
    if (m_pFunc &&
        (event.Type == kit::UIEVENT_MOUSEENTER || event.Type == kit::UIEVENT_MOUSELEAVE)) {
        const bool hovered = event.Type == kit::UIEVENT_MOUSEENTER;
        m_pFunc->SetVisible(hovered);
        // The panel is translucent: the file names and the pause cover under it would show
        // through its texts.
        for (const wchar_t* below : {L"vlFile", L"vlSuspend"})
            if (kit::CControlUI* layer = FindSubControl(below)) layer->SetVisible(!hovered);
    }
    // Reached for every event, including the two handled above, so the container's own handling
    // still takes place.
    kit::CContainerUI::DoEvent(event);
}
