#pragma once

// CSkinSlider: the position bar of the playback, slice-analysis and PTZ
// windows. A track picture and a thumb picture whose magenta pixels are
// transparent; follows drags and clicks, shows the position in a tool tip and
// tells its parent the position only when the user lets go (or leaves), with
// one posted WM_USER+300: wParam the slider, lParam the position in the low
// word and 0 (released) or 1 (left the slider) in the high word. Receivers
// ignore an lParam above 0xFFFF. The range is 0 to 100 unless set.

#include "core/events/RoutingMessages.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Rgn.h"
#include "platform/win/Wnd.h"

#include <memory>

class CLoadBmp;
class CToolTipCtrl;

class CSkinSlider : public CWnd
{
public:
    CSkinSlider();
    ~CSkinSlider() override;

    // Copies the given pictures (none keeps that one); before creation, since
    // the thumb region is built then.
    void SetBitmaps(HBITMAP hNormal, HBITMAP hPressed, HBITMAP hHover, HBITMAP hDisabled, HBITMAP hTrack);
    // Ignored outside the range, at the current position, or while dragging.
    void SetPos(int nPos);
    // A range with nMin above nMax is ignored; the position is held inside it.
    void SetRange(int nMin, int nMax);
    int GetPos() const { return m_nPos; }
    // The skin loader's creator: the rectangle of the named control, the
    // track cut from the loader's Up picture and the thumb from section
    // "Slider". A thumb picture the cache lacks is reported and nothing is created.
    BOOL CreateSkinSlider(CLoadBmp* pLoader, LPCTSTR name, LPCTSTR section, LPCTSTR iniPath, UINT nID);
    // Creates the window of its own class: tool window, "StepLen", visible child.
    BOOL CreateSliderWindow(const RECT& rect, CWnd* pParent, UINT nID);

    // Left edge of the thumb for a position (integer maths as drawn).
    static POINT ThumbOrigin(int nPos, int nMin, int nMax, SIZE client, SIZE thumb);
    // Position for a mouse x taken as the thumb's left edge, clamped.
    static int PosFromPoint(int x, int nMin, int nMax, int clientWidth, int thumbWidth);

    int GetThumbState() const { return m_nThumbState; }
    // The tool tip's text, empty before the first move.
    CString GetTipText() const;
    const CRgn& GetThumbRegionShape() const { return m_thumbRegion; }

protected:
    DECLARE_MESSAGE_MAP()

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnEnable(BOOL bEnable);
    void OnMouseMove(UINT nFlags, CPoint point);
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);

private:
    void BuildThumbRegion();
    HBITMAP StatePicture() const;
    SIZE ThumbSize() const;
    CSize ClientSize() const;
    bool OnThumb(CPoint point) const;
    void PostPosition(WORD high);
    void SetTipText(int nPos);
    void RelayToolTip(UINT message, UINT nFlags, CPoint point);

    CBitmap m_track;
    CBitmap m_thumb[4];  // normal, pressed, hover, disabled
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nPos = 0;
    int m_nThumbState = 0;
    CRgn m_thumbRegion;
    BOOL m_bMouseInside = FALSE;
    BOOL m_bDragging = FALSE;
    BOOL m_bUpReported = FALSE;
    CPoint m_lastPoint;  // kept per slider
    std::unique_ptr<CToolTipCtrl> m_toolTip;
};
