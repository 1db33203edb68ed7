#include "broadcast/monitor/CBroadcastMonitorWnd.h"

#include <algorithm>
#include <cwchar>
#include <set>

#include "broadcast/cards/CBroadcastPanelUI2.h"
#include "broadcast/cards/CTerminalPanelUI2.h"
#include "broadcast/cards/TodayJobsFetch.h"
#include "broadcast/dialogs/CBroadcastQueueWndUI.h"
#include "broadcast/monitor/MonitorCardGrid.h"
#include "broadcast/monitor/MonitorPrompts.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "kit/core/window/CMenuWnd.h"
#include "platform/loop/LoopApi.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/AreaService.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "service/TerminalService.h"
#include "shell/browser/CCefBrowserUI.h"
#include "shell/browser/CreateCefControl.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/frame/PageSeams.h"

namespace {

constexpr int kLoadingSeconds = 5;
constexpr int kListDelayMs = 100;

struct FilterOption {
    const wchar_t* name;
    int filter;
};
const FilterOption kTerminalFilters[] = {{L"optTerStatusAll", 0},
                                         {L"optTerStatusBroading", 2},
                                         {L"optTerStatusFree", 1},
                                         {L"optTerStatusOffLine", 8},
                                         {L"optTerStatusClose", 4}};
const FilterOption kBroadcastFilters[] = {{L"optBroStatusAll", 0},
                                          {L"optBroStatusBroading", 3},
                                          {L"optBroStatusRun", 1},
                                          {L"optBroStatusClose", 2}};

template <std::size_t N>
int FilterOf(const FilterOption (&options)[N], const std::wstring& name, int fallback) {
    for (const FilterOption& o : options)
        if (name == o.name) return o.filter;
    return fallback;
}

// A filter whose list could not be read again goes back to the one the cards were built
// under: the option shown always names what the cards show.
template <std::size_t N>
void SelectFilterQuietly(kit::CPaintManagerUI& pm, const FilterOption (&options)[N], int filter) {
    for (const FilterOption& o : options)
        if (o.filter == filter)
            if (auto* option = dynamic_cast<kit::COptionUI*>(pm.FindControl(o.name)))
                option->Selected(true, false);
}

void Uncheck(kit::CPaintManagerUI& pm, const wchar_t* name) {
    if (auto* box = dynamic_cast<kit::CCheckBoxUI*>(pm.FindControl(name)))
        box->SetCheck(false, false);
}

}  // namespace

const CBroadcastMonitorWnd::NotifyRow CBroadcastMonitorWnd::kRows[] = {
    {L"btnQueue", kit::kNotifyClick, &CBroadcastMonitorWnd::OnQueue},
    {L"cbAllTerminal", kit::kNotifyClick, &CBroadcastMonitorWnd::SelectAllTerminals},
    {L"cbSelectTerminal", kit::kNotifyClick, &CBroadcastMonitorWnd::SelectTerminal},
    {L"btnShutDown", kit::kNotifyClick, &CBroadcastMonitorWnd::OnSwitchOff},
    {L"btnShoot", kit::kNotifyClick, &CBroadcastMonitorWnd::OnSwitchOn},
    {L"cbOnOff", kit::kNotifyClick, &CBroadcastMonitorWnd::SwitchTerminalByCheckBox},
    {L"BtnOnOff", kit::kNotifyClick, &CBroadcastMonitorWnd::SwitchTerminalByButton},
    {L"btnMoreOperation", kit::kNotifyClick, &CBroadcastMonitorWnd::ShowMoreOperationMenu},
    {L"optAreaMore", kit::kNotifyClick, &CBroadcastMonitorWnd::OnMoreAreasClick},
    {L"btnBroRefresh", kit::kNotifyClick, &CBroadcastMonitorWnd::OnBroadcastRefresh},
    {L"btnAddNotify", kit::kNotifyClick, &CBroadcastMonitorWnd::OpenNewNotice},
    {L"btnAddBroad", kit::kNotifyClick, &CBroadcastMonitorWnd::OpenNewTask},
    {L"btnDing", kit::kNotifyClick, &CBroadcastMonitorWnd::OpenNewClassBell},
    {L"btnTerRefresh", kit::kNotifyClick, &CBroadcastMonitorWnd::OnTerminalRefresh},
    {L"btnBroRetry", kit::kNotifyClick, &CBroadcastMonitorWnd::OnBroadcastRefresh},
    {L"btnTerRetry", kit::kNotifyClick, &CBroadcastMonitorWnd::OnTerminalRefresh},
    {L"optBroadcastMonitor", kit::kNotifySelectChanged, &CBroadcastMonitorWnd::OnBroadcastTab},
    {L"optTerminalMonitor", kit::kNotifySelectChanged, &CBroadcastMonitorWnd::OnTerminalTab},
    {L"optTerStatus", kit::kNotifySelectChanged, &CBroadcastMonitorWnd::OnTerminalFilter,
     kit::NameMatch::Prefix},
    {L"optBroStatus", kit::kNotifySelectChanged, &CBroadcastMonitorWnd::OnBroadcastFilter,
     kit::NameMatch::Prefix},
    {L"optAreaMore", kit::kNotifySelectChanged, &CBroadcastMonitorWnd::OnMoreAreasSelected},
    {L"optArea_", kit::kNotifySelectChanged, &CBroadcastMonitorWnd::OnAreaOption,
     kit::NameMatch::Prefix},
    {L"comboTerminalStatus", kit::kNotifyItemSelect, &CBroadcastMonitorWnd::OnTerminalStatusCombo},
};

