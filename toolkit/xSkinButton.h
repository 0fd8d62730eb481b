#pragma once

// CxSkinButton: the push button of every skinned window. Owner drawn from four
// pictures (normal, hovered, pressed, disabled), with an optional caption and
// tool tip; otherwise an ordinary button (click notifications, enabling).
// Owners set the public members directly and repaint the button.

#include "platform/win/Button.h"
#include "platform/win/GdiObject.h"

#include <memory>
#include <mutex>

class CToolTipCtrl;

class CxSkinButton : public CButton
{
public:
    CxSkinButton();
    ~CxSkinButton() override;

    // Copies the given pictures (each may be none); without a disabled picture
    // of its own (none, or the normal one's pixels) the normal one greyed
    // serves for it. Does not repaint.
    void SetSkin(HBITMAP hNormal, HBITMAP hPressed, HBITMAP hHover, HBITMAP hDisabled);
    // Already translated; the tip shows at once.
    void SetToolTipText(const CString& text);
    // An empty text keeps the caption. Does not repaint.
    void SetText(const CString& text);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    BOOL m_bHighlight = FALSE;     // draw hovered though the mouse is elsewhere
    BYTE m_bDownOnPress = 1;       // 0: a pushed button keeps its normal look
    HCURSOR m_hCursor;             // shown over the button when set
    CString m_strCaption;
    int m_nTextAlign = 6;          // TA_CENTER
    BOOL m_bChecked = FALSE;       // the selected button of a group: always pressed
    BYTE m_bHover = 0;
    BYTE m_bPressed = 0;
    short m_nFocusInset = 0;
    COLORREF m_clrCaption;
    BOOL m_bBorder = FALSE;
    // The largest size (pixels) the caption is drawn in; 0: the default
    // font's. A row of buttons shares the size its widest caption needs.
    int m_nCaptionHeightCap = 0;

    // The picture drawn for the button's present state (none: button face).
    HBITMAP CurrentPicture() const;
    // The tool tip's text, empty without a tip.
    CString GetToolTipText() const;
    // The size (pixels) the caption is drawn in on the button as it is.
    int FittedCaptionHeight(CDC* pDC) const;

protected:
    DECLARE_MESSAGE_MAP()

    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnMouseLeave();
    void OnKillFocus(CWnd* pNewWnd);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    BOOL OnEraseBkgnd(CDC* pDC);

private:
    // A caption keeps this far from each side of the button.
    static constexpr int kCaptionMargin = 3;
    // The smallest size (pixels) a caption is made to fit in.
    static constexpr int kSmallestCaptionHeight = 8;

    bool IsPushed() const;
    // Selects into the surface a smaller size of the caption's font when the
    // caption is wider than the button allows, or than the cap; font holds
    // it while drawn. Returns the size chosen.
    int FitCaption(CDC* pDC, int width, CFont& font) const;
    // The caption of a button that cannot be pressed, drawn on its face.
    void DrawDisabledCaption(CDC* pDC, const CRect& rect, int x, int y) const;
    bool PointOnButton(CPoint point) const;
    void RelayToTip(UINT message, UINT nFlags, CPoint point);

    std::mutex m_skinLock;
    std::unique_ptr<CToolTipCtrl> m_toolTip;
    CBitmap m_normal;
    CBitmap m_pressed;
    CBitmap m_disabled;
    CBitmap m_hover;
    CPoint m_lastPoint;  // where the mouse was last seen, in client coordinates
};
