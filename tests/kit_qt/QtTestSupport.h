#pragma once
// What the backend's tests share: the Qt application on the chosen platform, real input
// sent to a kit window's native widget, waiting with the loop running, and the folder
// that keeps the grabbed pictures.

#include <QImage>
#include <QPoint>
#include <functional>
#include <string>

#include "kit/core/controls/CControlUI.h"
#include "platform/loop/WinTypes.h"

namespace kitqt_test {

// Sets QT_QPA_PLATFORM (unless set), the browser's flags, the skin folder, starts the backend.
void StartBackend(int& argc, char** argv, const char* platform);
// Runs the Qt and kit loops for ms, or until done() holds.
bool RunUntil(const std::function<bool()>& done, int ms);
void RunFor(int ms);
// Press and release of the left button at pt (client coordinates) on the native window.
void ClickAt(HWND hwnd, QPoint pt);
QPoint CenterOf(const kit::CControlUI* control);
// The window grabbed, saved as <artifacts>/<name>.png (path printed) and returned.
QImage Grab(HWND hwnd, const std::string& name);
std::string ArtifactDir();
std::string MakeTempDir();
std::wstring SkinDir();

}  // namespace kitqt_test