CBroadcastMonitorWnd::CBroadcastMonitorWnd(const RECT& rcPage, int startMode)
    : m_rcPage(rcPage), m_nStartMode(startMode) {}

CBroadcastMonitorWnd::~CBroadcastMonitorWnd() = default;

void CBroadcastMonitorWnd::InitWindow() {
    MoveWindow(m_rcPage);
    m_pTab = dynamic_cast<kit::CTabLayoutUI*>(m_PaintManager.FindControl(L"tabPageMonitor"));
    m_pTerminals = dynamic_cast<kit::CContainerUI*>(m_PaintManager.FindControl(L"tlTerminal"));
    m_pBroadcasts = dynamic_cast<kit::CContainerUI*>(m_PaintManager.FindControl(L"tlBroadcast"));
    m_pCef = dynamic_cast<CCefBrowserUI*>(m_PaintManager.FindControl(L"cef"));
    platform::SetTimer(GetHWND(), TIMER_MONITOR_SHOW_BROADCASTS, 200);
    CheckDisplaySwitch();
}

LRESULT CBroadcastMonitorWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                                  BOOL& bHandled) {
    if (uMsg == WM_MENUCLICK && lParam) OnMenuClick(*reinterpret_cast<const kit::MenuCmd*>(lParam));
    return WindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

void CBroadcastMonitorWnd::Notify(kit::TNotifyUI& msg) {
    if (!kit::DispatchNotify(kRows, msg, *this)) DispatchBroadcastRows(msg);
}

kit::CControlUI* CBroadcastMonitorWnd::CreateControl(const std::wstring& className) {
    return CreateCefControl(className);
}

void CBroadcastMonitorWnd::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_MONITOR_SHOW_BROADCASTS:
        platform::KillTimer(GetHWND(), id);
        SwitchSubPage(0);
        break;
    case TIMER_MONITOR_REFRESH:
        platform::KillTimer(GetHWND(), id);
        if (m_pTab && m_pTab->GetCurSel() >= 0 && m_pTab->GetCurSel() <= 2)
            SwitchSubPage(m_pTab->GetCurSel());
        break;
    case TIMER_MONITOR_RELOAD_TERMINALS:
        platform::KillTimer(GetHWND(), id);
        ReloadTerminals(true);
        break;
    case TIMER_MONITOR_RELOAD_BROADCASTS:
        platform::KillTimer(GetHWND(), id);
        LoadBroadcasts();
        break;
    case TIMER_MONITOR_ALARM_END:
    case TIMER_MONITOR_ALARM_BLINK: m_alarm.OnTimer(id); break;
    default: break;
    }
}

void CBroadcastMonitorWnd::SwitchSubPage(int index) {
    if (m_pTab) m_pTab->SelectItem(index);
    if (index <= 1 && m_pCef) m_pCef->HideBrowser();
    if (index == 0) {
        LoadBroadcasts();
        if (kit::CControlUI* bar = m_PaintManager.FindControl(L"HlBatchOperatorBroad"))
            bar->SetVisible(false);
        OpenNewTaskOnStart();
    } else if (index == 1) {
        LoadTerminalSubPage();
        if (kit::CControlUI* bar = m_PaintManager.FindControl(L"HlBatchOperatorTerminate"))
            bar->SetVisible(false);
    } else if (index == 2) {
        ShowDataCount();
    } else if (index == 3) {
        ShowSwitchControl();
    }
}

