// Allowed: the login sequence calls the component through its published interface.
#include "silentauth/IOnlineUser.h"
#include <vector>
