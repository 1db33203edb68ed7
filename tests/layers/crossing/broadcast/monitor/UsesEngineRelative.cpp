// Planted: the engine reached from a page subfolder through a relative path.
#include "../../live/engine/PelimorOBS.h"
