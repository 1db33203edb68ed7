/*
 * Lays out one terminal card from its record, then alters it only on hover and when jobs arrive.
 * The constructor sets the background, the state picture and, for build 1, the header. The hover
 * panel is made on the first mouse enter and afterwards only shown or hidden, in exchange with the
 * controls in m_statePictures. Jobs and panel may come in either order: OnTodayJobs stores the
 * jobs and fills the rows if the panel exists, and otherwise BuildHoverPanel fills them from the
 * stored jobs.
 */
#include "broadcast/cards/CTerminalPanelUI2.h"

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "broadcast/cards/CardControls.h"
#include "broadcast/cards/TodayJobsFetch.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/layout/CHorizontalLayoutUI.h"
#include "kit/core/layout/CVerticalLayoutUI.h"
#include "service/LoginGlobals.h"

namespace {

const std::wstring kDir = L"web/20201218终端监控优化/";
const std::wstring kWhite = L"0xFFFFFF";
const std::wstring kCyan = L"0x00FFFF";
// Four rows of 25 make 100; with the panel's top inset of 10 they reach 110, where BuildHoverPanel
// puts the dividing line. A larger number would run rows into the buttons below it.
constexpr std::size_t kPanelJobs = 4;

// A type outside these four gives an empty path, so its label is still added but names no image.
std::wstring TypeIcon(int type) {
    switch (type) {
    case 0: return kDir + L"音频终端.png";
    case 1: return kDir + L"Video.png";
    case 2: return kDir + L"ip类型.png";
    case 9: return kDir + L"其他类型.png";
    default: return std::wstring();
    }
}

// The idle states 1 and 16 and the closed states 4 and 8 share one background, while the
// broadcasting state 2 has its own. Any other state yields an empty path, which the constructor
// passes on to SetBkImage.
std::wstring Background(int state) {
    if (state == 1 || state == 4 || state == 8 || state == 16)
        return kDir + L"空闲中的内容背景.png";
    if (state == 2) return kDir + L"终端监控内容背景原始.png";
    return std::wstring();
}

}  // namespace

// The parameter is moved from first, so the other initialisers read m_info instead. This works
// because m_info is declared before them in the class and members are initialised in declaration
// order; moving its declaration below theirs would make them read an unbuilt record.
CTerminalPanelUI2::CTerminalPanelUI2(TerminalInfo info, int build, bool hasRight)
    : m_info(std::move(info)),
      m_nID(m_info.ID),
      m_strDeviceName(CommonTools::ShownServerText(m_info.DeviceNameUtf8, m_info.DeviceName)),
      m_nDeviceType(m_info.DeviceType),
      m_strName(CommonTools::ShownServerText(m_info.NameUtf8, m_info.Name)),
      m_nState(m_info.State),
      m_bHasRight(hasRight),
      m_nExtend(m_info.Extend),
      m_nBuild(build),
      m_self(std::make_shared<CTerminalPanelUI2*>(this)) {
    SetFixedWidth(kWidth);
    SetFixedHeight(kHeight);
    SetBkImage(Background(m_nState));
    BuildStatePictures();
    if (build == 1) BuildHeader();
}

// A callback that has locked the holder can keep it alive beyond the card, so the pointer inside
// is cleared; the callback made by Deliver tests it before calling the card.
CTerminalPanelUI2::~CTerminalPanelUI2() { *m_self = nullptr; }

CTerminalPanelUI2* CTerminalPanelUI2::GetInterface(const std::wstring& name) {
    return name == L"TerminalPanel2" ? this : nullptr;
}

bool CTerminalPanelUI2::NeedsTodayJobs() const {
    // A terminal in state 4 with Extend 0 needs no jobs when built with 1, yet does when built
    // with another value. FetchTodayJobs skips cards that answer false, so their state stays
    // NotAsked.
    if (m_nBuild == 1 && IsClosed()) return false;
    return m_nExtend == 0 || m_nExtend == 1;
}

