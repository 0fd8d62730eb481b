#pragma once

#include "platform/win/CString.h"

class IDorvan;

// Request 1027 telling the platform the operator left: sent only once the
// login's first organisation load has arrived (a program ended before it
// logs nobody out), and only when the device service exists. Returns whether
// the request went out.
bool SendLogoutLine(IDorvan* dorvan, int loginReady, const CString& serverIp, const CString& userName);