bool CBroadcastMonitorWnd::LoadBroadcasts() {
    const std::string base = g_strServerAddr;
    std::vector<BroadcastItemInfo> fetched;
    const ServerAnswer got = FetchUnderLoading<std::vector<BroadcastItemInfo>>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base](std::vector<BroadcastItemInfo>& out) {
            std::list<BroadcastItemInfo> rows;
            if (!SearchBroadcast(base, 0, 0, 0, 0, rows)) return false;
            out.assign(rows.begin(), rows.end());
            return true;
        },
        fetched, kListDelayMs);
    EndFirstLoad();
    if (!got.ok) {
        // The cards shown before stay; with none ever shown, the failure view.
        if (!m_bBroadcastsLoaded)
            ShowLoadFailedView(m_pBroadcasts, L"hlBroadcastNoContent", L"hlBroadcastLoadFailed");
        TellOnMonitor(LoadFailureText(L"广播列表", got.failure).c_str());
        return false;
    }
    m_bBroadcastsLoaded = true;
    m_broadcasts = std::move(fetched);
    RebuildBroadcastCards();
    Uncheck(m_PaintManager, L"cbAllBroadcast");
    ResetBroadcastChecks();
    return true;
}

void CBroadcastMonitorWnd::EndFirstLoad() { MarkFirstLoadDone(); }

void CBroadcastMonitorWnd::ShowLoadFailedView(kit::CContainerUI* grid, const wchar_t* emptyName,
                                              const wchar_t* failedName) {
    if (grid) {
        grid->SetVisible(false);
        if (kit::CControlUI* parent = grid->GetParent()) parent->SetVisible(false);
    }
    if (kit::CControlUI* empty = m_PaintManager.FindControl(emptyName)) empty->SetVisible(false);
    if (kit::CControlUI* failed = m_PaintManager.FindControl(failedName)) failed->SetVisible(true);
}

void CBroadcastMonitorWnd::FinishGrid(kit::CContainerUI* grid, const wchar_t* emptyName,
                                      const wchar_t* failedName, int height) {
    const bool any = grid->GetCount() > 0;
    if (kit::CControlUI* failed = m_PaintManager.FindControl(failedName)) failed->SetVisible(false);
    grid->SetFixedHeight(std::max(0, height));
    grid->SetVisible(any);
    if (kit::CControlUI* empty = m_PaintManager.FindControl(emptyName)) empty->SetVisible(!any);
    // The grid's scrolling parent shows with it.
    if (kit::CControlUI* parent = grid->GetParent()) parent->SetVisible(any);
}

void CBroadcastMonitorWnd::RebuildBroadcastCards() {
    if (!m_pBroadcasts) return;
    m_pBroadcasts->RemoveAll();
    const CardGrid grid = MakeCardGrid(platform::GetScreenMetrics().screen.cx, kBroadcastCards);
    int k = 0;
    for (const BroadcastItemInfo& row : m_broadcasts) {
        if (m_nBroadcastFilter != 0 && row.State != m_nBroadcastFilter) continue;
        auto* card = new CBroadcastPanelUI2(row, 1);
        const POINT at = CardGridPosition(grid, k++);
        card->SetFloat(true);
        card->SetFixedXY(SIZE{at.x, at.y});
        m_pBroadcasts->Add(card);
    }
    FinishGrid(m_pBroadcasts, L"hlBroadcastNoContent", L"hlBroadcastLoadFailed",
               CardGridHeight(grid, k));
}

bool CBroadcastMonitorWnd::LoadTerminalSubPage() {
    struct Lists {
        std::list<TerminalInfo> terminals;
        std::list<AreaInfo> areas;
        std::vector<UserAuthDeviceInfo> devices;
        ServerAnswer terminalsGot, areasGot, devicesGot;
    };
    const std::string base = g_strServerAddr;
    const std::string user = g_strRMLoginClusterUserID;
    Lists fetched;
    const bool inTime = RunUnderLoading<Lists>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, user] {
            Lists l;
            {
                RequestWatch watch;
                l.terminalsGot = server_answer_detail::Judge(
                    SearchTerminal(base, l.terminals, -1, ""), watch);
            }
            {
                RequestWatch watch;
                l.areasGot = server_answer_detail::Judge(GetAreas(base, l.areas), watch);
            }
            {
                RequestWatch watch;
                l.devicesGot =
                    server_answer_detail::Judge(GetUserAuth(base, user, l.devices), watch);
            }
            return l;
        },
        fetched);
    if (!inTime)
        fetched.terminalsGot = fetched.areasGot = fetched.devicesGot =
            server_answer_detail::TimedOut();
    EndFirstLoad();
    // Each list is replaced only by a whole answer of its own: a failed area load keeps the
    // area bar and its names, a failed rights load the cards' rights.
    std::wstring failed;
    RequestOutcome why;
    auto note = [&](const ServerAnswer& got, const wchar_t* name) {
        if (got.ok) return;
        failed += (failed.empty() ? L"" : L"、") + std::wstring(name);
        if (why.failure == RequestFailure::None) why = got.failure;
    };
    note(fetched.terminalsGot, L"终端列表");
    note(fetched.areasGot, L"区域列表");
    note(fetched.devicesGot, L"设备权限");
    if (fetched.terminalsGot.ok) m_terminals = std::move(fetched.terminals);
    if (fetched.areasGot.ok) m_areas = std::move(fetched.areas);
    if (fetched.devicesGot.ok) m_controllable = std::move(fetched.devices);
    const bool whole = failed.empty();
    if (fetched.terminalsGot.ok) {
        m_bTerminalsLoaded = true;
        m_checkedTerminals.clear();
        Uncheck(m_PaintManager, L"cbAllTerminal");
    }
    if (fetched.areasGot.ok) BuildAreaBar();
    if (fetched.terminalsGot.ok || fetched.areasGot.ok || fetched.devicesGot.ok) ReselectArea();
    if (!m_bTerminalsLoaded)
        ShowLoadFailedView(m_pTerminals, L"hlTerminalNoContent", L"hlTerminalLoadFailed");
    // The resume-live offer keeps its moment: after the terminal view's first load.
    if (!m_bResumeArmed) {
        m_bResumeArmed = true;
        RequestResumeLiveOffer();
    }
    if (!whole) TellOnMonitor(LoadFailureText(failed, why).c_str());
    return whole;
}

