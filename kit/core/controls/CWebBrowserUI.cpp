/*
 * Remembers the address of a web page control and passes it to one backend function shared by all
 * such controls, if one is set. With autonavi on, the home page is loaded when the control joins a
 * window; a second shared hook is called as each control is destroyed.
 */
#include "kit/core/controls/CWebBrowserUI.h"

#include <string_view>

#include "kit/core/skin/AttributeParser.h"

namespace kit {

using namespace std::string_view_literals;
namespace {
CWebBrowserUI::Backend& CurrentBackend() {
    // Built on first use, so a backend can be installed even during static initialisation.
    static CWebBrowserUI::Backend backend;
    return backend;
}
std::function<void(CWebBrowserUI&)>& ReleaseHook() {
    static std::function<void(CWebBrowserUI&)> hook;
    return hook;
}
}  // namespace

void CWebBrowserUI::SetBackend(Backend backend) { CurrentBackend() = std::move(backend); }

void CWebBrowserUI::SetReleaseHook(std::function<void(CWebBrowserUI&)> hook) {
    ReleaseHook() = std::move(hook);
}

CWebBrowserUI::~CWebBrowserUI() {
    if (ReleaseHook()) ReleaseHook()(*this);
}

void CWebBrowserUI::Navigate(const std::wstring& url) {
    m_sUrl = url;
    if (CurrentBackend()) CurrentBackend()(*this, url);
}

void CWebBrowserUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    CControlUI::SetManager(manager, parent, init);
    // A non-empty m_sUrl wins over the home page, so joining a window again does not reload it.
    if (init && manager && m_bAutoNavigate && !m_sHomePage.empty() && m_sUrl.empty())
        Navigate(m_sHomePage);
}

bool CWebBrowserUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"homepage"sv || name == L"url"sv) {
        m_sHomePage = value;
    } else if (name == L"autonavi"sv) {
        bool flag = false;
        if (!ParseBool(value, flag)) {
            ReportBadValue(name, value);
            // True, as the name is known: the bad value is reported and the old flag stays.
            return true;
        }
        m_bAutoNavigate = flag;
    } else {
        return CControlUI::SetAttribute(name, value);
    }
    RememberAttribute(name, value);
    return true;
}

std::wstring CWebBrowserUI::GetAttribute(const std::wstring& name) const {
    if (name == L"url"sv) return m_sUrl;
    return CControlUI::GetAttribute(name);
}

}  // namespace kit
