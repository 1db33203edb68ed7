#pragma once
// The engine's own RTMP service type: the server address and the stream key as given, with
// no server list and no look-up on the internet.

// The type id to pass to obs_service_create.
extern const char* const kPelimorRtmpServiceId;

// Registers the type with libobs once; later calls do nothing.
void RegisterPelimorRtmpService();
