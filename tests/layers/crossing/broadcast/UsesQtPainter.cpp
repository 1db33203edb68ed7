// A planted crossing: a page draws through the kit, not its Qt backend.
#include "kit/qt/ImagePainter.h"
