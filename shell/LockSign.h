#pragma once

// The sign of a locked screen: a band at the top of the main window that says
// the screen is locked and that a click unlocks it. Locked, the program takes
// no key and no click but the one that opens the unlock dialog, and the video
// runs on: without the sign the screen looked as ever and seemed to hang.
// It follows the lock wherever it is set or lifted (the quit box's Lock, the
// control keyboard, the unlock dialog).

#include "platform/win/Wnd.h"

class CLockSign : public CWnd
{
public:
    // Shows the sign over the main window while locked, hides it otherwise.
    void Follow(bool locked, CWnd* main);
    bool IsShown() const;

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};
