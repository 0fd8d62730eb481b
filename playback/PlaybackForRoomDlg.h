#pragma once

// CPlaybackForRoomDlg: the magnifier of the remote playback window. In
// magnifier mode a rectangle drawn on a playing pane opens this pop-up
// centred on it at twice its size; the device service draws that region of
// the pane, enlarged, into the magnifier's own pane (requests 518 and 519).
// The mouse drags the region inside the pane, the wheel sizes the magnifier
// from two to four times the region. Stored in the window table (slot 42).
// Every rectangle goes to the module in a block of its own, which the
// module frees; the magnifier keeps only the values.

#include "core/roles/RoutedWindows.h"
#include "platform/win/Dialog.h"
#include "res/resource.h"
#include "toolkit/Videowindowctrl1.h"

class CPlaybackForRoomDlg : public CDialog, public IPlaybackForRoomDlgRouting, public IRoomPaneRouting
{
public:
    enum { IDD = IDD_PLAYBACK_FOR_ROOM };
    static constexpr UINT_PTR kTimerZoomOn = 1;
    static constexpr UINT kZoomOnWait = 10;

    CPlaybackForRoomDlg();
    ~CPlaybackForRoomDlg() override;
    BOOL CreateHidden(CWnd* pParent);

    // Shows the region (left, top, right, bottom; source client pixels) of
    // the source pane centred on the screen point (x, y).
    void ShowZoom(int width, int height, const char* deviceId, int channel, HWND source, int x, int y, int left,
                  int top, int right, int bottom);
    // Zoom-off for that source pane; nothing without one.
    void StopZoom(HWND source);
    void SetZoomRect(bool on, const char* deviceId, int channel, HWND source, int left, int top, int right,
                     int bottom);
    void PlaceRoom(HWND source, int x, int y);
    void OnPaneMouseMove();
    void OnPaneEvent();
    // One wheel turn at a screen point (only while shown).
    void StepWheel(int delta, POINT cursor);

    // IPlaybackForRoomDlgRouting, IRoomPaneRouting.
    bool HandlePlayResult(PaneHandle pane, int result, int stopped) override;
    PaneHandle GetPaneHandle() const override { return static_cast<PaneHandle>(m_source.Value()); }

    HWND MagnifierPane();
    float GetZoom() const { return m_fZoom; }

    CVideowindowctrl1 m_VideoCtrl;
    char m_szDeviceId[33] = {};
    int m_nChannel = 0;
    HWND m_source;
    bool m_bHasRegion = false;
    RECT m_region = {0, 0, 0, 0};
    float m_fZoom = 2.0f;
    int m_nWidth = 0;
    int m_nHeight = 0;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnTimer(UINT_PTR nIDEvent);

private:
    void PostZoom(int code, int on, HWND window, const RECT* rect, const char* deviceId, int channel);
    POINT CentreFromCursor(POINT cursor) const;

    // The zoom-on that waits for the zoom-off of another channel to pass.
    struct tagPendingZoom
    {
        char deviceId[33] = {};
        int channel = 0;
        HWND source;
        RECT rect = {0, 0, 0, 0};
    };
    bool m_bPending = false;
    tagPendingZoom m_pending;
};
