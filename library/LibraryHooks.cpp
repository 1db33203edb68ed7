/*
 * Gives access to one shared LibraryHooks, created on the first call.
 */
#include "library/LibraryHooks.h"

LibraryHooks& GetLibraryHooks() {
    static LibraryHooks hooks;
    return hooks;
}
