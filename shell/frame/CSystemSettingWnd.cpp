/*
 * Gives the settings page its title; layout and rectangle handling come from the base class.
 */
#include "shell/frame/CSystemSettingWnd.h"

CSystemSettingWnd::CSystemSettingWnd(const RECT& rcPage) : CSimplePageWnd(rcPage, L"系统设置") {}
