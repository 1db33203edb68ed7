#pragma once
// A place for a web page. The core only remembers the address; a browser backend, once
// installed, is told to show it (headless there is none and nothing loads). A program's
// event handler (not owned; it must outlive the control) answers the engine's questions.

#include <functional>

#include "kit/core/controls/CControlUI.h"
#include "kit/core/controls/CWebBrowserEventHandler.h"

namespace kit {

class CWebBrowserUI : public CControlUI {
public:
    using Backend = std::function<void(CWebBrowserUI& control, const std::wstring& url)>;
    static void SetBackend(Backend backend);
    // Told as each control goes, so a backend drops what it keeps for it.
    static void SetReleaseHook(std::function<void(CWebBrowserUI& control)> hook);
    ~CWebBrowserUI() override;

    std::wstring GetClass() const override { return L"WebBrowser"; }
    void Navigate(const std::wstring& url);
    const std::wstring& GetUrl() const { return m_sUrl; }
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
    std::wstring GetAttribute(const std::wstring& name) const override;
    // Give it before the first navigation: the backend reads the host settings then.
    void SetWebBrowserEventHandler(CWebBrowserEventHandler* handler) { m_pEventHandler = handler; }
    CWebBrowserEventHandler* GetWebBrowserEventHandler() const { return m_pEventHandler; }

private:
    CWebBrowserEventHandler* m_pEventHandler = nullptr;
    std::wstring m_sUrl;
    std::wstring m_sHomePage;
    bool m_bAutoNavigate = false;
};

}  // namespace kit
