// Allowed: a page reaches the frame through its seams and uses the shared dialogs.
#include "shell/frame/PageSeams.h"
#include "shell/dialogs/PickFolder.h"
