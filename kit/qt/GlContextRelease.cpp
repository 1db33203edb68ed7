#include "kit/qt/GlContextRelease.h"

#include <QOpenGLContext>

namespace kit::qt {

void ReleaseGuiGlContext() {
    // Qt makes it current again itself before its next flush.
    if (QOpenGLContext* context = QOpenGLContext::currentContext()) context->doneCurrent();
}

}  // namespace kit::qt
