// Allowed: the live page shows its preview through the backend.
#include "kit/qt/PreviewHost.h"
