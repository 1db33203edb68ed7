// Planted: a page never touches the frame's globals.
#include "shell/frame/ShellGlobals.h"
