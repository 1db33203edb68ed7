#pragma once
// The broadcast view's actions: start and pause, delete, detail, edit and the devices that
// run a task, for one card or the checked ones. Every modal loop (confirmation, loading
// window, editor) may rebuild the cards under us through the page's timers, so card
// pointers are never kept across one: ids are read first.

#include <vector>

#include "kit/core/window/NotifyTable.h"
#include "service/BroadcastRecords.h"

class MonitorBroadcastList;
class IMonitorPage;
struct ServerAnswer;

class MonitorBroadcastActions {
public:
    MonitorBroadcastActions(IMonitorPage& page, MonitorBroadcastList& list)
        : m_page(page), m_list(list) {}
    MonitorBroadcastActions(const MonitorBroadcastActions&) = delete;
    MonitorBroadcastActions& operator=(const MonitorBroadcastActions&) = delete;

    // The rows of the cards' buttons, the batch bar and a card's menu; true when one ran.
    bool Dispatch(kit::TNotifyUI& msg);
    // 1 starts, 2 pauses the checked tasks.
    void StartOrPauseChecked(int state);
    void DeleteCurrent(int broadcastId);
    void DeleteChecked();
    void ShowDetail(kit::CControlUI* sender);
    void OpenEdit(int broadcastId);
    void ShowRunningDevices(int broadcastId);

    // The task last acted on, and what was last shown of one.
    int CurrentId() const { return m_nCurrentId; }
    int DetailId() const { return m_nDetailId; }
    const std::vector<RunningDeviceInfo>& RunningDevices() const { return m_runningDevices; }

private:
    using NotifyRow = kit::NotifyRow<MonitorBroadcastActions>;
    static const NotifyRow kRows[];

    void StartOrPause(kit::CControlUI* sender, int state);
    // A change whose answer did not confirm it: the broadcasts are read again and the user
    // is told; a plain refusal keeps "操作失败！".
    void AfterFailedChange(const ServerAnswer& answer);
    void ReloadIn(unsigned ms);
    void OnStartChecked(kit::TNotifyUI& msg);
    void OnPauseChecked(kit::TNotifyUI& msg);
    void OnStart(kit::TNotifyUI& msg);
    void OnPause(kit::TNotifyUI& msg);
    void OnDetail(kit::TNotifyUI& msg);
    void OnEdit(kit::TNotifyUI& msg);
    void OnDelete(kit::TNotifyUI& msg);
    void OnDeleteChecked(kit::TNotifyUI& msg);
    void OnRunningDevices(kit::TNotifyUI& msg);

    IMonitorPage& m_page;
    MonitorBroadcastList& m_list;
    int m_nDetailId = -1;
    int m_nCurrentId = 0;
    std::vector<RunningDeviceInfo> m_runningDevices;
};
