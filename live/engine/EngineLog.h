#pragma once
// The engine's records in the program's log (level 0 normal, 2 error; text in GBK).

#include <string>

#include "CommonTools/log_helper.h"

inline void EngineLog(int level, const std::string& text) {
    CommonTools::log_helper::instance()->write(level, text);
}
