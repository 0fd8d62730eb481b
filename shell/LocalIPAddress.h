#pragma once

#include "platform/win/CString.h"

// The first IPv4 address of this computer's host name as dotted text, or
// empty when the name has none.
CString GetLocalIPAddress();
