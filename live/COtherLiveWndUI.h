#pragma once
// The relay settings: the broadcast server's own page in an embedded browser, modal over the
// live page. What the page does inside the browser is the server's. Ends with 1 on "btnClose".

#include <string>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"

class CCefBrowserUI;

class COtherLiveWndUI : public kit::WindowImplBase {
public:
    // `url`: the page's address, UTF-8 (the values in its query already encoded).
    explicit COtherLiveWndUI(std::string url) : m_strUrl(std::move(url)) {}
    ~COtherLiveWndUI() override = default;

    const std::string& Url() const { return m_strUrl; }
    CCefBrowserUI* Browser() const { return m_pBrowser; }

protected:
    const wchar_t* GetWindowClassName() const override { return L"COtherLiveWnd"; }
    std::wstring GetSkinFile() override { return L"OtherLiveWnd.xml"; }
    void InitWindow() override;
    void Notify(kit::TNotifyUI& msg) override;
    kit::CControlUI* CreateControl(const std::wstring& className) override;

private:
    using NotifyRow = kit::NotifyRow<COtherLiveWndUI>;
    static const NotifyRow kNotifyRows[];
    void OnClose(kit::TNotifyUI& msg);

    std::string m_strUrl;
    CCefBrowserUI* m_pBrowser = nullptr;
};
