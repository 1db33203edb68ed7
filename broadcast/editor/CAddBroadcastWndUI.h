#pragma once
// The broadcast editor: a three-page wizard for an emergency notice (mode 0), a broadcast
// task (1) or a class bell (2), new or edited, and with the detail skin a read-only view.
// Page 1 holds the name, days, time slots and repetition; page 2 the content and volume;
// page 3 the terminals. "btnComplete" checks and saves on a worker under the loading window.
// Results: 1 saved, 8 the save was refused or failed, 2 closed without saving.
//
// The content page's files and rich text and the terminal tree fill the selection maps
// below (m_selectedFiles, m_selectedTerminalIds, m_selectedTerminalKeys); the checks and the
// save read only those maps (the files in their chosen order, m_chosenFileOrder), so the
// panels plug in behind LoadFileTiles, RebuildFileTiles and BuildTerminalTree.

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "service/BroadcastRecords.h"
#include "service/ResourceRecords.h"
#include "service/TerminalRecords.h"

namespace kit {
class CButtonUI;
class CContainerUI;
class CTabLayoutUI;
class CTreeNodeUI;
class CTreeViewUI;
}  // namespace kit
class CCefBrowserUI;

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
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(kit::TNotifyUI& msg) override;
    // The skins' browser tag (the rich-text page's "cef").
    kit::CControlUI* CreateControl(const std::wstring& className) override;

    // Edit and detail view: the record into the controls of either skin.
    void FillForm();

    // Page checks: 0 passed, else the refusal's code (a message was shown).
    int CheckFirstPage();
    int CheckContent();
    int CheckTerminals();
    // The form as the save sends it (the checks have taken the page values).
    BroadcastSaveInfo CollectSaveInfo();
    void SaveBroadcast();

    // How the dialog ended (0 while open): what ShowModal returns.
    int Result() const { return m_nResult; }
    // An earlier save is still unanswered (its wait timed out): "btnComplete" waits for it.
    bool IsSaveUnanswered() const { return m_pendingSave != nullptr; }

    int m_nEditState = 0;  // 0 new, 1 editing, 2 detail view
    int m_nMode;
    BroadcastInfo m_info;
    int m_nRecordType;
    bool m_bShowDetail;
    kit::CTabLayoutUI* m_pTabStep = nullptr;
    int m_nStep = 0;
    kit::CContainerUI* m_pTimeList = nullptr;
    int m_nTimeType = 2;  // 2 weekly, 8 one-time
    std::string m_strName, m_strStartDay, m_strEndDay, m_strPattern;
    std::vector<JobTimeInfo> m_jobTimes;
    int m_nSwitchingTime = 0;
    std::vector<int> m_extendIds;
    int m_nFileType = 11;
    std::list<ResourceFileInfo> m_files;
    kit::CContainerUI* m_pFileTiles = nullptr;
    int m_nShownFileType = -1;
    std::map<std::string, int> m_selectedFiles;
    // The keys of m_selectedFiles in the order they were chosen: the order the save sends.
    std::vector<std::string> m_chosenFileOrder;
    std::wstring m_strDbClickFileId;
    std::wstring m_strFileSearch;
    kit::CButtonUI* m_pBtnClearSearch = nullptr;
    std::wstring m_strAudioExts, m_strVideoExts, m_strPictureExts, m_strTextExts;
    int m_nFileAreaHeight = 400;
    bool m_bUseRich = false;
    CCefBrowserUI* m_pRichBrowser = nullptr;
    std::wstring m_strPageText;
    std::string m_strRichText;
    std::string m_strRichTitle;
    std::vector<MusicInfo> m_musics;
    bool m_bHasMusic = false;
    kit::CTreeViewUI* m_pTerminalTree = nullptr;
    std::map<int, int> m_selectedTerminalIds;
    std::map<std::wstring, int> m_selectedTerminalKeys;
    std::map<std::wstring, std::string> m_terminalNames;
    std::map<int, int> m_terminalDeviceTypes;
    std::map<int, int> m_rightDeviceIds;
    std::map<std::wstring, int> m_permittedTerminalKeys;
    std::map<int, TerminalInfo> m_terminalsById;
    std::vector<kit::CTreeNodeUI*> m_areaNodes;

    // Page 3: the checked terminals of the tree into the selected list (bQuiet: no
    // audio-terminal warning), one row's removal, and the quick selections.
    void AddCheckedTerminals(bool bQuiet);
    void RemoveSelectedTerminal(kit::TNotifyUI& msg);
    void AddTerminalRow(kit::TNotifyUI& msg);
    void CheckAllPermittedTerminals();
    void CheckAreaTerminals(kit::TNotifyUI& msg);
    void ClearChosenTerminals();
    // Page 2's files: the checked tiles (or the double-clicked one) to the chosen cards, one
    // card's removal, the tiles narrowed by m_strFileSearch.
    void AddChosenFiles(bool fromDoubleClick);
    void RemoveChosenFile(kit::TNotifyUI& msg);
    void FilterFileTiles();
    // The chosen file keys in the order they were chosen.
    std::vector<std::string> ChosenFileKeys() const;
    // Page 2: the background music through its picker ("btnScan").
    void ChooseBackgroundMusic();
    // Page 3 with rich text: asks the browser for the page and waits up to a second for it.
    void RequestRichText();
    // Detail view, after FillForm: the task's terminals and files, then the form read-only.
    void FillDetailLists();
    void ShowDetailView();

