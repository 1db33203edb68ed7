#pragma once
// The broadcast server's routes of the emulator ("api/..." and the upload address), in four
// families over one state (BroadcastState.h): tasks, states, jobs, alarm and live broadcasts;
// the media library; areas, terminals and deployment; management settings and rights.

#include "devserver/Router.h"

namespace devserver {

// Registers the state and every family below.
void RegisterBroadcastRoutes(Router& router);

void RegisterBroadcastTaskRoutes(Router& router);
void RegisterBroadcastResourceRoutes(Router& router);
void RegisterBroadcastAreaRoutes(Router& router);
void RegisterBroadcastManageRoutes(Router& router);

}  // namespace devserver
