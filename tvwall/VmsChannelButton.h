#pragma once

// CVmsChannelButton: the button of one TV-wall screen, an owner-drawn child
// showing the screen's name with a tool tip. The creator writes the wall key
// and the screen key after Create; the parent places, shows and enables it.
// A click toggles the selection; presses and releases go to the parent as
// WM_USER+540 (left down), 541 (right down) and 542 (left up), wParam the
// wall key, lParam the screen key. Interface thread only.

#include "platform/win/Button.h"
#include "platform/win/ImageList.h"

#include <memory>

class CToolTipCtrl;

inline constexpr UINT WM_VMS_SCREEN_DOWN = WM_USER + 540;
inline constexpr UINT WM_VMS_SCREEN_RIGHT_DOWN = WM_USER + 541;
inline constexpr UINT WM_VMS_SCREEN_UP = WM_USER + 542;

class CVmsChannelButton : public CButton
{
public:
    CVmsChannelButton();
    ~CVmsChannelButton() override;

    void SetToolTip(const CString& text);
    CString GetToolTip() const;
    void SetSelected(bool selected);
    bool IsSelected() const { return m_bSelected; }
    void SetLinkIndex(int index);
    // Takes a shown tip down (the button is hidden or left).
    void HideToolTip();
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Set while some button of the process shows its hover highlight.
    static bool IsHoverHighlightShown();

    int m_nWallKey = -1;
    int m_nScreenKey = -1;
    bool m_bPressed = false;
    bool m_bHover = false;
    bool m_bSelected = false;
    int m_nLinkIndex = -1;
    bool m_bShowLink = false;

protected:
    DECLARE_MESSAGE_MAP()
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnTimer(UINT_PTR nIDEvent);
    BOOL OnEraseBkgnd(CDC* pDC);

private:
    void NotifyParent(UINT message);
    void InvalidateParentArea(BOOL erase);

    std::unique_ptr<CToolTipCtrl> m_toolTip;
    CImageList m_Icons;
};
