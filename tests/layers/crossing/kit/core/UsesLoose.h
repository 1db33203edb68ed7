// Planted: a file in no layer is no layer to include.
#include "../Loose.h"
