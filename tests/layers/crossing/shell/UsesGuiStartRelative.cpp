// Planted: a path found from the including folder first, as the compiler finds it.
#include "qt/StartGuiBackend.h"
