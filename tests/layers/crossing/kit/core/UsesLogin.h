// Planted: the component's published interface is for the login sequence only.
#include "silentauth/IOnlineUser.h"
