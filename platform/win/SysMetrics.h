#pragma once

// System colours, their brushes and the system metrics, with the values of the
// classic Windows look; screen sizes come from the screens Qt reports.

#include "platform/win/WinGdi.h"

COLORREF GetSysColor(int nIndex);
// A shared brush of a system colour (never deleted; DeleteObject leaves it).
HBRUSH GetSysColorBrush(int nIndex);
int GetSystemMetrics(int nIndex);
