#pragma once
// The settings page's device-deployment button: shown to a school administrator when the
// server offers deployment, and opening the deployment window with the devices fetched first.

#include "kit/core/KitFwd.h"
#include "kit/core/window/NotifyTable.h"

class SettingsWindow;

class SettingsDeploy {
public:
    explicit SettingsDeploy(SettingsWindow& window);
    SettingsDeploy(const SettingsDeploy&) = delete;
    SettingsDeploy& operator=(const SettingsDeploy&) = delete;

    // True when the button's row took the notification.
    bool Notify(kit::TNotifyUI& msg);
    // Asks the server under the loading window whether deployment is offered; the button
    // shows the answer.
    void Check();
    bool IsAvailable() const;

private:
    using NotifyRow = kit::NotifyRow<SettingsDeploy>;
    static const NotifyRow kRows[];

    void OnDeployClick(kit::TNotifyUI& msg);

    SettingsWindow& m_window;
};
