#include "shell/frame/CMainFrameWnd.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>
#include <thread>
#include <utility>

#include "CommonTools/AppDirectory.h"
#include "CommonTools/IniSettings.h"
#include "CommonTools/StringConvert.h"
#include "CommonTools/log_helper.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/files/MakeFolders.h"
#include "platform/http/DownloadToFile.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/WindowMessages.h"
#include "platform/process/ProcessStart.h"
#include "platform/screen/ScreenMetrics.h"
#include "platform/shell/ShellOpen.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LiveRecords.h"
#include "service/LiveService.h"
#include "service/LoginGlobals.h"
#include "service/PlatformService.h"
#include "service/RequestOutcome.h"
#include "service/WebAddresses.h"
#include "shell/dialogs/RunInBackground.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/FramePages.h"
#include "shell/frame/IFramePage.h"
#include "shell/frame/MakeRoundImage.h"
#include "shell/frame/PageSeams.h"
#include "shell/frame/ShellGlobals.h"
#include "shell/login/CLoginMethod.h"

namespace {

// The header's user row: the name's left text padding, the row's height.
constexpr int kNameTextPadding = 6;
constexpr int kHeaderRowHeight = 28;

const wchar_t* const kTabNames[] = {L"tabBroadcastMonitor", L"tabLive", L"tabLibraryManage",
                                    L"tabSystemSetting"};
const wchar_t* const kPageNames[] = {L"Pelimor-广播管理", L"Pelimor-直播", L"Pelimor-多媒体库",
                                     L"Pelimor-设置"};

std::string Utf8Path(const std::wstring& path) { return platform::WideToUtf8(path); }

// Images the program downloads live in the writable cache beside the program, never among
// the skin's own files.
std::wstring CacheFile(const std::wstring& name) {
    const std::wstring dir = CommonTools::AppPath(L"cache");
    platform::MakeFolders(Utf8Path(dir + L"/LoginWnd"));
    return dir + L"/LoginWnd/" + name;
}

// A fresh, non-empty copy of `url` in `file`; on failure the caller keeps the skin's image.
bool DownloadToFile(const std::string& url, const std::wstring& file) {
    constexpr uint64_t kImageMaxBytes = 16u << 20;
    const platform::DownloadResult result = platform::DownloadToFile(
        NamedAddress(url), Utf8Path(file), std::chrono::seconds(10), nullptr, kImageMaxBytes);
    return result.ok() && result.bytes > 0;
}

bool FileExists(const std::wstring& file) {
    struct stat st {};
    return ::stat(Utf8Path(file).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string OwnExecutable() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

}  // namespace

MainFrameHooks& GetMainFrameHooks() {
    static MainFrameHooks hooks;
    return hooks;
}

std::wstring MainFrameSkinFor(SIZE screen) {
    return screen.cx > 1366 && screen.cy > 800 ? L"MainFrameWnd.xml" : L"MainFrameWnd-Small.xml";
}

std::wstring FormatFrameClock(const struct tm& local) {
    static const wchar_t* const kWeekdays[] = {L"日", L"一", L"二", L"三", L"四", L"五", L"六"};
    const int wday = local.tm_wday >= 0 && local.tm_wday < 7 ? local.tm_wday : 0;
    wchar_t text[64];
    std::swprintf(text, 64, L"%d-%02d-%02d 星期%ls %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, kWeekdays[wday], local.tm_hour, local.tm_min,
                  local.tm_sec);
    return text;
}

CMainFrameWnd::CMainFrameWnd(int startMode) : m_nStartMode(startMode), m_pLiveInfo(new LiveInfo) {}

CMainFrameWnd::~CMainFrameWnd() {
    for (int i = 0; i < kFramePageCount; ++i) {
        delete PageSlot(i);
        PageSlot(i) = nullptr;
    }
    delete m_pLiveInfo;
    if (g_pMainFrame == this) g_pMainFrame = nullptr;
}

const wchar_t* CMainFrameWnd::GetWindowClassName() const { return L"CMainFrameWnd"; }

std::wstring CMainFrameWnd::GetSkinFile() {
    return MainFrameSkinFor(platform::GetScreenMetrics().screen);
}

kit::CControlUI* CMainFrameWnd::Find(const wchar_t* name) {
    return m_PaintManager.FindControl(name);
}

void CMainFrameWnd::InitWindow() {
    g_pMainFrame = this;
    SetMainFrameWindow(GetHWND());
    const RECT work = platform::GetScreenMetrics().workArea;
    MoveWindow(work);
    m_rcPage = work;
    m_rcPage.top += kFrameHeaderHeight;
    BuildHeader();
    if (g_bFromPlatformShell) {
        if (kit::CControlUI* right = Find(L"vlRightTop")) right->SetFixedWidth(260);
        if (kit::CControlUI* spe = Find(L"labRightSpe")) spe->SetVisible(false);
        if (kit::CControlUI* logout = Find(L"btn_logout")) logout->SetVisible(false);
        FitUserRow();
    }
    platform::SetTimer(GetHWND(), TIMER_FRAME_START, 100);
}

int CMainFrameWnd::MeasureTextWidth(const std::wstring& text, int font) {
    return m_PaintManager.MeasureText(text, font).cx;
}

bool CMainFrameWnd::GetImageSize(const std::string& file, int& width, int& height) {
    return ReadImageSize(file, width, height);
}

void CMainFrameWnd::BuildHeader() {
    if (kit::CControlUI* name = Find(L"btnUserName")) {
        const std::wstring text = CommonTools::StringToWString(g_strUserName);
        name->SetText(text);
        // The text's own width and its padding; a longer name ends in "…" and shows whole
        // in the tooltip, so the buttons beside it never move.
        m_nNameWidth = MeasureTextWidth(text, 2) + kNameTextPadding;
        name->SetFixedWidth(m_nNameWidth);
    }
    FitUserRow();
    LoadHeaderImages();
    if (kit::CControlUI* header = Find(L"hlHeader")) {
        const int width = RectWidth(platform::GetScreenMetrics().workArea);
        if (width < 1440)
            header->SetPadding(RECT{0, -7, 0, 0});
        else if (width < 1920)
            header->SetPadding(RECT{0, -2, 0, 0});
    }
    UpdateClock();
    platform::SetTimer(GetHWND(), TIMER_CLOCK, 1000);
}

namespace {

// The header's pictures as the worker left them in the cache; empty where one failed.
struct HeaderImages {
    std::wstring photo;  // the round copy, or the download when it could not be made round
    std::wstring icon;
    int iconWidth = 0, iconHeight = 0;
};

HeaderImages FetchHeaderImages(const std::string& photoUrl, const std::string& iconUrl) {
    HeaderImages got;
    const std::wstring photo = CacheFile(L"Url头像.png");
    if (DownloadToFile(photoUrl, photo) && FileExists(photo)) {
        const std::wstring round = CacheFile(L"Url头像2.png");
        got.photo = MakeRoundImage(Utf8Path(photo), Utf8Path(round)) ? round : photo;
    }
    const std::wstring icon = CacheFile(L"IC.png");
    if (DownloadToFile(iconUrl, icon) && FileExists(icon) &&
        ReadImageSize(Utf8Path(icon), got.iconWidth, got.iconHeight))
        got.icon = icon;
    return got;
}

}  // namespace

void CMainFrameWnd::LoadHeaderImages() {
    // Downloads run off the UI thread; the skin's pictures stay until they arrive.
    m_bHeaderImagesPending = true;
    const std::string photoUrl = g_strPhotoPath, iconUrl = g_strIdentityIconUrl;
    RunInBackground<HeaderImages>(
        m_PaintManager.Liveness(), [photoUrl, iconUrl] { return FetchHeaderImages(photoUrl, iconUrl); },
        [this](HeaderImages& got) {
            m_bHeaderImagesPending = false;
            ShowHeaderImages(got.photo, got.icon, got.iconWidth, got.iconHeight);
        });
}

void CMainFrameWnd::ShowHeaderImages(const std::wstring& photoFile, const std::wstring& iconFile,
                                     int iconWidth, int iconHeight) {
    if (kit::CControlUI* photo = Find(L"btnUserName2"); photo && !photoFile.empty()) {
        // The round picture sits on the header's own colour, not on the placeholder's.
        photo->SetBkColor(0);
        photo->SetBkImage(L"file='" + photoFile + L"'");
        photo->SetMouseEnabled(true);
    }
    if (kit::CControlUI* ic = Find(L"labIC"); ic && !iconFile.empty()) {
        const std::wstring identity =
            g_bIdentityIsPreset ? std::wstring() : CommonTools::StringToWString(g_strIdentityName);
        // Centred in the row, after the name's gap.
        RECT padding = ic->GetPadding();
        padding.top = std::max(0, (kHeaderRowHeight - iconHeight) / 2);
        ic->SetPadding(padding);
        ic->SetFixedHeight(iconHeight);
        m_nIdentityWidth = 0;  // measured again below
        if (identity.empty()) {
            ic->SetFixedWidth(iconWidth);
            ic->SetBkImage(L"file='" + iconFile + L"'");
        } else {
            // The name follows the icon; a long one ends in "…" and shows whole in the tooltip.
            ic->SetBkImage(L"file='" + iconFile + L"' dest='0,0," + std::to_wstring(iconWidth) +
                           L"," + std::to_wstring(iconHeight) + L"'");
            if (auto* label = dynamic_cast<kit::CLabelUI*>(ic))
                label->SetTextPadding(RECT{iconWidth + 4, 0, 0, 0});
            ic->SetFixedWidth(iconWidth + 4 + MeasureTextWidth(identity, 0));
            ic->SetText(identity);
            ic->SetToolTip(identity);
        }
    }
    FitUserRow();
    // The files keep their names from one start to the next: the new pictures must be read.
    if (!photoFile.empty() || !iconFile.empty()) m_PaintManager.ReloadImages();
}

void CMainFrameWnd::FitUserRow() {
    kit::CControlUI* name = Find(L"btnUserName");
    kit::CControlUI* ic = Find(L"labIC");
    kit::CControlUI* column = Find(L"vlRightTop");
    auto* row = name ? dynamic_cast<kit::CContainerUI*>(name->GetParent()) : nullptr;
    auto* inset = dynamic_cast<kit::CContainerUI*>(column);
    if (!row || !ic || !inset) return;
    // What the column leaves the name and the identity once every other button has its width.
    int room = column->GetFixedWidth() - inset->GetInset().left - inset->GetInset().right;
    for (int i = 0; i < row->GetCount(); ++i) {
        kit::CControlUI* item = row->GetItemAt(i);
        if (item == name || item == ic || !item->IsVisible()) continue;
        room -= item->GetFixedWidth() + item->GetPadding().left + item->GetPadding().right;
    }
    const int icPadding = ic->GetPadding().left + ic->GetPadding().right;
    if (m_nIdentityWidth == 0) m_nIdentityWidth = ic->GetFixedWidth();
    room = std::max(0, room - icPadding);
    // The name first, but never more than half when both are too long; what is cut ends in
    // "…" and shows whole in its tooltip.
    const int nameWidth = std::min(m_nNameWidth, std::max(room - m_nIdentityWidth, room / 2));
    const int icWidth = std::min(m_nIdentityWidth, room - nameWidth);
    name->SetFixedWidth(nameWidth);
    name->SetToolTip(nameWidth < m_nNameWidth ? name->GetText() : L"个人中心");
    ic->SetFixedWidth(icWidth);
}

const CMainFrameWnd::NotifyRow CMainFrameWnd::kNotifyRows[] = {
    {L"btn_close", kit::kNotifyClick, &CMainFrameWnd::OnClose},
    {L"btn_logout", kit::kNotifyClick, &CMainFrameWnd::OnLogout},
    {L"btn_min", kit::kNotifyClick, &CMainFrameWnd::OnMinimize},
    {L"btnUserName", kit::kNotifyClick, &CMainFrameWnd::OnPersonalPage},
    {L"btnUserName2", kit::kNotifyClick, &CMainFrameWnd::OnPersonalPage},
    {L"btn_help", kit::kNotifyClick, &CMainFrameWnd::OnHelpPage},
    {L"btn_setting", kit::kNotifyClick, &CMainFrameWnd::OnStreamSettings},
    {L"tabBroadcastMonitor", kit::kNotifySelectChanged, &CMainFrameWnd::OnTab},
    {L"tabLive", kit::kNotifySelectChanged, &CMainFrameWnd::OnTab},
    {L"tabLibraryManage", kit::kNotifySelectChanged, &CMainFrameWnd::OnTab},
    {L"tabSystemSetting", kit::kNotifySelectChanged, &CMainFrameWnd::OnTab},
};

void CMainFrameWnd::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kNotifyRows, msg, *this); }

