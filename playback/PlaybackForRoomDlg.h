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
#include "playback/MagnifierRoomDlg.h"
#include "res/resource.h"

class CPlaybackForRoomDlg : public CMagnifierRoomDlg, public IPlaybackForRoomDlgRouting, public IRoomPaneRouting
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

    // IPlaybackForRoomDlgRouting, IRoomPaneRouting.
    bool HandlePlayResult(PaneHandle pane, int result, int stopped) override;
    PaneHandle GetPaneHandle() const override { return static_cast<PaneHandle>(m_source.Value()); }

    float GetZoom() const { return m_fZoom; }

    char m_szDeviceId[33] = {};
    int m_nChannel = 0;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnTimer(UINT_PTR nIDEvent);
    void FollowRegion(const RECT& region) override;
    void OnPaneRightClick() override;
    void OnRoomPlaced() override;

private:
    void PostZoom(int code, int on, HWND window, const RECT* rect, const char* deviceId, int channel);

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
