#pragma once
// The broadcast editor: a three-page wizard for an emergency notice (mode 0), a broadcast
// task (1) or a class bell (2), new or edited, and with the detail skin a read-only view.
// Page 1 holds the name, days, time slots and repetition; page 2 the content and volume;
// page 3 the terminals. "btnComplete" checks and saves on a worker under the loading window.
// Results: 1 saved, 8 the save was refused or failed, 2 closed without saving.
//
// Each page is a class of its own (EditorSchedulePage, EditorContentPage, EditorTerminalPage)
// with its rows; the window moves between them and puts their values together for the save.

#include <memory>
#include <string>

#include "broadcast/editor/EditorContentPage.h"
#include "broadcast/editor/EditorPage.h"
#include "broadcast/editor/EditorSchedulePage.h"
#include "broadcast/editor/EditorTerminalPage.h"
#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "service/BroadcastRecords.h"

namespace kit {
class CTabLayoutUI;
}  // namespace kit

constexpr UINT_PTR TIMER_EDITOR_FILE_MODE = 1003;
constexpr UINT_PTR TIMER_EDITOR_TERMINAL_STEP = 1004;
constexpr UINT_PTR TIMER_EDITOR_FIRST_STEP = 1005;

// The answer of a save whose wait timed out, posted to the editor when it comes.
constexpr UINT WM_EDITOR_SAVE_ANSWER = 0x0400 + 0x1A0;

class CAddBroadcastWndUI : public kit::WindowImplBase {
public:
    CAddBroadcastWndUI(int nMode, BroadcastInfo info, bool bShowDetail);
    ~CAddBroadcastWndUI() override;

    const wchar_t* GetWindowClassName() const override { return L"AddBroadcastWnd"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void InitWindow() override;
    std::wstring GetSkinFile() override;
    void Notify(kit::TNotifyUI& msg) override;
    // The skins' browser tag (the rich-text page's "cef").
    kit::CControlUI* CreateControl(const std::wstring& className) override;

    // Edit and detail view: the record into the controls of either skin.
    void FillForm();
    // Detail view, after FillForm: the task's terminals and files, then the form read-only.
    void FillDetailLists();
    void ShowDetailView();

    // The form as the save sends it (the page checks have taken the page values).
    BroadcastSaveInfo CollectSaveInfo();
    void SaveBroadcast();

    // How the dialog ended (0 while open): what ShowModal returns.
    int Result() const { return m_nResult; }
    // An earlier save is still unanswered (its wait timed out): "btnComplete" waits for it.
    bool IsSaveUnanswered() const { return m_pendingSave != nullptr; }

    // The wizard's page shown (0 to 2), and a page shown without the checks on the way.
    int Step() const { return m_nStep; }
    void ShowStep(int step);
    const EditorRecord& Record() const { return m_record; }
    EditorSchedulePage& SchedulePage() { return m_schedule; }
    EditorContentPage& ContentPage() { return m_content; }
    EditorTerminalPage& TerminalPage() { return m_terminals; }

private:
    using NotifyRow = kit::NotifyRow<CAddBroadcastWndUI>;
    // The heading over the form, also the task bar's title.
    void ShowHeading(const std::wstring& heading);
    static const NotifyRow kRows[];
    struct SaveAttempt;

    kit::CControlUI* Find(const wchar_t* name);
    template <class T>
    T* FindAs(const wchar_t* name) {
        return dynamic_cast<T*>(Find(name));
    }
    void Show(const wchar_t* name, bool visible);
    void Tell(const std::wstring& text);
    void EndWith(int result);
    void OnTimer(UINT_PTR id) override;

    // Dispatch handlers.
    void OnClose(kit::TNotifyUI& msg);
    void OnFirstStep(kit::TNotifyUI& msg);
    void OnSecondStep(kit::TNotifyUI& msg);
    void OnThirdStep(kit::TNotifyUI& msg);
    void OnComplete(kit::TNotifyUI& msg);
    void OnUseRich(kit::TNotifyUI& msg);
    void OnUseFile(kit::TNotifyUI& msg);

    void AdoptSaveAnswer();
    // After a save that failed: reads the server and tells what it holds.
    void AfterFailedSave(const BroadcastSaveInfo& info, bool adding, int id);
    // Whether the server holds the task as `info` has it: task `id`, or for 0 a new one
    // (its id in `foundId`). False when that could not be read.
    // `late`: the wait ran out (told by the caller's box).
    bool ServerHoldsSave(const BroadcastSaveInfo& info, int id, bool& holds, int& foundId,
                         bool& late);

    EditorRecord m_record;
    bool m_bShowDetail;
    kit::CTabLayoutUI* m_pTabStep = nullptr;
    int m_nStep = 0;
    EditorSchedulePage m_schedule{*this, m_record};
    EditorContentPage m_content{*this, m_record};
    EditorTerminalPage m_terminals{*this, m_record};

    int m_nResult = 0;
    // A save whose wait ended by time-out, until its answer is in.
    std::shared_ptr<SaveAttempt> m_pendingSave;
    // A new broadcast an earlier, timed-out save did create: later saves update it.
    int m_nCreatedId = 0;
    bool m_bSaveUnsure = false;  // an add whose result is not known: the next save looks first
};
