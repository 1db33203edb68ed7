#pragma once
// The program's windows on the GUI backend: starts it (application, loop driver, screen
// metrics) and puts the embedded browsers on its web-view host. Call first in the entry, on
// the thread that runs the UI loop. False when no display could be opened.

bool StartGuiBackend(int& argc, char** argv);