void CMainFrameWnd::OnClose(kit::TNotifyUI&) { OnBtnClose(); }
void CMainFrameWnd::OnLogout(kit::TNotifyUI&) { OnBtnLogout(); }
void CMainFrameWnd::OnMinimize(kit::TNotifyUI&) { Minimize(); }
void CMainFrameWnd::OnPersonalPage(kit::TNotifyUI&) { OpenPersonalPage(); }
void CMainFrameWnd::OnHelpPage(kit::TNotifyUI&) { OpenHelpPage(); }
void CMainFrameWnd::OnStreamSettings(kit::TNotifyUI&) { OpenStreamSettings(); }

void CMainFrameWnd::OnTab(kit::TNotifyUI& msg) {
    for (int i = 0; i < kFramePageCount; ++i)
        if (msg.pSender->GetName() == kTabNames[i]) SwitchPage(i);
}

IFramePage*& CMainFrameWnd::PageSlot(int index) {
    switch (index) {
    case 0: return m_pMonitorWnd;
    case 1: return m_pLivingWnd;
    case 2: return m_pLibraryWnd;
    default: return m_pSettingWnd;
    }
}

IFramePage* CMainFrameWnd::GetPage(int index) const {
    if (index < 0 || index >= kFramePageCount) return nullptr;
    return const_cast<CMainFrameWnd*>(this)->PageSlot(index);
}

