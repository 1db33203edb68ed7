#pragma once
// The seconds of a time slot as configured: [Setting] Seconds of BasicSet.ini, read anew on
// each call. Returned as stored, without trimming or checks; empty when the file or the key
// is missing. The editor decides what an empty, odd or out-of-range value means.

#include <string>

std::wstring ReadSlotSeconds();
