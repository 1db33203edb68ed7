// Planted: a folder whose name starts with "build" is walked like any other.
#include "kit/core/UIDefs.h"