void CMainFrameWnd::SwitchPage(int index) {
    if (index < 0 || index >= kFramePageCount) return;
    IFramePage* leaving = m_nCurrentPage != index ? GetPage(m_nCurrentPage) : nullptr;
    if (leaving) leaving->OnPageShown(false);
    IFramePage*& slot = PageSlot(index);
    if (!slot) {
        const FramePageFactory& make = GetFramePageFactory(index);
        if (make) slot = make(m_rcPage, m_nStartMode);
        if (slot) {
            kit::WindowImplBase& window = slot->PageWindow();
            window.Create(GetHWND(), kPageNames[index], kit::kPageStyle, kit::kEdgeExStyle,
                          m_rcPage);
            window.ShowWindow(true, false);
        }
    } else if (m_nCurrentPage != index) {
        if (index == 0)
            platform::SetTimer(slot->PageWindow().GetHWND(), TIMER_MONITOR_REFRESH, 100);
        slot->OnPageShown(true);
    }
    for (int i = 0; i < kFramePageCount; ++i)
        if (IFramePage* page = GetPage(i)) page->PageWindow().ShowWindow(i == index, false);
    m_nCurrentPage = index;
    // The tab bar shows the page that is shown, also when the frame switched by itself.
    if (auto* tab = dynamic_cast<kit::COptionUI*>(Find(kTabNames[index])); tab && !tab->IsSelected())
        tab->Selected(true, false);
}

