#pragma once

// CLocalFileForRoomDlg: the magnifier of a file on the player. The local
// recordings page (its "Multi" mode) and the remote playback window (for a
// pane that plays a centre file) open it with a rectangle drawn on a pane;
// the player draws that region of the port's picture, enlarged, into the
// magnifier's own pane (CKavoMPlayer::SetWndRect). The mouse drags the
// region inside the pane, the wheel sizes the magnifier from two to four
// times the region.

#include "playback/MagnifierRoomDlg.h"
#include "res/resource.h"

class CKavoMPlayer;

class CLocalFileForRoomDlg : public CMagnifierRoomDlg
{
public:
    enum { IDD = IDD_LOCAL_FILE_FOR_ROOM };
    static constexpr UINT_PTR kTimerOpen = 1;
    static constexpr UINT kOpenWait = 10;

    CLocalFileForRoomDlg();
    ~CLocalFileForRoomDlg() override;
    BOOL CreateHidden(CWnd* pParent);

    // The region (left, top, right, bottom; source client pixels) of the
    // port's picture in the source pane, centred on the screen point (x, y).
    void ShowZoom(int port, int width, int height, HWND source, int x, int y, int left, int top, int right,
                  int bottom);
    void SetZoomRect(int port, const RECT& region, BOOL flag, HWND source);
    // Ends the region display of the current port.
    void RestoreZoomRect();
    void HideZoom();

    // The player; the module's instance unless a test gives its own.
    CKavoMPlayer* m_pPlayer = nullptr;
    int m_nPort = -1;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnTimer(UINT_PTR nIDEvent);
    void FollowRegion(const RECT& region) override;
    void OnPaneRightClick() override;

private:
    CKavoMPlayer* Player() const;
    void Open(int port, int width, int height, HWND source, int x, int y, const RECT& region, BOOL flag);

    // What an opening for another port does once the old display has ended.
    struct tagPendingOpen
    {
        int port = -1;
        int width = 0;
        int height = 0;
        HWND source;
        int x = 0;
        int y = 0;
        RECT region = {0, 0, 0, 0};
    };
    bool m_bPending = false;
    tagPendingOpen m_pending;
};
