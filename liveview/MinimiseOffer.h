#pragma once

// The live-view panel's own minimise button. A minimised window comes back
// from the desktop's task bar; where there is none (a bare display, a window
// manager alone) the button is greyed and minimises nothing: the program
// would go from the screen with no way back a new operator knows of.

#include "platform/win/Wnd.h"

// Greys or enables the panel's minimise button as the desktop has a task bar
// now; true where it has one.
bool UpdateMinimiseButton(CWnd& panel);
