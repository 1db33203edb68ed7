// Allowed: the GUI start uses the backend and the shell.
#include <kit/qt/Backend.h>
#include "shell/dialogs/PickFolder.h"
#include <QRect>
