#include "kit/core/controls/CDateTimeUI.h"

#include <cstdio>
#include <ctime>

#include "kit/core/skin/AttributeParser.h"
#include "kit/core/NotifyTypes.h"

namespace kit {

CDateTimeUI::CDateTimeUI() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m_time = KitDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour, local.tm_min, local.tm_sec};
    UpdateText();
}

void CDateTimeUI::UpdateText() {
    wchar_t buffer[64];
    if (m_bShowTime)
        std::swprintf(buffer, 64, L"%04d-%02d-%02d %02d:%02d:%02d", m_time.year, m_time.month, m_time.day,
                      m_time.hour, m_time.minute, m_time.second);
    else
        std::swprintf(buffer, 64, L"%04d-%02d-%02d", m_time.year, m_time.month, m_time.day);
    CLabelUI::SetText(buffer);
}

void CDateTimeUI::SetTime(const KitDateTime& time) {
    m_time = time;
    UpdateText();
}

void CDateTimeUI::SetTimeByUser(const KitDateTime& time) {
    SetTime(time);
    Notify(kNotifyDateTimeChange);
}

bool CDateTimeUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name != L"showtime") return CLabelUI::SetAttribute(name, value);
    bool flag = false;
    if (!ParseBool(value, flag)) {
        ReportBadValue(name, value);
        return true;
    }
    m_bShowTime = flag;
    UpdateText();
    RememberAttribute(name, value);
    return true;
}

}  // namespace kit
