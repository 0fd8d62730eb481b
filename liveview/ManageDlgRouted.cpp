#include "liveview/ManageDlg.h"

// Operations the event routing and the device tree call on the panel whose
// windows and state belong to other parts of the live view (TV-wall
// sending, the pop-up window). The panel holds none of them yet, so each
// has nothing to act on.

void CManageDlg::ReloadTvWallConfig() {}

void CManageDlg::HidePopupWnd() {}
