#pragma once

// CMagnifierRoomDlg: what the two magnifier pop-ups of the playback side
// share (the remote playback's and the player's): one video pane filling the
// pop-up, the pop-up placed centred on a point of the source pane at the
// zoom times the region's size, the mouse dragging the region inside the
// source pane and the wheel sizing the pop-up from two to four times the
// region. How the region reaches the picture is the pop-up's own.

#include "platform/win/Dialog.h"
#include "toolkit/Videowindowctrl1.h"

class CMagnifierRoomDlg : public CDialog
{
public:
    void PlaceRoom(HWND source, int x, int y);
    void OnPaneMouseMove();
    // One wheel turn at a screen point (only while shown).
    void StepWheel(int delta, POINT cursor);
    HWND MagnifierPane();

    CVideowindowctrl1 m_VideoCtrl;
    HWND m_source;
    bool m_bHasRegion = false;
    RECT m_region = {0, 0, 0, 0};
    float m_fZoom = 2.0f;
    int m_nWidth = 0;
    int m_nHeight = 0;

protected:
    explicit CMagnifierRoomDlg(UINT templateId);

    DECLARE_MESSAGE_MAP()
    void OnOK() override {}
    void OnCancel() override {}
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }

    // The pane of one window filling the client, its events to this pop-up.
    void CreatePane(UINT id);
    // The region around the dragged centre (source client pixels).
    virtual void FollowRegion(const RECT& region) = 0;
    virtual void OnPaneRightClick() = 0;
    // After the pop-up moved or resized.
    virtual void OnRoomPlaced() {}

private:
    POINT CentreFromCursor(POINT cursor) const;
};
