#pragma once

#include "platform/win/CString.h"

// True when "EMapInit.ini" of the program folder (with its trailing
// separator) holds [EMapShow] InitMax=1: the map opens in its full view after
// login.
bool MapOpensFullAtStart(const CString& folder);
