// Allowed: the entry may use everything.
#include <kit/qt/Backend.h>
#include "shell/qt/StartGuiBackend.h"
