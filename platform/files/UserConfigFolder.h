#pragma once
// The program's folder among the user's configuration: "$XDG_CONFIG_HOME/pelimor" when that
// variable holds an absolute path, else "$HOME/.config/pelimor", else the same under the home
// folder of the user's account entry. Empty when none of them is known; nothing is created.

#include <string>

namespace platform {

std::string UserConfigFolder();

}  // namespace platform
