#include "liveview/ManageDlg.h"

// Operations the event routing and the device tree call on the panel whose
// windows and state belong to other parts of the live view (voice talk, the
// per-window tool bar, TV-wall sending, saved monitor state, configuration
// records, face pictures, the pop-up video window). The panel
// holds none of them yet, so each has nothing to act on.

void CManageDlg::UpdateWndToolBar() {}

void CManageDlg::OpenChannelInWindow(int, int) {}

void CManageDlg::OnConfigInfoResult(int, int, int, void*) {}

void CManageDlg::ReloadTvWallConfig() {}

void CManageDlg::OnVoiceTalkResult(int, bool, bool, const char*, int) {}

void CManageDlg::OnFaceDetectShow(tagLogicMsg&) {}

void CManageDlg::ToggleVoiceTalk(const char*, int, int) {}

void CManageDlg::HidePopupWnd() {}
