#pragma once

#include "platform/win/CString.h"

class IDorvan;

// Request 1027 telling the platform the operator left: sent only for a login
// the platform accepted, and only when the device service exists. Returns
// whether the request went out.
bool SendLogoutLine(IDorvan* dorvan, int loggedIn, const CString& serverIp, const CString& userName);