LRESULT CMainFrameWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_KEYDOWN && wParam == VK_RETURN) return 0;
    // The window manager's close and Alt+F4 ask and end the live as the close button does.
    if (uMsg == WM_SYSCOMMAND && wParam == SC_CLOSE) {
        if (!m_bLeaving) OnBtnClose();
        return 0;
    }
    if (uMsg == WM_UPLOAD_RESULT && m_pLibraryWnd) {
        const auto result = static_cast<std::intptr_t>(wParam);
        if (result == 1)
            m_pLibraryWnd->OnUploadResult(true);
        else if (result == -1)
            m_pLibraryWnd->OnUploadResult(false);
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void CMainFrameWnd::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_FRAME_START:
        platform::KillTimer(GetHWND(), TIMER_FRAME_START);
        SwitchPage(1);
        platform::SetTimer(GetHWND(), TIMER_TOKEN_CHECK, 5000);
        break;
    case TIMER_TOKEN_CHECK: CheckToken(); break;
    case TIMER_RESUME_LIVE: OfferResumeLive(); break;
    case TIMER_CLOCK: UpdateClock(); break;
    default: break;
    }
}

void CMainFrameWnd::CheckToken() {
    // The logout's own request runs due timers: the frame is leaving, nothing to offer.
    if (m_bLeaving || m_bTokenCheckRunning) return;
    // The request runs on a worker so the frame keeps painting; the next check is armed
    // only once this one has answered, so checks never overlap.
    platform::KillTimer(GetHWND(), TIMER_TOKEN_CHECK);
    m_bTokenCheckRunning = true;
    const std::string token = g_strToken;
    struct Answer {
        int answer = -1;
        RequestOutcome failure;
    };
    // Dropped when the frame or its window is gone by then.
    const HWND hwnd = GetHWND();
    RunInBackground<Answer>(
        m_PaintManager.Liveness(),
        [token] {
            RequestWatch watch;
            Answer a;
            a.answer = CheckUserToken(token);
            if (a.answer < 0) a.failure = watch.Failure();
            return a;
        },
        [this, hwnd](Answer& a) {
            if (platform::IsWindow(hwnd)) OnTokenChecked(a.answer, a.failure);
        });
}

