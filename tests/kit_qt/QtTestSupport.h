#pragma once
// What the backend's tests share: the Qt application on the chosen platform, real input
// sent to a kit window's native widget, waiting with the loop running, and the folder
// that keeps the grabbed pictures.
//
// Waiting: a test waits for what it checks (WaitFor a condition, WaitShown for a window,
// RunUntilIdle for "everything set off so far is done"). The limits only end a hung run; a
// passing test never reaches them, however busy the machine is.

#include <QImage>
#include <QPoint>
#include <functional>
#include <string>

#include "kit/core/controls/CControlUI.h"
#include "platform/loop/WinTypes.h"

namespace kitqt_test {

// The outer limit of every wait here.
constexpr int kPatienceMs = 60000;

// Sets QT_QPA_PLATFORM (unless set), the browser's flags, the skin folder, starts the backend.
void StartBackend(int& argc, char** argv, const char* platform);
// Runs the Qt and kit loops for ms, or until done() holds.
bool RunUntil(const std::function<bool()>& done, int ms);
// Lets real time pass with the loops running; only where the time itself is what a case needs.
void RunFor(int ms);
// Runs the loops until done() holds (true), or the limit passes (false).
bool WaitFor(const std::function<bool()>& done, int limitMs = kPatienceMs);
// Runs the loops until the X server (on xcb), Qt and the kit have nothing pending: the input
// sent so far has been delivered and handled, posted work has run, dirty windows are painted.
// Work of other threads and processes, and timers not yet due, are not waited for. False
// (and a line on stderr) when the loops were still busy at the limit.
bool RunUntilIdle();
// On xcb: returns once Qt has read every event the server sent it before the call (a round
// trip through Qt's own connection), and the server has done what Qt asked before it.
void SyncWithDisplay();
// The kit window's native widget is shown and exposed, then the loops are idle (it is painted).
bool WaitShown(HWND hwnd, int limitMs = kPatienceMs);
// Lets a timer of ms that the code under test started before this call fire first: runs the
// loops until a timer started now, a little longer (Qt's coarse timers may run 5% late), has.
void RunPastTimer(int ms);
// Press and release of the left button at pt (client coordinates) on the native window.
void ClickAt(HWND hwnd, QPoint pt);
QPoint CenterOf(const kit::CControlUI* control);
// The window grabbed, saved as <artifacts>/<name>.png (path printed) and returned.
QImage Grab(HWND hwnd, const std::string& name);
std::string ArtifactDir();
// The folder the program's build names (tests/kit_qt/ArtifactsFolder.cpp, KIT_QT_ARTIFACTS).
const char* KitQtArtifactsFolder();
// A fresh folder under /tmp, removed with what it holds when the test program ends.
std::string MakeTempDir();
std::wstring SkinDir();

}  // namespace kitqt_test
