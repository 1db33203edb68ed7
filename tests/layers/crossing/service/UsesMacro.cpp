// Planted: an include through a macro cannot be checked.
#define HEADER "kit/core/UIDefs.h"
#include HEADER
