// Planted: a relative path is no way around the check.
#include "../../kit/qt/Backend.h"
