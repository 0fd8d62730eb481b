#include "toolkit/ProcessHeaderCtrl.h"

#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/SysMetrics.h"

CProcessHeaderCtrl::CProcessHeaderCtrl()
    : m_clrHeadBk(::GetSysColor(COLOR_GRAYTEXT)), m_clrHeadText(::GetSysColor(COLOR_BTNTEXT))
{
}

CProcessHeaderCtrl::~CProcessHeaderCtrl() = default;

void CProcessHeaderCtrl::MakeOwnerDraw()
{
    for (int i = 0; i < GetItemCount(); ++i)
    {
        HDITEM item{};
        item.mask = HDI_FORMAT;
        if (!GetItem(i, &item))
            continue;
        item.fmt |= HDF_OWNERDRAW;
        SetItem(i, &item);
    }
    Invalidate();
}

void CProcessHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = lpDrawItemStruct ? CDC::FromHandle(lpDrawItemStruct->hDC) : nullptr;
    if (!pDC)
        return;
    CRect rect(lpDrawItemStruct->rcItem);
    pDC->FillSolidRect(&rect, m_clrHeadBk);
    CBrush frame(RGB(0x50, 0x50, 0x50));
    pDC->FrameRect(&rect, &frame);

    wchar_t text[256] = {};
    HDITEM item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 255;
    GetItem(static_cast<int>(lpDrawItemStruct->itemID), &item);
    const COLORREF oldColor = pDC->SetTextColor(m_clrHeadText);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColor);
}
