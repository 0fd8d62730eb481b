/*
 * Shows a time bar of two rows, the whole day and the 60 minutes of the chosen hour, and turns
 * mouse input into messages to the parent. The state is in m_Model: setters and mouse handlers
 * hand their input to it, and most repaint only when it reports a change. OnPaint draws everything
 * from the model, so nothing drawn has to be remembered. On release the model decides whether a
 * time or a range was chosen.
 */
#include "playback/HMTimeSectionDlg.h"

#include "core/base/TextDraw.h"
#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "platform/win/Clock.h"
#include "platform/win/Cursor.h"
#include "platform/win/Dc.h"
#include "platform/win/ResourceTable.h"

#include <algorithm>

using namespace hmtime;

namespace {

constexpr COLORREF kBack = RGB(27, 27, 27);
constexpr COLORREF kGrid = RGB(116, 116, 116);
constexpr COLORREF kHandle = RGB(255, 0, 0);
constexpr COLORREF kDragLine = RGB(105, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr RECT kTimeTextBox = {554, 70, 680, 88};

// Shared by the rows and the legend, so their colours agree. Class 1, "normal" in the legend,
// takes the default green.
COLORREF ClassColour(int cls)
{
    switch (cls) {
    case 2:
        return RGB(0, 0, 0);
    case 4:
        return RGB(255, 255, 0);
    case 5:
        return RGB(181, 74, 175);
    default:
        return RGB(0, 255, 0);
    }
}

const kavo::res::DialogEntry kTemplate = {
    CHMTimeSectionDlg::IDD, WS_CHILD | WS_VISIBLE | DS_CONTROL, 0, 0, 0, 470, 148, L"", 0, L"", 0, 0, 0, 0, L"",
    nullptr, 0};

} // namespace

BEGIN_MESSAGE_MAP(CHMTimeSectionDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CHMTimeSectionDlg::CHMTimeSectionDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    m_BackBrush.CreateSolidBrush(kBack);
}

CHMTimeSectionDlg::~CHMTimeSectionDlg()
{
    // Done here because the members, m_Model and the brush among them, are gone by the time the
    // base destructor runs.
    DestroyWindow();
}

BOOL CHMTimeSectionDlg::Create(CWnd* pParentWnd)
{
    return CreateIndirect(&kTemplate, pParentWnd);
}

void CHMTimeSectionDlg::SetWidths(int width)
{
    m_Model.m_nHourWidth = m_Model.m_nMinuteWidth = width;
    if (GetSafeHwnd())
        Invalidate();
}

void CHMTimeSectionDlg::SetHour(int hour, int minute)
{
    // The model call stands first in the test, so the hour is taken in even before the window
    // exists; only the repaint needs a window.
    if (m_Model.SetHour(hour, minute) && GetSafeHwnd())
        Invalidate();
}

void CHMTimeSectionDlg::SetMinute(int minute, int second)
{
    if (m_Model.SetMinute(minute, second) && GetSafeHwnd())
        Invalidate();
}

void CHMTimeSectionDlg::SetRecordMap(int size, const BYTE* bytes)
{
    if (m_Model.SetRecordMap(size, bytes) && GetSafeHwnd())
        Invalidate();
}

BOOL CHMTimeSectionDlg::OnEraseBkgnd(CDC*)
{
    // Claims the background as erased, because OnPaint fills the whole client area itself; erasing
    // first would flicker.
    return TRUE;
}

HBRUSH CHMTimeSectionDlg::OnCtlColor(CDC*, CWnd*, UINT)
{
    return static_cast<HBRUSH>(m_BackBrush);
}

void CHMTimeSectionDlg::DrawRow(CDC& dc, bool hourRow)
{
    const int width = hourRow ? m_Model.m_nHourWidth : m_Model.m_nMinuteWidth;
    if (width <= 0)
        return;
    const int top = hourRow ? kHourRowTop : kMinuteRowTop;
    const int bottom = hourRow ? kHourRowBottom : kMinuteRowBottom;
    // The day map counts minutes from midnight, so with hour 13 the minute row covers 780 to 839.
    const int first = hourRow ? 0 : m_Model.m_nHour * 60;
    const int count = hourRow ? kDayMinutes : 60;
    // Drawn first, so that the grid and the handle lie over the coloured sections.
    for (const Section& s : RowSections(m_Model.m_DayMap, first, count, width, hourRow))
        dc.FillSolidRect(s.left, top, s.right - s.left, bottom - top, ClassColour(s.cls));

    CPen grid;
    grid.CreatePen(PS_SOLID, 1, kGrid);
    CPen* old = dc.SelectObject(&grid);
    dc.MoveTo(kRowLeft, top);
    dc.LineTo(width, top);
    dc.MoveTo(kRowLeft, bottom);
    dc.LineTo(width, bottom);
    const int marks = hourRow ? 24 : 60;
    // The closing mark is included: 25 lines for the hours and 61 for the minutes, with 13 numbers
    // on either row.
    for (int i = 0; i <= marks; ++i) {
        const int x = hourRow ? HourScaleX(width, i) : MinuteScaleX(width, i);
        const bool numbered = hourRow ? i % 2 == 0 : i % 5 == 0;
        dc.MoveTo(x, top);
        dc.LineTo(x, top - (numbered ? 6 : 2));
        dc.MoveTo(x, top);
        dc.LineTo(x, bottom);
        if (numbered) {
            // The last number stands at the bar's right end: it is drawn
            // inside the bar rather than cut by its edge.
            CString number;
            number.Format(L"%d", i);
            // In a bar 700 wide, a number 14 wide starts at 685 at the latest: a mark at 700 gives
            // 685, not 693.
            DrawTextOut(&dc, i, std::min(x - 7, width - dc.GetTextExtent(number).cx - 1), top - 16);
        }
    }
    // The old pen goes back before grid is destroyed, since a pen still selected in a device
    // context cannot be deleted.
    dc.SelectObject(old);

    const int handleX = hourRow ? m_Model.m_nHourHandleX : m_Model.m_nMinuteHandleX;
    dc.FillSolidRect(handleX - 2, top, 4, bottom - top, kHandle);
    const bool dragging = hourRow ? m_Model.m_bDragHour : m_Model.m_bDragMinute;
    const int anchorX = hourRow ? m_Model.m_nAnchorHourX : m_Model.m_nAnchorMinuteX;
    // Drawn only to the right of the anchor, and the test keeps the width positive: anchor 100 and
    // handle 150 give a line from 98 to 150.
    if (dragging && handleX > anchorX - 2)
        dc.FillSolidRect(anchorX - 2, bottom + 2, handleX - anchorX + 2, 2, kDragLine);
}

void CHMTimeSectionDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kBack);
    CFont* oldFont = nullptr;
    // Without a context the default font stays, and oldFont, still null, skips the restore at the
    // end.
    if (CCommonData* context = CCommonData::PeekInstance())
        oldFont = dc.SelectObject(&context->m_font10x8);

    CString time;
    time.Format(L"%dh%dm%ds", m_Model.m_nHour, m_Model.m_nMinute, m_Model.m_nSecond);
    DrawTextInRect(&dc, time, kTimeTextBox, kWhite, kBack, TRUE);
    DrawTextInRect(&dc, LangText(L"Minute"), CRect(1, 15, 50, 30), kWhite, kBack, TRUE);
    DrawTextInRect(&dc, LangText(L"Hour"), CRect(1, 50, 50, 65), kWhite, kBack, TRUE);
    const int b = client.bottom;
    const struct { const wchar_t* text; int left; int cls; } legends[] = {
        {L"Detect", 40, 4}, {L"External", 190, 5}, {L"normal", 340, 1}};
    for (const auto& legend : legends) {
        DrawTextInRect(&dc, LangText(legend.text), CRect(legend.left, b - 18, legend.left + 68, b), kWhite, kBack,
                       TRUE);
        dc.FillSolidRect(legend.left + 70, b - 15, 10, 10, ClassColour(legend.cls));
    }
    DrawRow(dc, false);
    DrawRow(dc, true);
    if (oldFont)
        dc.SelectObject(oldFont);
}

