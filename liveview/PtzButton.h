#pragma once

// CPtzButton: a direction or lens button of the PTZ panel. Pressing it sends
// the request at once and again every 60 ms with the speed then in force,
// until the button is let go or loses the mouse or the focus; letting go
// sends nothing. A button without owner or with a code that is neither a
// direction nor a lens command does nothing of its own.

#include "toolkit/xSkinButton.h"

// What a button asks of its panel.
class IPtzButtonOwner
{
public:
    virtual ~IPtzButtonOwner() = default;
    // The speed control's position.
    virtual int GetPtzSpeed() = 0;
    virtual void SendMove(int direction, int speed) = 0;
    virtual void SendLens(int command, int operation, int speed) = 0;
};

class CPtzButton : public CxSkinButton
{
public:
    void SetOwnerCommand(IPtzButtonOwner* owner, int command);
    int GetCommand() const { return m_nCommand; }
    // Ends the repeat (the panel's video-closing path).
    void StopRepeat();
    bool IsRepeating() const { return m_bRepeating; }

protected:
    DECLARE_MESSAGE_MAP()

    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnTimer(UINT_PTR nIDEvent);
    void OnKillFocus(CWnd* pNewWnd);
    void OnCaptureChanged(CWnd* pWnd);

private:
    void Send();

    int m_nCommand = 0;
    IPtzButtonOwner* m_pOwner = nullptr;
    UINT_PTR m_nTimerId = 0;
    bool m_bRepeating = false;
};
