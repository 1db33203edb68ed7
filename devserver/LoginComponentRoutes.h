#pragma once
// The login component's dialect of "UserMgr/Login/Api/Login.ashx" (requests that carry
// "DataType=string"): token by machine address, user information, token check, login and
// logout, answered from the platform family's users and tokens.

#include "devserver/Router.h"

namespace devserver {

void RegisterLoginComponentRoutes(Router& router);

}  // namespace devserver