void CHMTimeSectionDlg::OnLButtonDown(UINT, CPoint point)
{
    if (m_Model.Press(point.x, point.y, GetTickCount()))
        Invalidate();
    // Capture keeps the moves and the release coming here when a drag leaves the window;
    // OnLButtonUp gives it back.
    SetCapture();
}

void CHMTimeSectionDlg::OnMouseMove(UINT, CPoint point)
{
    // Repeated on each move, because Windows sets the class cursor again as the pointer moves.
    if (m_Model.InHourRow(point.x, point.y) || m_Model.InMinuteHit(point.x, point.y))
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    // Only x is passed, so a drag goes on when the pointer slips above or below its row.
    if (m_Model.Move(point.x, GetTickCount()))
        Invalidate();
}

void CHMTimeSectionDlg::OnLButtonUp(UINT, CPoint point)
{
    const BarMessage message = m_Model.Release(point.x, point.y, GetTickCount());
    // Capture is given up before the parent is told, as its handler runs inside SendMessage.
    ReleaseCapture();
    Invalidate();
    CWnd* owner = GetParent();
    if (!owner || message == BarMessage::None)
        return;
    // The message carries no time. SendMessage returns only after the parent has handled it, so
    // the model still stands as the release left it unless the parent changes it.
    owner->SendMessage(message == BarMessage::Range ? WM_KAVO_TIMEBAR_RANGE : WM_KAVO_TIMEBAR_PICK, 0, 0);
}
