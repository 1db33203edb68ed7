/* A compiler probe of a build tree still being configured: no cache yet. */
#include "kit/core/UIDefs.h"
int main() { return 0; }
