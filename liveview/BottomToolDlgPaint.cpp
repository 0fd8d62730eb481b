/*
 * Paints the bar in full screen and turns clicks on its status cluster into commands. OnPaint
 * draws the skin, the CPU and network meters, the clock and the count of unhandled alarms, then
 * shows one of two lamp controls to match that count. Outside full screen it hides the bar's
 * buttons and draws nothing. The rectangles below serve both painting and hit testing, so moving
 * one moves its click area too.
 */
#include "liveview/BottomToolDlg.h"

#include "core/base/TextDraw.h"
#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "liveview/BottomToolRules.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/win/Clock.h"
#include "platform/win/Time.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "res/resource.h"

namespace {

// A COLORREF keeps blue in its high byte: 0xE6D405 is red 0x05, green 0xD4, blue 0xE6.
constexpr COLORREF kMeterColour = 0xE6D405;
constexpr COLORREF kMeterOffColour = 0x7E7E7E;
constexpr COLORREF kCountColour = 0xA0F6;
constexpr COLORREF kNoCountColour = 0x5F5F5F;

// The bar's own status cluster in full screen.
const RECT kLampRect = {569, 51, 592, 78};
const RECT kCountRect = {592, 51, 644, 79};
const RECT kClockRect = {644, 51, 794, 79};
const RECT kAlarmHot = {569, 51, 644, 79};
const POINT kCpuOrigin = {810, 53};
const POINT kNetOrigin = {810, 66};

} // namespace

// The alarm window may not have been created, which counts as no unhandled alarms.
int CBottomToolDlg::GetUnhandledAlarmCount() const
{
    const auto* alarm = dynamic_cast<const IAlarmCentreRole*>(m_pAlarm.get());
    return alarm ? alarm->GetUnhandledCount() : 0;
}

// Draws the local time when isClock is set, and count is then ignored; otherwise draws the count,
// or empty text when it is below 1.
void CBottomToolDlg::PaintClock(int count, CDC* pDC, const RECT& rect, bool isClock)
{
    CFont font;
    font.CreateFont(20, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, L"MS Shell Dlg");
    CFont* old = pDC->SelectObject(&font);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    if (isClock) {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        const CString text = ClockText(now).c_str();
        // The date and time are read whole: where the face's font draws them
        // wider than the place (the rectangle less its 1-pixel margins and a
        // pixel of air at each end), a smaller height of the same face is taken.
        const int room = rect.right - rect.left - 4;
        // For kClockRect, 150 pixels wide, room is 146. The height falls from 19 by one until the
        // text fits, and stops at 10 even if it is still too wide.
        for (int height = 19; height >= 10 && pDC->GetTextExtent(text).cx > room; --height) {
            // A font still selected into a device context must not be deleted, so the old one goes
            // back in first.
            pDC->SelectObject(old);
            font.DeleteObject();
            font.CreateFont(height, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, L"MS Shell Dlg");
            pDC->SelectObject(&font);
        }
        DrawTextInRect(pDC, text, rect, kMeterColour, pDC->GetBkColor(), TRUE);
    } else if (count >= 1) {
        DrawTextInRect(pDC, std::to_wstring(count).c_str(), rect, kCountColour, pDC->GetBkColor(), FALSE);
    } else {
        DrawTextInRect(pDC, L"", rect, kNoCountColour, pDC->GetBkColor(), FALSE);
    }
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(old);
}

void CBottomToolDlg::PaintMeters(CDC* pDC, POINT cpu, POINT net, double netUsage, const std::vector<int>& cpuLoads)
{
    CFont font;
    font.CreateFont(11, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"MS Shell Dlg");
    CFont* old = pDC->SelectObject(&font);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldText = pDC->SetTextColor(0xFFFFFF);
    auto label = [pDC](LPCTSTR text, int x, int y, int width) {
        CRect cell(x, y, x + width, y + 11);
        pDC->DrawText(text, &cell, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    };
    label(L"CPU", cpu.x, cpu.y, 22);
    label(L":", cpu.x + 23, cpu.y, 3);
    label(LangText(L"NET"), net.x, net.y, 22);
    label(L":", net.x + 23, net.y, 3);

    const int lit = LitNetCells(netUsage);
    // Nine cells, 5 pixels wide and 8 apart: with net.x at 810 the first starts at 839 and the
    // last at 903. The first lit ones take the bright colour.
    for (int cell = 0; cell < 9; ++cell) {
        const int x = net.x + 29 + 8 * cell;
        pDC->FillSolidRect(x, net.y, 5, 11, cell < lit ? kMeterColour : kMeterOffColour);
    }

    const std::vector<POINT> points = CpuGraphPoints(cpuLoads, cpu.x, cpu.y);
    if (!points.empty()) {
        CPen pen(PS_SOLID, 1, kMeterColour);
        CPen* oldPen = pDC->SelectObject(&pen);
        pDC->Polyline(points.data(), static_cast<int>(points.size()));
        // The pen is deselected before it goes out of scope and is destroyed.
        pDC->SelectObject(oldPen);
    }
    pDC->SetTextColor(oldText);
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(old);
}

// Reports the background as erased, so Windows does not clear the bar before OnPaint covers it,
// which would flicker.
BOOL CBottomToolDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CBottomToolDlg::OnPaint()
{
    // Built before the full screen test because it validates the update region; without it Windows
    // would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!m_bFullScreen) {
        ShowBarButtons(false);
        return;
    }
    ShowBarButtons(true);
    m_Skin.PaintBackground(&dc);
    CCommonData* context = CCommonData::PeekInstance();
    IDorvan* module = context ? context->m_dorvan : nullptr;
    IBottomToolApp* app = BottomToolApp();
    PaintMeters(&dc, kCpuOrigin, kNetOrigin, module ? module->GetNetUsage() : 0.0,
                app ? app->GetCpuHistory() : std::vector<int>{});
    PaintClock(0, &dc, kClockRect, true);
    const int count = GetUnhandledAlarmCount();
    PaintClock(count, &dc, kCountRect, false);
    CWnd* on = GetDlgItem(IDC_BAR_LIGHT_ON);
    CWnd* off = GetDlgItem(IDC_BAR_LIGHT_OFF);
    // Exactly one lamp is chosen to show; the other is shrunk to nothing and hidden.
    CWnd* shown = count > 0 ? on : off;
    CWnd* hidden = count > 0 ? off : on;
    if (shown) {
        shown->MoveWindow(&kLampRect, FALSE);
        shown->ShowWindow(SW_SHOW);
    }
    if (hidden) {
        hidden->MoveWindow(0, 0, 0, 0, FALSE);
        hidden->ShowWindow(SW_HIDE);
    }
}

void CBottomToolDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // PtInRect leaves out the right edge, so x = 644 belongs to the clock and not to the alarm
    // area, which covers both lamp and count.
    if (m_bFullScreen && PtInRect(&kAlarmHot, point))
        OnAlarm();
    else if (m_bFullScreen && PtInRect(&kClockRect, point))
        OnLog();
    CDialog::OnLButtonDown(nFlags, point);
}
