/*
 * Narrows the wide text, then appends the tail byte for byte, unconverted.
 */
#include "shell/login/LoginLog.h"

#include "CommonTools/StringConvert.h"
#include "CommonTools/log_helper.h"

void LoginLog(const std::wstring& text, const std::string& tail) {
    CommonTools::log_helper::instance()->write(2, CommonTools::WStringToString(text) + tail);
}
