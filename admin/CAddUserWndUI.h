#pragma once
// The rights editor: makes a platform user (an administrator or a teacher) a broadcast
// administrator with the terminals he may control, or changes the terminals of one.
// Ends with 1 after a save (also one the server turns out to hold after a lost answer) and 2
// when closed; a save that failed tells so and leaves the dialog open with the choices.

#include <string>
#include <vector>

#include "admin/TerminalPicker.h"
#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "service/ManageRecords.h"
#include "service/PlatformRecords.h"

constexpr UINT_PTR TIMER_ADD_USER_FIRST_LOAD = 1001;

class CAddUserWndUI : public kit::WindowImplBase {
public:
    // User ids in UTF-8, as the server or the platform wrote them.
    // Add mode (an empty user id).
    CAddUserWndUI(std::vector<int> deviceIds, std::string userId, PlatformUserMap users);
    // Edit mode: the user's current device ids and extend ids.
    CAddUserWndUI(std::vector<int> deviceIds, std::vector<int> extendIds, std::string userId,
                  PlatformUserMap users);
    ~CAddUserWndUI() override;

    bool IsEditMode() const { return !m_strUserId.empty(); }
    void FillUserCombo(int listKind);
    void OnOk();

    // The picker's operations, as the dialog's notifications reach them.
    void RefreshSelectedTerminals() { m_picker.Refresh(); }
    void AddSelectedTerminal(kit::TNotifyUI& msg) { m_picker.AddSelected(msg.pSender); }
    void RemoveSelectedTerminal(kit::TNotifyUI& msg) { m_picker.RemoveSelected(msg.pSender); }
    void SelectAllTerminals() { m_picker.SelectAll(); }
    void ClearSelectedTerminals() { m_picker.Clear(); }
    void SelectAreaTerminals(kit::TNotifyUI& msg) { m_picker.SelectArea(msg.pSender); }
    void BuildTerminalTree(const std::vector<PickerArea>& areas);
    const TerminalPicker& Picker() const { return m_picker; }

protected:
    const wchar_t* GetWindowClassName() const override { return L"AddUserWndUI"; }
    void InitWindow() override;
    std::wstring GetSkinFile() override { return L"AddUserWnd.xml"; }
    void OnTimer(UINT_PTR id) override;
    void Notify(kit::TNotifyUI& msg) override;

private:
    using NotifyRow = kit::NotifyRow<CAddUserWndUI>;
    static const NotifyRow kNotifyRows[];
    void OnClose(kit::TNotifyUI&);
    void OnOkClick(kit::TNotifyUI&);
    void OnDelete(kit::TNotifyUI& msg) { RemoveSelectedTerminal(msg); }
    void OnRefresh(kit::TNotifyUI&) { RefreshSelectedTerminals(); }
    void OnAll(kit::TNotifyUI&) { SelectAllTerminals(); }
    void OnClearAll(kit::TNotifyUI&) { ClearSelectedTerminals(); }
    void OnAreaAll(kit::TNotifyUI& msg) { SelectAreaTerminals(msg); }
    void OnUserType(kit::TNotifyUI&);
    void OnTreeDbClick(kit::TNotifyUI& msg) {
        m_picker.OnNodeDoubleClick(msg.pSender, [&] { AddSelectedTerminal(msg); });
    }
    void OnToggleDbClick(kit::TNotifyUI& msg) {
        m_picker.OnToggleDoubleClick(msg.pSender, [&] { AddSelectedTerminal(msg); });
    }
    void FirstLoad();
    // Reads the areas and their terminals under the loading window and builds the picker
    // again; what could not be read is told and leaves the failure line with its retry.
    void LoadTerminals();
    void OnRetryTerminals(kit::TNotifyUI&) { LoadTerminals(); }
    void ShowTerminalFailure(bool failed);

    std::string m_strUserId;
    PlatformUserMap m_mapPlatformUsers;
    std::vector<int> m_vecDeviceIds;
    std::vector<int> m_vecExtendIds;
    TerminalPicker m_picker;
    // Reads the administrators after a save went wrong: whether `userId` is listed, and with
    // which rights. False when the list could not be read.
    // `late`: the wait ran out (the caller tells it).
    bool ReadServerRights(const std::string& userId, bool& listed, UserRightInfo& rights,
                          bool& late);
    // The server already lists the user being added (an earlier answer was lost): the next
    // save updates his rights instead of adding him a second time.
    bool m_bListed = false;
    bool m_bUnsure = false;  // an add whose result could not be read: look first
};
