// Planted: the shared dialogs lie below the frame.
#include "shell/frame/ShellGlobals.h"
