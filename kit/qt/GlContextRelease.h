#pragma once
// Windows that draw through textures (web views) leave Qt's GL context current on the UI
// thread after each flush. The media engine makes its own (EGL) context current on this
// thread too, which fails while a context of another API is current there, and its GL calls
// then land in Qt's context. The kit releases Qt's context before its windows' code runs.

namespace kit::qt {

void ReleaseGuiGlContext();

}  // namespace kit::qt