std::wstring TokenCheckFailureText(int answer, const RequestOutcome& failure) {
    if (answer >= 0) return L"当前用户认证失效，请点击确定按重新登录！";
    return L"无法校验登录状态：" + DescribeRequestFailure(failure, L"云平台") +
           L"，请点击确定重新登录！";
}

void CMainFrameWnd::OnTokenChecked(int answer, const RequestOutcome& failure) {
    m_bTokenCheckRunning = false;
    if (m_bLeaving) return;
    const bool retried = std::exchange(m_bTokenCheckRetried, false);
    if (answer > 0) {
        platform::SetTimer(GetHWND(), TIMER_TOKEN_CHECK, 5000);
        return;
    }
    // One late answer (a busy platform, a large upload on the line) says nothing of the
    // token: ask once more before logging the user out. An invalid token asks at once.
    if (answer < 0 && failure.failure == RequestFailure::TimedOut && !retried) {
        CommonTools::log_helper::instance()->write(
            CommonTools::LOG_WARNING,
            CommonTools::WStringToString(
                L"[CMainFrameWnd] 令牌校验请求超时（token=***），再校验一次"));
        m_bTokenCheckRetried = true;
        CheckToken();
        return;
    }
    // A failed request counts like an invalid token, and says why; the log tells the two
    // apart (the token itself never goes there).
    const std::wstring text = TokenCheckFailureText(answer, failure);
    CommonTools::log_helper::instance()->write(
        CommonTools::LOG_WARNING,
        CommonTools::WStringToString(
            answer < 0 ? L"[CMainFrameWnd] 令牌校验请求失败（token=***）：" +
                             DescribeRequestFailure(failure, L"云平台") + L"，提示重新登录"
                       : std::wstring(L"[CMainFrameWnd] 令牌已失效（token=***），提示重新登录")));
    if (IsMinimized()) Restore();
    if (ShowMessageBox(0, MSGBOX_OKCANCEL, text))
        RestartProgram();
    else if (!m_bLeaving)
        platform::SetTimer(GetHWND(), TIMER_TOKEN_CHECK, 5000);
}

void CMainFrameWnd::OfferResumeLive() {
    platform::KillTimer(GetHWND(), TIMER_RESUME_LIVE);
    // The page resumed it already: asking again could only end it under the running stream.
    if (m_bLeaving || m_bResumeCheckRunning || (m_pLivingWnd && m_pLivingWnd->IsLiveRunning()))
        return;
    // The request runs on a worker; the offer comes once it has answered.
    m_bResumeCheckRunning = true;
    const std::string base = g_strServerAddr;
    RunInBackground<LiveInfo>(
        m_PaintManager.Liveness(),
        [base] {
            LiveInfo info;
            // A failed request leaves the record without devices: no offer.
            if (!GetLiving(base, info)) info = LiveInfo();
            return info;
        },
        [this](LiveInfo& info) {
            m_bResumeCheckRunning = false;
            OnLivingChecked(info);
        });
}

