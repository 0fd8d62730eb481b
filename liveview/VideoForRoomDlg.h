#pragma once

// CVideoForRoomDlg: the borderless window that shows a magnified part of a
// live window in digital-zoom mode. The panel creates it hidden once and
// calls StartZoom for a dragged rectangle and EndZoom for windows that close;
// the device service draws the part into the window's own pane. The mouse
// moves the part inside the source window, the wheel changes the
// magnification (2 to 4). Stored in the window table (slot 41).

#include "core/roles/LiveViewTargets.h"
#include "core/roles/RoutedWindows.h"
#include "toolkit/Videowindowctrl1.h"
#include "platform/win/Dialog.h"
#include "res/resource.h"

class CVideoForRoomDlg : public CDialog, public IVideoCtrlHost, public IRoomPaneRouting
{
public:
    enum { IDD = IDD_VIDEO_FOR_ROOM };

    CVideoForRoomDlg();
    ~CVideoForRoomDlg() override;
    BOOL CreateHidden(CWnd* pParent);

    // A w x h rectangle rect (source client pixels) of the source window,
    // centred at the screen point.
    void StartZoom(const char* deviceId, int w, int h, int channel, PaneHandle source, POINT centre,
                   const RECT& rect);
    // Zoom-off for that source window; nothing for 0.
    void EndZoom(PaneHandle source);
    // Closes the zoom pane's video and forgets the zoom.
    void CloseZoomVideo();
    // The mouse at a screen point over the window: it takes the keyboard
    // focus and the part follows it.
    void FollowMouse(POINT cursor);
    // One wheel step at the screen point.
    void StepWheel(int delta, POINT cursor);

    CVideowindowctrl1* GetVideoCtrlOfKind(int kind) override;
    PaneHandle GetSource() const { return m_source; }
    float GetZoom() const { return m_fZoom; }
    PaneHandle GetZoomPane() { return m_VideoCtrl.GetWndHandle(0); }
    // The pane whose close answer hides the window (the event path asks):
    // none while a zoom is held, for a close answer then belongs to the zoom
    // this one replaced and must not end the new one.
    PaneHandle GetPaneHandle() const override { return m_source ? PaneHandle(0) : m_pane; }
    CVideowindowctrl1 m_VideoCtrl;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { ShowWindow(SW_HIDE); }
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    // The hand over the window while it is shown.
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

private:
    // Around a screen point, in the coordinates of that source window.
    void Place(PaneHandle source, POINT centre);
    void PostZoom(int code, int on, const RECT* rect);
    POINT CentreFromCursor(POINT cursor);

    PaneHandle m_pane = 0;
    char m_deviceId[32] = {};
    int m_nChannel = -1;
    PaneHandle m_source = 0;
    int m_nStream = 0;
    float m_fZoom = 2.0f;
    int m_nWidth = 0;
    int m_nHeight = 0;
    // The last zoom-on rectangle: zoom-off sends it again in a block of its
    // own, since the module frees every block it is handed.
    RECT m_lastRect = {0, 0, 0, 0};
};
