#pragma once
// One terminal's broadcast queue of the day: the jobs the server scheduled on it, fetched on
// a worker under the loading window 100 ms after the dialog opened, one row each (order,
// broadcast id and name, start, stop, state). No jobs, or a failed fetch, shows
// "hlQueueNoContent" instead of the list.

#include <string>
#include <vector>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "service/BroadcastRecords.h"

constexpr UINT_PTR TIMER_QUEUE_LOAD = 1001;

class CBroadcastQueueWndUI : public kit::WindowImplBase {
public:
    // The terminal key: the terminal's ID, "_" and its Extend ("12_0").
    explicit CBroadcastQueueWndUI(const std::wstring& terminalKey);
    ~CBroadcastQueueWndUI() override;

    const wchar_t* GetWindowClassName() const override { return L"BroadDetailWndUI"; }
    void InitWindow() override;
    std::wstring GetSkinFile() override { return L"BroadcastQueue.xml"; }
    void OnTimer(UINT_PTR id) override;
    void Notify(kit::TNotifyUI& msg) override;

    // The jobs of one fetch; empty before it and after a failure.
    struct QueueResult {
        std::vector<DeviceJobInfo> jobs;
        LiveJobInfo liveJob;
    };

    std::wstring m_strTerminalKey;
    int m_nTerminalId = 0;
    int m_nExtend = 0;
    QueueResult m_result;

private:
    using NotifyRow = kit::NotifyRow<CBroadcastQueueWndUI>;
    static const NotifyRow kRows[];

    void OnClose(kit::TNotifyUI& msg);
    void LoadQueue();
    void FillList();
};

// The queue dialog over `parent`, modal and centred; returns its close code.
int ShowBroadcastQueue(HWND parent, const std::wstring& terminalKey);
