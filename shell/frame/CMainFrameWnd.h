#pragma once
// The program's one top-level window after login: the header with the user, the clock and
// the shell's buttons, and four pages behind a tab bar, each created on first use.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "platform/loop/WinTypes.h"
#include "platform/loop/WindowMessages.h"
#include "service/LiveRecords.h"
#include "service/RequestOutcome.h"

class IFramePage;

// The text of the token test's box: the expired login (answer 0), or the request that failed
// (answer -1) with its cause.
std::wstring TokenCheckFailureText(int answer, const RequestOutcome& failure);

constexpr UINT_PTR TIMER_FRAME_START = 1001;
constexpr UINT_PTR TIMER_TOKEN_CHECK = 1002;
constexpr UINT_PTR TIMER_RESUME_LIVE = 1003;
constexpr UINT_PTR TIMER_CLOCK = 1009;

constexpr int kFrameHeaderHeight = 58;

// What the frame leaves to the program: the login component's logout (the binding fills it)
// and the start of a new copy. Pages reach the frame through shell/frame/PageSeams.h.
struct MainFrameHooks {
    // Logs out of the login component and releases it; empty: CLoginMethod::DestroyInstance.
    std::function<void()> logout;
    // Starts `exe` with `args`; empty: platform::StartProcess.
    std::function<bool(const std::string& exe, const std::vector<std::string>& args)> startProcess;
};
MainFrameHooks& GetMainFrameHooks();

// "MainFrameWnd.xml" above 1366 x 800, else "MainFrameWnd-Small.xml".
std::wstring MainFrameSkinFor(SIZE screen);
// "%d-%02d-%02d 星期%s %02d:%02d:%02d" of a local time.
std::wstring FormatFrameClock(const struct tm& local);

class CMainFrameWnd : public kit::WindowImplBase {
public:
    explicit CMainFrameWnd(int startMode);
    ~CMainFrameWnd() override;

    // Creates the page when missing, shows it and hides the others (0 to 3).
    void SwitchPage(int index);
    // Starts a new copy, logs out and closes the frame with 2.
    void RestartProgram();
    void OnBtnClose();
    void OnBtnLogout();
    void OpenPersonalPage();
    void OpenHelpPage();
    void OpenStreamSettings();
    void BuildHeader();
    int MeasureTextWidth(const std::wstring& text, int font);
    static bool GetImageSize(const std::string& file, int& width, int& height);

    int GetCurrentPage() const { return m_nCurrentPage; }
    bool IsTokenCheckRunning() const { return m_bTokenCheckRunning; }
    // The resume-live offer waits for its request (off the UI thread).
    bool IsResumeCheckRunning() const { return m_bResumeCheckRunning; }
    // The header's photo and icon are still being downloaded (off the UI thread).
    bool AreHeaderImagesPending() const { return m_bHeaderImagesPending; }
    // The pages made so far, through the factories the program registered; NULL until then.
    IFramePage* GetPage(int index) const;
    IFramePage* GetMonitorPage() const { return m_pMonitorWnd; }
    IFramePage* GetLivingPage() const { return m_pLivingWnd; }
    IFramePage* GetLibraryPage() const { return m_pLibraryWnd; }
    IFramePage* GetSettingPage() const { return m_pSettingWnd; }
    const RECT& GetPageRect() const { return m_rcPage; }

    // The user chose to continue an unfinished live broadcast and the live page has not yet
    // taken it (TakeResumeLiveRequest).
    bool IsResumeLiveSet() const { return m_bResumeLive; }
    // Returns the choice and clears it.
    bool TakeResumeLive() { return std::exchange(m_bResumeLive, false); }

protected:
    const wchar_t* GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void InitWindow() override;
    std::wstring GetSkinFile() override;
    void Notify(kit::TNotifyUI& msg) override;

private:
    using NotifyRow = kit::NotifyRow<CMainFrameWnd>;
    static const NotifyRow kNotifyRows[];
    void OnClose(kit::TNotifyUI& msg);
    void OnLogout(kit::TNotifyUI& msg);
    void OnMinimize(kit::TNotifyUI& msg);
    void OnPersonalPage(kit::TNotifyUI& msg);
    void OnHelpPage(kit::TNotifyUI& msg);
    void OnStreamSettings(kit::TNotifyUI& msg);
    void OnTab(kit::TNotifyUI& msg);

    void OnTimer(UINT_PTR id) override;
    void CheckToken();
    void OnTokenChecked(int answer, const RequestOutcome& failure);
    void OfferResumeLive();
    void OnLivingChecked(LiveInfo& info);
    void UpdateClock();
    void LoadHeaderImages();
    // Name and identity share what the header's right column leaves them.
    void FitUserRow();
    void ShowHeaderImages(const std::wstring& photoFile, const std::wstring& iconFile,
                          int iconWidth, int iconHeight);
    void StopLive();
    void LogoutAndClose(bool pause);
    kit::CControlUI* Find(const wchar_t* name);

    RECT m_rcPage{};
    IFramePage*& PageSlot(int index);

    IFramePage* m_pMonitorWnd = nullptr;
    IFramePage* m_pLivingWnd = nullptr;
    IFramePage* m_pLibraryWnd = nullptr;
    IFramePage* m_pSettingWnd = nullptr;
    int m_nCurrentPage = -1;
    bool m_bLeaving = false;  // logout or restart under way
    bool m_bTokenCheckRunning = false;
    bool m_bTokenCheckRetried = false;  // the check now running repeats one that timed out
    bool m_bResumeCheckRunning = false;
    bool m_bHeaderImagesPending = false;
    int m_nNameWidth = 0;      // the name's whole width
    int m_nIdentityWidth = 0;  // the identity label's whole width
    int m_nStartMode;
    LiveInfo* m_pLiveInfo;
    // Set when the user chose to continue an unfinished live broadcast; the live page clears it.
    bool m_bResumeLive = false;
};
