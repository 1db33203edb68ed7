#pragma once
// The administrators' rights tab of the settings page: the broadcast administrators with
// their devices, the name search, and add, edit and delete through the rights editor.

#include <string>
#include <vector>

#include "kit/core/KitFwd.h"
#include "kit/core/window/NotifyTable.h"
#include "service/ManageRecords.h"
#include "service/PlatformRecords.h"
#include "shell/tables/SearchField.h"

class CAddUserWndUI;
class SettingsWindow;

class SettingsRights {
public:
    // The device column is as wide as the page allows.
    SettingsRights(SettingsWindow& window, int pageWidth);
    SettingsRights(const SettingsRights&) = delete;
    SettingsRights& operator=(const SettingsRights&) = delete;

    // The page's controls are there.
    void Attach();
    // True when one of the tab's rows took the notification.
    bool Notify(kit::TNotifyUI& msg);
    // False when the list could not be read (told; the rows stay).
    bool Load();

    const std::vector<UserRightInfo>& GetUserRights() const { return m_vecUserRights; }
    const PlatformUserMap& PlatformUsers() const { return m_mapPlatformUsers; }

private:
    using NotifyRow = kit::NotifyRow<SettingsRights>;
    static const NotifyRow kRows[];

    void ShowList();
    void OnSearchChanged(kit::TNotifyUI& msg);
    void OnClearSearch(kit::TNotifyUI& msg);
    void OnAddUserAuth(kit::TNotifyUI& msg);
    void OnEditUserAuth(kit::TNotifyUI& msg);
    void OnDeleteUserAuth(kit::TNotifyUI& msg);
    // Reads the platform's administrators and teachers; a failure is told and the users of
    // the last whole answer stay.
    void LoadPlatformUsers();
    int RunEditor(CAddUserWndUI& editor);

    SettingsWindow& m_window;
    const int m_nPageWidth;
    kit::CControlUI* m_pRightList = nullptr;  // "tlRightManager"
    SearchField m_search;                     // "editSearchUser", "btnClearSearchUser"
    std::vector<UserRightInfo> m_vecUserRights;
    bool m_bUserRightsRead = false;  // a whole answer came at least once
    PlatformUserMap m_mapPlatformUsers;
};
