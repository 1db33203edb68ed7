/*
 * Passes the Seconds setting to the editor exactly as stored.
 */
#include "broadcast/editor/SlotSeconds.h"

#include "CommonTools/IniSettings.h"

std::wstring ReadSlotSeconds() { return CommonTools::ReadBasicSetting(L"Seconds"); }