// States 1 and 16 get the idle picture and text, which are remembered for hiding on hover. States
// 4 and 8 get the closed picture, which is not remembered because DoEvent opens no panel for a
// closed card. Other states, 2 among them, get nothing here.
void CTerminalPanelUI2::BuildStatePictures() {
    auto text = [this](int x, int y, int w, const wchar_t* shown) {
        return AddCardControl<kit::CLabelUI>(*this, {{L"float", L"true"},
                                                     {L"pos", FloatPos(x, y, w, 30)},
                                                     {L"text", shown},
                                                     {L"font", L"5"},
                                                     {L"textcolor", kCyan},
                                                     {L"align", L"center"}});
    };
    if (m_nState == 1 || m_nState == 16) {
        m_statePictures.push_back(
            AddCardControl<kit::CLabelUI>(*this, {{L"float", L"true"},
                                                  {L"pos", FloatPos(130, 70, 86, 84)},
                                                  {L"bkimage", kDir + L"空闲中.png"}}));
        m_statePictures.push_back(text(130, 155, 80, L"空闲中..."));
    } else if (IsClosed()) {
        AddCardControl<kit::CLabelUI>(*this, {{L"float", L"true"},
                                              {L"pos", FloatPos(70, 90, 75, 66)},
                                              {L"bkimage", kDir + L"关闭插图.png"}});
        text(140, 90, 150, L"广播终端关闭了...");
        if (m_info.SystemType == 0) {
            auto* on = AddCardControl<kit::CButtonUI>(
                *this, {{L"name", L"BtnOnOff"},
                        {L"float", L"true"},
                        {L"pos", FloatPos(160, 123, 100, 30)},
                        {L"userdata", CommonTools::IntToCString(m_nID)},
                        {L"normalimage", kDir + L"开机原始.png"},
                        {L"hotimage", kDir + L"开机经过.png"},
                        {L"textcolor", kWhite}});
            // Tag 0 tells this button from the hover panel's switch-off button, which has the same
            // name and user data but tag 1.
            on->SetTag(0);
            // This button stands on the card without any hover, so it has to check the right
            // itself; the switch-off button sits in a panel that opens only for cards with the
            // right.
            on->SetEnabled(m_bHasRight);
        }
    }
}

void CTerminalPanelUI2::BuildHeader() {
    const std::wstring id = CommonTools::IntToCString(m_nID);
    // The select box depends on the same SystemType condition as the switch-on and switch-off
    // buttons.
    if (m_info.SystemType == 0) {
        kit::CCheckBoxUI* select =
            AddSelectBox(*this, L"cbSelectTerminal", FloatPos(25, 22, 40, 21), id);
        ApplyAttributes(*select, {{L"font", L"2"}, {L"textcolor", kWhite}});
        select->SetEnabled(m_bHasRight);
    }
    auto* name = AddCardControl<kit::CLabelUI>(*this, {{L"name", L"labTerminalName"},
                                                       {L"float", L"true"},
                                                       {L"pos", FloatPos(85, 18, 180, 25)},
                                                       {L"font", L"3"},
                                                       {L"textcolor", L"0xFFFFFFFF"},
                                                       {L"endellipsis", L"true"},
                                                       {L"align", L"left"}});
    // An empty device name shows the placeholder and gets no tooltip. For other names the tooltip
    // gives the full text, which endellipsis may cut at the width of 180.
    name->SetText(m_strDeviceName.empty() ? L"未命名" : m_strDeviceName);
    if (!m_strDeviceName.empty()) name->SetToolTip(m_strDeviceName);
    AddCardControl<kit::CLabelUI>(*this, {{L"name", L"labTerminalType"},
                                          {L"float", L"true"},
                                          {L"pos", FloatPos(52, 24, 24, 20)},
                                          {L"bkimage", TypeIcon(m_nDeviceType)},
                                          {L"font", L"3"},
                                          {L"textcolor", L"0xFFFFFFFF"},
                                          {L"endellipsis", L"true"},
                                          {L"align", L"left"}});
    if (!m_bHasRight)
        AddCardControl<kit::CLabelUI>(*this, {{L"float", L"true"},
                                              {L"pos", FloatPos(260, 20, 60, 22)},
                                              {L"text", L"无权限"},
                                              {L"font", L"4"},
                                              {L"textcolor", L"0xFF0000"},
                                              {L"align", L"center"},
                                              {L"textpadding", L"0,1,0,0"},
                                              {L"borderround", L"15,15"},
                                              {L"bkimage", L"file='web/经过遮罩.png' fade='150'"}});
    if (m_nState == 2) {
        // It bears the type icon's name, as the page has always found it.
        auto* playing = AddCardControl<kit::CLabelUI>(*this, {{L"name", L"labTerminalType"},
                                                              {L"float", L"true"},
                                                              {L"pos", FloatPos(0, 110, 329, 30)},
                                                              {L"font", L"9"},
                                                              {L"textcolor", L"0xFFFFFFFF"},
                                                              {L"endellipsis", L"true"},
                                                              {L"align", L"center"}});
        playing->SetText(m_strName);
        if (!m_strName.empty()) playing->SetToolTip(m_strName);
        // Under the translucent hover panel it would show through the job rows.
        m_statePictures.push_back(playing);
    }
}

