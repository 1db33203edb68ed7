#include "kit/core/UIDefs.h"
