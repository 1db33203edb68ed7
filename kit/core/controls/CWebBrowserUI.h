#pragma once
// A place for a web page. The core only remembers the address; a browser backend, once
// installed, is told to show it (headless there is none and nothing loads).

#include <functional>

#include "kit/core/controls/CControlUI.h"

namespace kit {

class CWebBrowserUI : public CControlUI {
public:
    using Backend = std::function<void(CWebBrowserUI& control, const std::wstring& url)>;
    static void SetBackend(Backend backend);

    std::wstring GetClass() const override { return L"WebBrowser"; }
    void Navigate(const std::wstring& url);
    const std::wstring& GetUrl() const { return m_sUrl; }
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
    std::wstring GetAttribute(const std::wstring& name) const override;

private:
    std::wstring m_sUrl;
    std::wstring m_sHomePage;
    bool m_bAutoNavigate = false;
};

}  // namespace kit