void CTerminalPanelUI2::BuildHoverPanel() {
    const std::wstring id = CommonTools::IntToCString(m_nID);
    auto* panel = new kit::CVerticalLayoutUI;
    ApplyAttributes(*panel, {{L"name", L"vlFunc"},
                             {L"float", L"true"},
                             {L"pos", FloatPos(12, 58, 310, 156)},
                             {L"visible", L"false"},
                             {L"userdata", id},
                             {L"bkimage", L"file='web/经过底图背景.png' fade='160'"},
                             {L"inset", L"0,10,0,0"}});
    // Must be set before FillJobRows runs below, which does nothing while m_pFunc is null; jobs
    // that came before the first hover would otherwise not appear.
    m_pFunc = panel;
    Add(panel);
    AddCardControl<kit::CHorizontalLayoutUI>(*panel, {{L"float", L"true"},
                                                      {L"pos", FloatPos(0, 110, 329, 2)},
                                                      {L"bkimage", L"web/底部分栏线.png"}});
    // The user data joins the ID and Extend with an underscore, so ID 12 with Extend 1 gives
    // "12_1".
    AddCardControl<kit::CButtonUI>(
        *panel, {{L"name", L"btnQueue"},
                 {L"float", L"true"},
                 {L"pos", FloatPos(40, 120, 24, 25)},
                 {L"bkimage", L"web/广播列表.png"},
                 {L"hotimage", L"web/广播列表经过.png"},
                 {L"tooltip", L"今日广播队列"},
                 {L"userdata", id + L"_" + CommonTools::IntToCString(m_nExtend)}});
    if (m_info.SystemType == 0) {
        auto* off =
            AddCardControl<kit::CButtonUI>(*panel, {{L"name", L"BtnOnOff"},
                                                    {L"float", L"true"},
                                                    {L"pos", FloatPos(200, 120, 100, 30)},
                                                    {L"userdata", id},
                                                    {L"normalimage", kDir + L"关机原始拷贝.png"},
                                                    {L"hotimage", kDir + L"关机经过.png"},
                                                    {L"textcolor", kWhite}});
        off->SetTag(1);
    }
    FillJobRows();
}

// The job rows stand first in the panel; jobs that arrive after the panel was built are
// put in front of its buttons.
void CTerminalPanelUI2::FillJobRows() {
    if (!m_pFunc) return;
    // Rows of an earlier fill go first and the list is emptied with them, so a second result
    // replaces the rows instead of adding to them, and no removed pointer is kept.
    for (kit::CControlUI* row : m_jobRows) m_pFunc->Remove(row);
    m_jobRows.clear();
    // With six jobs stored, i runs from 0 to 3 and the last two go unshown; with none, the panel
    // has just its line and buttons.
    for (std::size_t i = 0; i < m_vecTodayJob.size() && i < kPanelJobs; ++i) {
        const DeviceJobInfo& job = m_vecTodayJob[i];
        const std::wstring colour = job.State == 3 ? kCyan : kWhite;
        auto* row = new kit::CHorizontalLayoutUI;
        row->SetFixedHeight(25);
        // Index i puts the row behind the earlier rows and ahead of the line and buttons, which
        // float at fixed positions and so do not shift.
        m_pFunc->AddAt(row, static_cast<int>(i));
        m_jobRows.push_back(row);
        AddCardControl<kit::CLabelUI>(*row,
                                      {{L"width", L"120"},
                                       {L"height", L"30"},
                                       {L"font", L"2"},
                                       {L"align", L"right"},
                                       {L"textcolor", colour},
                                       {L"padding", L"30,0,0,0"},
                                       {L"text", CommonTools::StringToCString(job.BootTime) + L"-" +
                                                     CommonTools::StringToCString(job.StopTime)}});
        AddCardControl<kit::CLabelUI>(*row, {{L"width", L"120"},
                                             {L"height", L"30"},
                                             {L"font", L"2"},
                                             {L"align", L"right"},
                                             {L"textcolor", colour},
                                             {L"endellipsis", L"true"},
                                             {L"text", CommonTools::ShownServerText(job.NameUtf8, job.Name)}});
    }
}

// Jobs are stored whatever ok says; ok decides only the state, and Failed is what lets DoEvent ask
// again. After Loaded, hovering starts no new fetch.
void CTerminalPanelUI2::OnTodayJobs(bool ok, std::vector<DeviceJobInfo> jobs, LiveJobInfo liveJob) {
    m_vecTodayJob = std::move(jobs);
    m_liveJob = std::move(liveJob);
    m_jobsState = ok ? JobsState::Loaded : JobsState::Failed;
    FillJobRows();
}

// Closed cards and those without the right skip the hover part, but every event still reaches the
// base class at the end. A retry sets the state to Pending at once through FetchTodayJobs, so
// further mouse enters start no second fetch while the answer is awaited.
void CTerminalPanelUI2::DoEvent(kit::TEventUI& event) {
    if (!IsClosed() && m_bHasRight) {
        if (event.Type == kit::UIEVENT_MOUSEENTER) {
            if (!m_pFunc) BuildHoverPanel();
            m_pFunc->SetVisible(true);
            // The panel is translucent: the idle picture would show through the job rows.
            for (kit::CControlUI* picture : m_statePictures) picture->SetVisible(false);
            // A failed fetch is asked again on the next mouse enter.
            if (m_jobsState == JobsState::Failed && NeedsTodayJobs())
                FetchTodayJobs({this}, g_strServerAddr);
        } else if (event.Type == kit::UIEVENT_MOUSELEAVE && m_pFunc) {
            m_pFunc->SetVisible(false);
            for (kit::CControlUI* picture : m_statePictures) picture->SetVisible(true);
        }
    }
    kit::CContainerUI::DoEvent(event);
}
