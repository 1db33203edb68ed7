#include "live/engine/PelimorOBS.h"
