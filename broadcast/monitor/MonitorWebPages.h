#pragma once
// The monitor page's two web sub-pages: the data count in the skin's browser, the switch
// control in an embedded browser made on first use, and the check that offers the second.

#include "kit/core/window/NotifyTable.h"

class CCefBrowserUI;
class IMonitorPage;

class MonitorWebPages {
public:
    explicit MonitorWebPages(IMonitorPage& page) : m_page(page) {}
    MonitorWebPages(const MonitorWebPages&) = delete;
    MonitorWebPages& operator=(const MonitorWebPages&) = delete;

    // The skin's "cef", if it has one.
    void Attach(CCefBrowserUI* cef) { m_pCef = cef; }
    // The card views show: the embedded browser must not cover them.
    void HideBrowser();
    void ShowDataCount();
    void ShowSwitchControl();
    // Asks the server in the background whether the switch control is offered.
    void CheckDisplaySwitch();
    bool DisplaySwitch() const { return m_bDisplaySwitch; }

private:
    IMonitorPage& m_page;
    CCefBrowserUI* m_pCef = nullptr;
    bool m_bDisplaySwitch = false;
};
