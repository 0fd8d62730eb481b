/*
 * Paints header items itself, in two steps: MakeOwnerDraw flags the existing items as owner-drawn,
 * after which the system asks DrawItem to paint each one. The colours are read once, at
 * construction, and used for every item.
 */
#include "alarm/centre/AlarmInfoHeaderCtrl.h"

#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/SysMetrics.h"

namespace {

constexpr COLORREF kFrame = RGB(80, 80, 80);
constexpr int kTextLimit = 256;

} // namespace

CAlarmInfoHeaderCtrl::CAlarmInfoHeaderCtrl()
    : m_background(::GetSysColor(COLOR_GRAYTEXT)), m_textColour(::GetSysColor(COLOR_BTNTEXT))
{
}

// Call it after the columns are inserted, since later ones lack the flag. The format is read first
// so that adding the flag keeps each item's alignment.
void CAlarmInfoHeaderCtrl::MakeOwnerDraw()
{
    for (int i = 0; i < GetItemCount(); ++i) {
        HDITEM item{};
        item.mask = HDI_FORMAT;
        if (!GetItem(i, &item))
            continue;
        item.fmt |= HDF_OWNERDRAW;
        SetItem(i, &item);
    }
    Invalidate();
}

void CAlarmInfoHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = lpDrawItemStruct ? CDC::FromHandle(lpDrawItemStruct->hDC) : nullptr;
    if (!pDC)
        return;
    CRect rect(lpDrawItemStruct->rcItem);
    pDC->FillSolidRect(&rect, m_background);
    CBrush frame(kFrame);
    pDC->FrameRect(&rect, &frame);
    // Zeroed, so a failed GetItem draws an empty caption.
    wchar_t text[kTextLimit + 1] = {};
    HDITEM item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = kTextLimit;
    GetItem(static_cast<int>(lpDrawItemStruct->itemID), &item);
    const COLORREF oldColour = pDC->SetTextColor(m_textColour);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColour);
}
