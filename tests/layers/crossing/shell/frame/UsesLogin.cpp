// Allowed: the frame runs the login and the shared dialogs.
#include "shell/login/LoginSequence.h"
#include "shell/dialogs/PickFolder.h"
