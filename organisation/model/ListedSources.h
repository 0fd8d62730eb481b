#pragma once

#include "organisation/model/FLDevice.h"

// Whether a single camera's external alarm is in use for its user: the
// camera has an alarm input and input 0 is his (CSourceAccess). The lists
// of alarm sources show that alarm's row only then.
bool IsCameraInputInUse(const CFLDevice& device);
