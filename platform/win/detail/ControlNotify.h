#pragma once

// Private: how a control tells its parent what happened, as Windows controls
// do: WM_COMMAND with the control id and a notification code, or WM_NOTIFY
// with a record that starts with NMHDR.

#include "platform/win/WinUser.h"

class QWidget;

namespace kavo::win {

// Sends WM_COMMAND (id, code) from the control's window to its parent; 0 when
// the control has no window or no parent.
LRESULT NotifyCommand(HWND hControl, UINT code);
// Fills hdr's sender, id and code and sends WM_NOTIFY to the parent; returns
// the parent's answer, 0 when there is no parent.
LRESULT NotifyParent(HWND hControl, NMHDR& hdr, UINT code);
// Same, to an explicit window (a header reports to its list).
LRESULT NotifyWindow(HWND hTarget, HWND hControl, NMHDR& hdr, UINT code);

// The parent and id of a control looked up once, for a control that sends a
// notice for each of many items in one go (a tree emptied).
class CParentNotifier
{
public:
    explicit CParentNotifier(HWND hControl);
    LRESULT Notify(NMHDR& hdr, UINT code) const;

private:
    HWND m_control;
    HWND m_parent;
    UINT_PTR m_id;
};

} // namespace kavo::win
