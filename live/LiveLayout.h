#pragma once
// The live page's geometry rules, apart from any window so they can be checked alone.

#include "platform/loop/WinTypes.h"

// The preview: 16:9, 261 pixels less high than the page, centred at the top. Empty when
// the page is too small to hold one.
RECT PreviewRectForPage(int pageWidth, int pageHeight);

// The meter bar's width for a level 0..100 on a meter `width` pixels wide.
int MeterBarWidth(int scale, int width, int level);

// The mixer's height for a number of rows (90 each).
constexpr int kMixRowHeight = 90;