void CMainFrameWnd::OnLivingChecked(LiveInfo& info) {
    if (m_bLeaving || (m_pLivingWnd && m_pLivingWnd->IsLiveRunning())) return;
    *m_pLiveInfo = std::move(info);
    if (m_pLiveInfo->Devices.empty()) return;
    if (ShowMessageBox(0, MSGBOX_OKCANCEL, L"检测到您有正在进行的直播，是否继续直播？")) {
        StripLeadingSlash(m_pLiveInfo->SMSRelativePath);
        StripLeadingSlash(m_pLiveInfo->LiveID);
        CommonTools::SaveStreamName(CommonTools::StringToWString(m_pLiveInfo->SMSRelativePath),
                                    L"BasicSet.ini");
        m_bResumeLive = true;
        if (auto* tab = dynamic_cast<kit::COptionUI*>(Find(L"tabLive")))
            tab->Selected(true);
        else
            SwitchPage(1);
    } else {
        // Nobody reads the answer: the request only must not hold the window.
        const std::string base = g_strServerAddr;
        const LiveInfo live = *m_pLiveInfo;
        RunInBackground<bool>(
            m_PaintManager.Liveness(),
            [base, live] {
                return EndLive(base, live.Devices, 0, live.LiveID, live.SMSRelativePath);
            },
            [](bool&) {});
    }
}

void CMainFrameWnd::UpdateClock() {
    std::time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    if (kit::CControlUI* clock = Find(L"labSystemTime")) clock->SetText(FormatFrameClock(local));
}

void CMainFrameWnd::StopLive() {
    if (m_pLivingWnd) m_pLivingWnd->StopLiveBroadcast();
}

void CMainFrameWnd::OnBtnClose() {
    if (!ShowMessageBox(0, MSGBOX_OKCANCEL, L"确定要关闭Pelimor吗？")) return;
    StopLive();
    Close(8);
}

void CMainFrameWnd::OnBtnLogout() {
    if (!ShowMessageBox(0, MSGBOX_OKCANCEL, L"确定退出当前账号吗？")) return;
    StopLive();
    LogoutAndClose(false);
}

void CMainFrameWnd::RestartProgram() { LogoutAndClose(true); }

void CMainFrameWnd::LogoutAndClose(bool pause) {
    if (m_bLeaving) return;
    m_bLeaving = true;
    platform::KillTimer(GetHWND(), TIMER_TOKEN_CHECK);
    MainFrameHooks& hooks = GetMainFrameHooks();
    // The session ends before the new copy starts, so that copy never meets it.
    if (hooks.logout)
        hooks.logout();
    else
        CLoginMethod::DestroyInstance();
    const std::string exe = OwnExecutable();
    bool started = false;
    if (hooks.startProcess)
        started = hooks.startProcess(exe, {});
    else
        started = !exe.empty() && platform::StartProcess(exe, {}) > 0;
    if (!started)
        CommonTools::log_helper::instance()->write(2, "[RestartProgram] 无法启动新的程序实例");
    if (pause) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Close(2);
}

void CMainFrameWnd::OpenPersonalPage() {
    platform::OpenUrl(CommonTools::StringToWString(ServerPageUrl(
        g_strBasicAddr, "usermgr/personalmgr/Default.aspx", {{"qb_tk", g_strToken}})));
}

void CMainFrameWnd::OpenHelpPage() {
    platform::OpenUrl(CommonTools::StringToWString(
        ServerPageUrl(g_strServerAddr, "HelpInfo/K47-M.html", {{"qb_tk", g_strToken}})));
}

void CMainFrameWnd::OpenStreamSettings() {
    if (GetPageSeams().openStreamSettings) GetPageSeams().openStreamSettings(GetHWND());
}
