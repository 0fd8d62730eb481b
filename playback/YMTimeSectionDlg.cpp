/*
 * Paints a one-month calendar as a child dialog and passes mouse and button input to m_Model,
 * which holds the shown month, the selection and the committed date. Handlers change the model
 * first and then invalidate, and OnPaint redraws everything from the model. An accepted double
 * click is also reported to the parent window. Dates can be set or read before the window exists,
 * since repainting is skipped without a handle.
 */
#include "playback/YMTimeSectionDlg.h"

#include "core/base/TextDraw.h"
#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "platform/win/Cursor.h"
#include "platform/win/Dc.h"
#include "platform/win/ResourceTable.h"
#include "platform/win/Time.h"
#include "toolkit/SkinTables.h"

using namespace ymtime;

namespace {

constexpr int kPrevRow = 23;
constexpr int kNextRow = 22;
constexpr int kBackgroundImage = 6;
constexpr COLORREF kText = RGB(150, 150, 150);
constexpr COLORREF kCell = RGB(30, 30, 30);
constexpr COLORREF kHeader = RGB(180, 172, 167);
// The grid's grey would all but vanish on the light header band and on the
// white behind the year and month: those are written in the dark of the day
// cells.
constexpr COLORREF kDarkText = RGB(30, 30, 30);
constexpr COLORREF kSelection = RGB(1, 54, 160);
constexpr COLORREF kToday = RGB(214, 22, 192);
constexpr COLORREF kCommitted = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The box is split at y 74 into two halves of 22 pixels, year above month.
constexpr RECT kYearMonthBox = {2, 52, 34, 96};

// Read afresh for each paint and press, so the mark for today follows the clock at the next
// repaint past midnight. Months count from 1, as the grid code expects.
Date Today()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay};
}

// The template is built in code, so Create needs no dialog resource. The size is in dialog units,
// not pixels.
const kavo::res::DialogEntry kTemplate = {
    CYMTimeSectionDlg::IDD, WS_CHILD | WS_VISIBLE | DS_CONTROL, 0, 0, 0, 166, 96, L"", 0, L"", 0, 0, 0, 0, L"",
    nullptr, 0};

} // namespace

BEGIN_MESSAGE_MAP(CYMTimeSectionDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_COMMAND(1020, &CYMTimeSectionDlg::OnPrevMonth)
    ON_COMMAND(1021, &CYMTimeSectionDlg::OnNextMonth)
END_MESSAGE_MAP()

CYMTimeSectionDlg::CYMTimeSectionDlg(CWnd* pParent) : CDialog(IDD, pParent), m_Model(Today()) {}

CYMTimeSectionDlg::~CYMTimeSectionDlg()
{
    DestroyWindow();
}

BOOL CYMTimeSectionDlg::Create(CWnd* pParentWnd)
{
    return CreateIndirect(&kTemplate, pParentWnd);
}

BOOL CYMTimeSectionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CClientDC dc(this);
    CreateSkinButtonFromTable(kPrevRow, this, &dc, &m_PrevButton, L"", 0);
    CreateSkinButtonFromTable(kNextRow, this, &dc, &m_NextButton, L"", 0);
    return TRUE;
}

// Writes through all three pointers unchecked, so none may be null. The order is year, month, day,
// the reverse of SetDate.
int CYMTimeSectionDlg::GetDate(int* year, int* month, int* day)
{
    const Date d = m_Model.GetDate();
    *year = d.year;
    *month = d.month;
    *day = d.day;
    if (GetSafeHwnd())
        Invalidate();
    return 1;
}

void CYMTimeSectionDlg::SetDate(int day, int month, int year)
{
    m_Model.SetDate(day, month, year);
    if (GetSafeHwnd())
        Invalidate();
}

BOOL CYMTimeSectionDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CYMTimeSectionDlg::DrawDay(CDC& dc, int day, COLORREF fill, COLORREF text)
{
    // The weekday of the month's first day shifts the cell, so the same day number lands elsewhere
    // in another month.
    const Cell c = DayCell(day, FirstWeekday(m_Model.m_nShownYear, m_Model.m_nShownMonth));
    const CRect cell(c.left, c.top, c.right, c.bottom);
    dc.FillSolidRect(&cell, fill);
    CString number;
    number.Format(L"%d", day);
    DrawTextInRect(&dc, number, cell, text, fill, TRUE);
}

void CYMTimeSectionDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (HBITMAP background = GetSkinImage(kBackgroundImage))
        BlitBitmap(background, client, &dc);
    else
        dc.FillSolidRect(&client, kCell);
    CFont* oldFont = nullptr;
    if (CCommonData* context = CCommonData::PeekInstance())
        oldFont = dc.SelectObject(&context->m_font12x5);

    const int year = m_Model.m_nShownYear;
    const int month = m_Model.m_nShownMonth;
    CString text;
    text.Format(L"%d", year);
    DrawTextInRect(&dc, text, CRect(2, 52, 34, 74), kDarkText, kWhite, TRUE);
    text.Format(L"%d", month);
    DrawTextInRect(&dc, text, CRect(2, 74, 34, kYearMonthBox.bottom), kDarkText, kWhite, TRUE);

    // Outside these limits no day cells are drawn, but the year, month and weekday headers still
    // are.
    if (year >= 1900 && month >= 1 && month <= 12) {
        for (int day = 1; day <= DaysInMonth(year, month); ++day)
            DrawDay(dc, day, kCell, kText);
        // Each DrawDay fills its whole cell, so the last call for a day wins: today, then the
        // committed day, then the selection. If today is also selected, it ends up in the
        // selection colours.
        const Date today = Today();
        if (today.year == year && today.month == month)
            DrawDay(dc, today.day, kCell, kToday);
        if (m_Model.CommittedShown())
            DrawDay(dc, m_Model.m_Committed.day, kCell, kCommitted);
        if (m_Model.SelectionShown())
            DrawDay(dc, m_Model.m_nSelectedDay, kSelection, kText);
    }
    static const wchar_t* const kWeekdays[7] = {L"Seven", L"One", L"Two", L"Three", L"Four", L"Five", L"Six"};
    for (int c = 0; c < kColumns; ++c) {
        // Columns advance by the pitch but are only kCellWidth wide, using the same left edge as
        // the grid's hit area.
        const CRect header(kGridLeft + c * kColumnPitch, 3, kGridLeft + c * kColumnPitch + kCellWidth, 3 + kCellHeight);
        dc.FillSolidRect(&header, kHeader);
        DrawTextInRect(&dc, LangText(kWeekdays[c]), header, kDarkText, kHeader, TRUE);
    }
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, kText);
    CBrush cell;
    cell.CreateSolidBrush(kCell);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&cell);
    dc.Ellipse(227, 132, 243, 146);
    // The old brush and pen go back before the local ones are destroyed, because GDI objects must
    // not be deleted while selected into a device context.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    // Null when no context existed and the font was never changed.
    if (oldFont)
        dc.SelectObject(oldFont);
}

void CYMTimeSectionDlg::OnLButtonDown(UINT, CPoint point)
{
    // Left and top belong to the grid, right and bottom do not. The test governs only the cursor;
    // the model receives presses at any point.
    if (point.x >= kGridLeft && point.x < kGridRight && point.y >= kGridTop && point.y < kGridBottom)
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    if (m_Model.Press(point.x, point.y, Today()) != CYMTimeSectionModel::Click::None)
        Invalidate();
}

void CYMTimeSectionDlg::OnLButtonDblClk(UINT, CPoint point)
{
    // Windows delivers an ordinary button press before the double click, so OnLButtonDown has
    // already handled the first press.
    if (!m_Model.DoubleClick(point.x, point.y))
        return;
    Invalidate();
    if (CWnd* owner = GetParent())
        owner->SendMessage(WM_KAVO_MONTHGRID_COMMIT, 0, 0);
}

void CYMTimeSectionDlg::OnPrevMonth()
{
    // The model returns false when it did not change the month, and then no repaint is needed.
    if (m_Model.PrevMonth())
        Invalidate();
}

void CYMTimeSectionDlg::OnNextMonth()
{
    if (m_Model.NextMonth())
        Invalidate();
}
