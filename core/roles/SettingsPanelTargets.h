#pragma once

// The settings panel `CConfigDlg` (a shell window) as the live-view panel
// holds it in its side column: created through the peer registry under
// PEER_SETTINGS_PANEL as a hidden child of the panel.

#include "core/roles/PeerWindows.h"

inline constexpr WindowSlot PEER_SETTINGS_PANEL = static_cast<WindowSlot>(WINDOW_SLOT_COUNT + 3);

class ISettingsPanelRole
{
public:
    virtual ~ISettingsPanelRole() = default;
    // 0 docked in the side column, non-zero popped up in full screen.
    virtual void SetFullScreenMode(int fullScreen) = 0;
    // The panel's region and its row buttons; extra is the live view's height above 768 when docked.
    virtual void Relayout(int extra) = 0;
    // Enables the buttons by the logged-in user's rights.
    virtual void UpdateButtonRights() = 0;
};
