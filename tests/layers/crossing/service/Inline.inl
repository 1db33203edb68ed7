// Planted: inline files are sources too.
#include "kit/core/UIDefs.h"
