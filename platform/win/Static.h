#pragma once

// CStatic: the static control ("Static"): a text with the SS_ alignment, an
// icon, a bitmap, a filled or framed rectangle, or owner draw (DrawItem
// through WM_DRAWITEM reflected from the parent). Its colours come from the
// parent's WM_CTLCOLORSTATIC answer, as on Windows. Only SS_NOTIFY statics
// take the mouse (STN_CLICKED, STN_DBLCLK); others let it through to the
// window under them.

#include "platform/win/Resource.h"
#include "platform/win/Wnd.h"

inline constexpr UINT STM_SETICON = 0x0170;
inline constexpr UINT STM_GETICON = 0x0171;
inline constexpr UINT STM_SETIMAGE = 0x0172;
inline constexpr UINT STM_GETIMAGE = 0x0173;

class CStatic : public CWnd
{
    DECLARE_DYNAMIC(CStatic)

public:
    CStatic() = default;
    ~CStatic() override;

    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);

    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;

    // Owner draw (SS_OWNERDRAW): paints the whole control.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
