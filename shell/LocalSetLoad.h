#pragma once

#include "platform/win/CString.h"

#include <vector>

// The start screens the dialog offers: the split counts up to the largest one
// not above a MaxScreen of 1 to 99; all of them for any other value.
std::vector<int> StartScreenChoices(int maxScreen);

// The entry of a monitor combo: the setting when it names a found monitor,
// else 0 ("NotConfig").
int MonitorEntry(int setting, int monitorCount);
