// A planted crossing: the rest of the shell does not reach into the GUI start.
#include "shell/qt/StartGuiBackend.h"
