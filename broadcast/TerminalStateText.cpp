/*
 * Turns a terminal's numeric state into display text, with one fallback for unlisted values.
 */
#include "broadcast/TerminalStateText.h"

std::wstring TerminalStateText(int state) {
    switch (state) {
    case 1: return L"空闲";
    case 2: return L"广播中";
    case 8: return L"离线";
    case 16: return L"正常";
    default: return L"其它";
    }
}
