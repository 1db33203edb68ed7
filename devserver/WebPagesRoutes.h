#pragma once
// The broadcast server's pages that the program shows embedded or in the system browser:
// the data-count view, the switch control, the rich-text editor, the preview and the help page.

#include "devserver/Router.h"

namespace devserver {

void RegisterWebPagesRoutes(Router& router);

}  // namespace devserver