void CBroadcastMonitorWnd::RebuildTerminalCards() {
    if (!m_pTerminals) return;
    std::set<int> controllable;
    for (const UserAuthDeviceInfo& d : m_controllable) controllable.insert(d.ID);
    m_pTerminals->RemoveAll();
    const CardGrid grid = MakeCardGrid(platform::GetScreenMetrics().screen.cx, kTerminalCards);
    std::vector<CTerminalPanelUI2*> cards;
    for (const TerminalInfo& t : m_terminals) {
        const bool stateShown = m_nTerminalFilter == 0 || t.State == m_nTerminalFilter ||
                                (m_nTerminalFilter == 1 && t.State == 16);
        if (!stateShown || (m_nAreaFilter != 0 && t.BuildingID != m_nAreaFilter)) continue;
        auto* card = new CTerminalPanelUI2(t, 1, controllable.count(t.ID) > 0);
        const POINT at = CardGridPosition(grid, static_cast<int>(cards.size()));
        card->SetFloat(true);
        card->SetFixedXY(SIZE{at.x, at.y});
        m_pTerminals->Add(card);
        cards.push_back(card);
    }
    const int count = static_cast<int>(cards.size());
    FinishGrid(m_pTerminals, L"hlTerminalNoContent", L"hlTerminalLoadFailed",
               count ? CardGridHeight(grid, count) + 100 : 0);
    SyncTerminalChecks();
    // The jobs of the day come later, on one worker, so that a slow server holds nothing.
    FetchTodayJobs(cards, g_strServerAddr);
}

void CBroadcastMonitorWnd::ShowTerminalQueue(const std::wstring& terminalKey) {
    ShowBroadcastQueue(GetHWND(), terminalKey);
}

void CBroadcastMonitorWnd::OnQueue(kit::TNotifyUI& msg) {
    ShowTerminalQueue(msg.pSender->GetUserData());
}
void CBroadcastMonitorWnd::OnBroadcastTab(kit::TNotifyUI&) { SwitchSubPage(0); }
void CBroadcastMonitorWnd::OnTerminalTab(kit::TNotifyUI&) { SwitchSubPage(1); }
void CBroadcastMonitorWnd::OnBroadcastRefresh(kit::TNotifyUI&) { SwitchSubPage(0); }
void CBroadcastMonitorWnd::OnTerminalRefresh(kit::TNotifyUI&) { SwitchSubPage(1); }

void CBroadcastMonitorWnd::OnTerminalFilter(kit::TNotifyUI& msg) {
    const int filter = FilterOf(kTerminalFilters, msg.pSender->GetName(), m_nTerminalFilter);
    if (filter == m_nTerminalFilter) return;
    const int shown = m_nTerminalFilter;
    m_nTerminalFilter = filter;
    if (ReloadTerminals(false)) return;
    m_nTerminalFilter = shown;
    SelectFilterQuietly(m_PaintManager, kTerminalFilters, shown);
}

void CBroadcastMonitorWnd::OnBroadcastFilter(kit::TNotifyUI& msg) {
    const int filter = FilterOf(kBroadcastFilters, msg.pSender->GetName(), m_nBroadcastFilter);
    if (filter == m_nBroadcastFilter) return;
    const int shown = m_nBroadcastFilter;
    m_nBroadcastFilter = filter;
    if (LoadBroadcasts()) return;
    m_nBroadcastFilter = shown;
    SelectFilterQuietly(m_PaintManager, kBroadcastFilters, shown);
}
