// Where this test program keeps its grabs: the folder its build names. Compiled into each
// program, so the shared support library needs no define of its own.
#include "QtTestSupport.h"

#ifndef KIT_QT_ARTIFACTS
#define KIT_QT_ARTIFACTS "artifacts"
#endif

const char* kitqt_test::KitQtArtifactsFolder() { return KIT_QT_ARTIFACTS; }
