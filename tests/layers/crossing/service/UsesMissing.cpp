// Planted: a path into the tree that leads nowhere.
#include "kit/core/Nope.h"
