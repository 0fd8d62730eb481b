#pragma once

#include <string>

class CConfigModule;
class CWnd;

// The module's own window, one per opened module: it shows one page at a
// time, each a dialog of its own; closing it reports notice 9. Interface
// thread only.

// Shows page 0 devices, 1 users, 2 maps, 3 system, 4 recording plans or 5
// alarm recording plans at x, y, cx x cy (800 x 600 when a size is not
// positive). False for an unknown page.
bool ShowConfigPage(CConfigModule& module, int x, int y, int cx, int cy, int page);
// Shows the device page with one device selected; false when the world has
// no such device.
bool ShowRemoteDevicePage(CConfigModule& module, const std::string& deviceId);
// The page the module shows now, null when its window is closed.
CWnd* ConfigPageWindow(const CConfigModule& module);
// Closes the module's window without a notice (the module is closing).
void CloseConfigPages(CConfigModule& module);
