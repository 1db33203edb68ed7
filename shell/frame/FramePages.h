#pragma once
// The factories of the frame's four tabs (0 monitor, 1 live, 2 library, 3 settings). The
// program registers them before the frame opens, so the shell links no page.

#include <functional>

#include "platform/loop/WinTypes.h"

class IFramePage;

// Makes the page of one tab for the page rectangle; `startMode` is the program's start mode.
using FramePageFactory = std::function<IFramePage*(const RECT& rcPage, int startMode)>;

constexpr int kFramePageCount = 4;

// An index outside 0..3 is ignored; an empty factory leaves the tab without a page.
void SetFramePageFactory(int index, FramePageFactory factory);
// Empty when none is registered.
const FramePageFactory& GetFramePageFactory(int index);
void ClearFramePageFactories();