protected:
    // Content and terminal panels. Here they only keep the counts shown.
    virtual void LoadFileTiles();
    virtual void RebuildFileTiles();
    virtual void BuildTerminalTree();
    // The browser's page text has arrived (WM_RICHTEXT_READY with lParam 1).
    virtual void OnRichTextReady();
    // The rich-text page in "tabUse": shown (1, 1) or put away (394, 711); loads the web editor.
    virtual void OpenRichPage(int height, int width);

private:
    using NotifyRow = kit::NotifyRow<CAddBroadcastWndUI>;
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
    void OnTimer(UINT_PTR id);
    void SetRepetition(int timeType);

    // Dispatch handlers.
    void OnClose(kit::TNotifyUI& msg);
    void OnFirstStep(kit::TNotifyUI& msg);
    void OnSecondStep(kit::TNotifyUI& msg);
    void OnThirdStep(kit::TNotifyUI& msg);
    void OnComplete(kit::TNotifyUI& msg);
    void OnAddTime(kit::TNotifyUI& msg);
    void OnDeleteTime(kit::TNotifyUI& msg);
    void OnStepTime(kit::TNotifyUI& msg);
    void OnEditTimeOK(kit::TNotifyUI& msg);
    void OnEditTimeCancel(kit::TNotifyUI& msg);
    void OnClearSearch(kit::TNotifyUI& msg);
    void OnClearMusic(kit::TNotifyUI& msg);
    void OnWeekly(kit::TNotifyUI& msg);
    void OnOneTime(kit::TNotifyUI& msg);
    void OnFileType(kit::TNotifyUI& msg);
    void OnVolume(kit::TNotifyUI& msg);
    void OnSearchText(kit::TNotifyUI& msg);
    void OnUseRich(kit::TNotifyUI& msg);
    void OnUseFile(kit::TNotifyUI& msg);
    void SetRichPageSize(int height, int width);

    // Time slots and repetition.
    void AddTimeSlotEditor();
    void ConfirmTimeSlot();
    void CancelTimeSlot();
    void DeleteTimeSlot(kit::TNotifyUI& msg);
    void InsertSlotRow(const std::wstring& text, int paddingPerLine);
    void UpdateSlotArea(int paddingPerLine);
    void BuildBellSlots();
    void SetBellEndDay();
    void SetWeekChecks(const std::string& pattern);

    void ShowFilePage();
    void AddChosenCard(const std::wstring& key, const std::wstring& name,
                       const std::wstring& image, int width, int height);
    void ClearChosenFiles();
    void ShowChosenFileCount();
    void OnSelFile(kit::TNotifyUI& msg);
    void OnRemoveFile(kit::TNotifyUI& msg);
    void OnFileDbClick(kit::TNotifyUI& msg);

    // Terminal page.
    void FillTerminalTree();
    bool IsPermittedKey(const std::wstring& key) const;
    void ShowTerminalCount();
    void AddSelectedRow(const std::wstring& key, int id, int width, const std::wstring& tooltip);
    void OnTerminalDelete(kit::TNotifyUI& msg);
    void OnSelTerminal(kit::TNotifyUI& msg);
    void OnSelectAllTerminals(kit::TNotifyUI& msg);
    void OnClearAllTerminals(kit::TNotifyUI& msg);
    void OnAreaSelectAll(kit::TNotifyUI& msg);
    void OnTreeItemDbClick(kit::TNotifyUI& msg);
    void OnTerminalBoxDbClick(kit::TNotifyUI& msg);
    void OnScanMusic(kit::TNotifyUI& msg);
    void AdoptSaveAnswer();

    int m_nResult = 0;
    // Set when the page text arrived: ends the wait of RequestRichText.
    std::shared_ptr<std::atomic<bool>> m_richTextArrived;
    // A save whose wait ended by time-out, until its answer is in.
    std::shared_ptr<SaveAttempt> m_pendingSave;
    // A new broadcast an earlier, timed-out save did create: later saves update it.
    int m_nCreatedId = 0;
};
