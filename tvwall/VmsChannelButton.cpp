#include "tvwall/VmsChannelButton.h"

#include "platform/win/Dc.h"
#include "platform/win/ToolTipCtrl.h"
#include "platform/win/WinGdi.h"

namespace {

constexpr COLORREF kFace = RGB(46, 52, 64);
constexpr COLORREF kSelectedFace = RGB(40, 100, 170);
constexpr COLORREF kText = RGB(255, 255, 255);

} // namespace

CVmsChannelButton::CVmsChannelButton() = default;

CVmsChannelButton::~CVmsChannelButton()
{
    DestroyWindow();
}

void CVmsChannelButton::SetToolTip(const CString& text)
{
    if (m_toolTip) {
        m_toolTip->UpdateTipText(text, this);
        return;
    }
    auto toolTip = std::make_unique<CToolTipCtrl>();
    if (!GetSafeHwnd() || !toolTip->Create(this))
        return;
    toolTip->AddTool(this, text);
    toolTip->Activate(TRUE);
    m_toolTip = std::move(toolTip);
}

CString CVmsChannelButton::GetToolTip() const
{
    CString text;
    if (m_toolTip)
        m_toolTip->GetText(text, const_cast<CVmsChannelButton*>(this));
    return text;
}

void CVmsChannelButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rect(lpDrawItemStruct->rcItem);
    pDC->FillSolidRect(&rect, m_bSelected ? kSelectedFace : kFace);
    CString name;
    GetWindowText(name);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(kText);
    pDC->DrawText(name, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
