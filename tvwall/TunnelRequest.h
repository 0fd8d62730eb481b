#pragma once

#include "tvwall/TNLProtocolBase.h"

// Builds the message and posts its text in a NewMemory block of length + 1
// bytes, which then belongs to the device service. The request is one of
// DORVAN_TUNNEL_ALARM, DORVAN_TUNNEL_ALARM_VERIFY, DORVAN_TV_WALL_OPERATE (the
// receiver is the node or wall screen) and DORVAN_TALK_NOTICE (no receiver).
// A message that cannot be built is not sent (one line says so): false. The
// caller keeps and destroys the message.
bool SendTunnelRequest(CTNLProtocolBase& message, int requestCode, int receiverId);
