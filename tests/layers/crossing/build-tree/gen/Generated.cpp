#include "kit/qt/Backend.h"
