#pragma once

#include "tvwall/TNLProtocolBase.h"

// Requests that carry a Tunnel text to the device service: the receiver's id
// at offset 8 (none for the talk notice), the text's block at offset 16.
inline constexpr int TUNNEL_REQUEST_ALARM = 804;
inline constexpr int TUNNEL_REQUEST_ALARM_VERIFY = 805;
inline constexpr int TUNNEL_REQUEST_VMS_OPERATE = 901;
inline constexpr int TUNNEL_REQUEST_TALK_NOTICE = 907;
// The event that delivers Tunnel texts from others.
inline constexpr int TUNNEL_EVENT_RECEIVED = 906;

// Builds the message and posts its text in a NewMemory block of length + 1
// bytes, which then belongs to the device service. A message that cannot be
// built is not sent (one line says so): false. The caller keeps and destroys
// the message.
bool SendTunnelRequest(CTNLProtocolBase& message, int requestCode, int receiverId);
