#include "shell/frame/CMainFrameWnd.h"
