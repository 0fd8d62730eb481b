/*
 * Makes, places and paints the panel's skin and repaints its meters on a timer. A row number of
 * kPanelButtons links the parts: CreateSkinButtons cuts that row's faces for m_Buttons, and
 * ButtonPlace works out the rectangle for the same row from the panel's size. OnPaint draws the
 * background itself, because OnEraseBkgnd leaves it alone, and decides which alarm lamp shows. The
 * meters' timer draws nothing; it invalidates the cells that change and leaves the rest to
 * painting.
 */
#include "liveview/ManageDlg.h"

#include "core/language/InitLanguage.h"
#include "core/roles/LiveViewTargets.h"
#include "liveview/BottomToolDlg.h"
#include "liveview/MinimiseOffer.h"
#include "liveview/SideTabs.h"
#include "liveview/SplitLayouts.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/SkinImageCache.h"
#include "toolkit/SkinPaint.h"

#include <algorithm>
#include <array>

namespace {

// The order is that of the state index and of SetSkin's arguments: normal, down, over, disabled.
constexpr std::array<const wchar_t*, 4> kStateSuffixes = {L"_normal.bmp", L"_down.bmp", L"_over.bmp", L"_disable.bmp"};

// Builds the picture name for one button state: family "tab" in state 1 gives "tab_down.bmp".
CString StatePicture(const CString& family, int state)
{
    // A family named by its file is one picture for all four states.
    if (family.Right(4).CompareNoCase(L".bmp") == 0)
        return family;
    return family + kStateSuffixes[state];
}

// The layout picker, the split buttons by window count, full screen, the
// digital-zoom switch and close-all, left to right.
constexpr std::array<UINT, 16> kScreenRow = {
    IDC_SPLIT_FIRST_SCREEN, IDC_SPLIT_1, IDC_SPLIT_4, IDC_SPLIT_6, IDC_SPLIT_8, IDC_SPLIT_9,
    IDC_SPLIT_10, IDC_SPLIT_13, IDC_SPLIT_16, IDC_SPLIT_20, IDC_SPLIT_25, IDC_SPLIT_36,
    IDC_SPLIT_64, IDC_MANAGE_FULL_SCREEN, IDC_MANAGE_ZOOM_MODE, IDC_MANAGE_CLOSE_ALL};

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Where each button goes on a panel of that size with that side tab shown
// (the lamp place and the bottom row follow the status strip; the top and
// right rows the corners).
RECT ButtonPlace(int row, int width, int height, bool maximised, int sideTab)
{
    const tagPanelButton& button = kPanelButtons[row];
    const int w = Width(button.source);
    const int h = Height(button.source);
    auto at = [&](int x, int y) { return RECT{x, y, x + w, y + h}; };
    switch (button.command) {
    case IDC_MANAGE_MINIMIZE:
    case IDC_MANAGE_MAXIMIZE:
    case IDC_MANAGE_QUIT:
        // The row itself is the column here, so these three commands must be rows 0 to 2 of the
        // table. On a panel 1920 wide they start at x 1740, 1796 and 1852.
        return at(width - 180 + 56 * (row - 0), 6);
    case IDC_SIDE_CHANNEL_LIST:
    case IDC_SIDE_PTZ_CONTROL:
    case IDC_SIDE_MONITOR_PROJECT:
    case IDC_SIDE_SETTING:
    case IDC_SIDE_USER_DEFINED:
    case IDC_SIDE_DEV_RUNNING:
        // The tab's index is its distance from the first tab command, so the ids must follow one
        // another in tab order.
        return SideTabButtonRect(sideTab, static_cast<int>(button.command - kFirstSideTabCommand), width, height);
    case IDC_MANAGE_ALARM_CENTRE:
    case IDC_MANAGE_PLAYBACK:
    case IDC_MANAGE_MAP:
    case IDC_MANAGE_DEV_STATE:
    case IDC_MANAGE_TV_WALL:
        // The button's place in the source picture also spaces the row: a face cut at x 100 lands
        // at x 114.
        return at(14 + button.source.left, height - 62);
    case IDC_MANAGE_LIGHT_ON:
    case IDC_MANAGE_LIGHT_OFF:
        return maximised ? at(width - 237, height - 36) : at(787, 732);
    case ID_BAR_TASK_MENU:
        return at(14, 1);
    case ID_BAR_SYSTEM_MENU:
        return at(138, 1);
    case IDC_MANAGE_LAST_RELATE:
        // On another tab the button gets an empty rectangle; ShowPanelButtons hides it as well.
        return sideTab == SIDE_TAB_PICTURE ? SidePictureRect(width) : RECT{};
    default:
        break;
    }
    // The screen row above the grid, ending at the grid's right edge.
    const auto slot = std::find(kScreenRow.begin(), kScreenRow.end(), button.command);
    // The row starts at x 344 whatever the panel's width, 30 pixels a button: IDC_SPLIT_4, at
    // index 2, goes to x 404. A command missing from kScreenRow would get index 16 and land just
    // behind the last button.
    return at(344 + 30 * static_cast<int>(slot - kScreenRow.begin()), 7);
}

// The side tabs and the bottom row share faces: their captions tell them apart.
bool HasCaption(UINT command)
{
    // These are range tests, so the ids between the named ends must belong to the same groups.
    return (command >= IDC_SIDE_CHANNEL_LIST && command <= IDC_SIDE_DEV_RUNNING) ||
           (command >= IDC_MANAGE_ALARM_CENTRE && command <= IDC_MANAGE_TV_WALL) || command == ID_BAR_TASK_MENU ||
           command == ID_BAR_SYSTEM_MENU;
}

} // namespace

void CManageDlg::CreateSkinButtons()
{
    CClientDC dc(this);
    SkinImageCache& cache = SkinImageCache::Instance();
    for (int row = 0; row < kPanelButtonCount; ++row) {
        const tagPanelButton& source = kPanelButtons[row];
        CxSkinButton& button = m_Buttons[row];
        // The button is made with an empty rectangle; PlaceButtons gives it its place and size.
        button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{}, this, source.command);
        std::array<HBITMAP, 4> states{};
        for (int state = 0; state < 4; ++state)
            states[state] = CutBitmapRect(&dc, cache.Find(StatePicture(source.family, state)), source.source);
        button.SetSkin(states[0], states[1], states[2], states[3]);
        // The cut bitmaps are freed here, so a button must not rely on these handles after SetSkin
        // returns. A state that has no bitmap is passed over.
        for (HBITMAP state : states)
            if (state)
                ::DeleteObject(state);
        if (source.tooltip[0] != L'\0')
            button.SetToolTipText(LangText(source.tooltip));
        // The tooltip text doubles as the caption.
        if (HasCaption(source.command))
            button.SetText(LangText(source.tooltip));
        button.m_clrCaption = 0xFFFFFF;
    }
}

void CManageDlg::PlaceButtons(int width, int height)
{
    for (int row = 0; row < kPanelButtonCount; ++row) {
        // A button that has no window is skipped, so placing may run before all of them are made.
        if (!m_Buttons[row].GetSafeHwnd())
            continue;
        const RECT place = ButtonPlace(row, width, height, m_bMaximised != 0, m_nSideTab);
        m_Buttons[row].MoveWindow(place.left, place.top, Width(place), Height(place));
    }
}

void CManageDlg::ShowPanelButtons(bool show)
{
    for (CxSkinButton& button : m_Buttons) {
        // The alarm lamps take turns; painting decides which one shows.
        const UINT id = button.GetSafeHwnd() ? static_cast<UINT>(button.GetDlgCtrlID()) : 0;
        if (id == 0 || id == IDC_MANAGE_LIGHT_ON || id == IDC_MANAGE_LIGHT_OFF)
            continue;
        // The last-alarms picture belongs to its side tab alone.
        const bool shown = show && (id != IDC_MANAGE_LAST_RELATE || m_nSideTab == SIDE_TAB_PICTURE);
        // ShowWindow is called only on a real change. OnPaint comes through here each time, and a
        // paint that changes nothing should not touch the buttons.
        if ((button.IsWindowVisible() != FALSE) != shown)
            button.ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }
}

// Checks the split button for this count and unchecks the others, then passes the count to the
// bottom bar. If no button has the count, m_nHighlightedSplit stays -1.
void CManageDlg::HighlightSplitButton(int count)
{
    m_nHighlightedSplit = -1;
    for (int i = 0; i < kSplitButtonCount; ++i) {
        for (CxSkinButton& button : m_Buttons) {
            if (!button.GetSafeHwnd() || static_cast<UINT>(button.GetDlgCtrlID()) != kSplitButtonCommands[i])
                continue;
            button.m_bChecked = kSplitButtonCounts[i] == count;
            button.Invalidate(FALSE);
        }
        if (kSplitButtonCounts[i] == count)
            m_nHighlightedSplit = i;
    }
    if (m_pBottomBar && m_pBottomBar->GetSafeHwnd())
        m_pBottomBar->MarkSplitButton(count);
}

void CManageDlg::ApplyMaxScreen()
{
    ILiveViewApp* app = App();
    // Without the application the limit is taken as "100". An offered count of 0 leaves the
    // control's own maximum as it is.
    const CString maxScreen = app ? app->GetMaxScreen() : CString(L"100");
    if (const int offered = OfferedMaxCount(maxScreen))
        m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_MAX_COUNT, {CMarletArg::I4(offered)});
    for (int i = 0; i < kSplitButtonCount; ++i)
        if (CWnd* button = GetDlgItem(static_cast<int>(kSplitButtonCommands[i])))
            button->EnableWindow(IsSplitOffered(kSplitButtonCounts[i], maxScreen) ? TRUE : FALSE);
}

BOOL CManageDlg::OnEraseBkgnd(CDC*)
{
    // TRUE tells Windows that the background is done, so it is not wiped before OnPaint draws over
    // it, which would flicker.
    return TRUE;
}

void CManageDlg::OnPaint()
{
    // The paint DC is needed even when full screen returns early: it validates the update region,
    // and without it WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (m_bFullScreen) {
        ShowPanelButtons(false);
        return;
    }
    ShowPanelButtons(true);
    PaintSkinBackground(&dc);
    CRect client;
    GetClientRect(&client);
    // Row 12 must be a lamp's row in kPanelButtons. Both lamps get this one place, since only one
    // shows at a time.
    const RECT lamp = ButtonPlace(12, client.Width(), client.Height(), m_bMaximised != 0, m_nSideTab);
    const int count = m_pBottomBar ? m_pBottomBar->GetUnhandledAlarmCount() : 0;
    for (UINT id : {IDC_MANAGE_LIGHT_ON, IDC_MANAGE_LIGHT_OFF})
        if (CWnd* button = GetDlgItem(static_cast<int>(id))) {
            button->MoveWindow(lamp.left, lamp.top, Width(lamp), Height(lamp), FALSE);
            // With 3 unhandled alarms the ON lamp is shown and the OFF lamp hidden; with 0, or
            // without a bottom bar, it is the other way round.
            button->ShowWindow((id == IDC_MANAGE_LIGHT_ON) == (count > 0) ? SW_SHOW : SW_HIDE);
        }
    PaintStatusStrip(&dc);
}

void CManageDlg::PaintSkinBackground(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    SkinImageCache& cache = SkinImageCache::Instance();
    for (const tagBackgroundPiece& piece : BackgroundPieces(m_bMaximised != 0, client.Width(), client.Height())) {
        const HBITMAP picture = cache.Find(piece.picture);
        // On a small panel a piece can shrink to no width or height; it is skipped, like one whose
        // picture is not found.
        if (!picture || Width(piece.dest) <= 0 || Height(piece.dest) <= 0)
            continue;
        // A piece at its original size is copied as it is; any other size is stretched to fit.
        if (Width(piece.dest) == piece.source.cx && Height(piece.dest) == piece.source.cy)
            DrawBitmapAt(pDC, picture, piece.dest.left, piece.dest.top, piece.source.cx, piece.source.cy);
        else
            StretchBitmap(pDC, picture, piece.dest);
    }
}

void CManageDlg::OnTimer(UINT_PTR nIDEvent)
{
    // Nothing of the panel is used after a tick's work: a box that work shows
    // lets other work run beneath it.
    switch (nIDEvent) {
    case kTimerMeters:
        OnMetersTimer();
        return;
    case kTimerDisk:
        OnDiskTimer();
        return;
    case kTimerVmsRelogin:
        ReloginVmsServers();
        return;
    default:
        CDialog::OnTimer(nIDEvent);
    }
}

void CManageDlg::OnMetersTimer()
{
    // The minimise button and the CPU sample come before the full-screen branch, so they are kept
    // up in both modes.
    UpdateMinimiseButton(*this);
    if (ILiveViewApp* app = App())
        app->SampleCpuUsage();
    if (m_bFullScreen) {
        // The bar draws its own meters, lamp, count and clock at the bottom edge.
        if (m_pBottomBar && m_pBottomBar->GetSafeHwnd()) {
            for (const RECT& cell : {RECT{839, 41, 908, 81}, RECT{569, 51, 592, 79}, RECT{592, 51, 644, 79},
                                     RECT{644, 51, 794, 79}})
                m_pBottomBar->InvalidateRect(&cell, FALSE);
        }
        return;
    }
    CRect client;
    GetClientRect(&client);
    const bool maximised = m_bMaximised != 0;
    const int w = client.Width();
    const int h = client.Height();
    // Maximised, the cells hang on the bottom right corner; otherwise their places are fixed. At
    // 1920 by 1080, mx is 1480 and my is 1012, so the first cell runs from x 1509 to 1578 and y
    // 1000 to 1023.
    const int mx = maximised ? w - 440 : 584;
    const int my = maximised ? h - 68 : 700;
    const int cx = maximised ? w - 162 : 862;
    const int cy = maximised ? h - 36 : 732;
    const int ax = maximised ? w - 214 : 810;
    const RECT cells[] = {
        {mx + 29, my - 12, mx + 98, my + 11},
        {mx + 135, my, mx + 204, my + 11},
        {cx, cy, cx + 150, cy + 28},
        {ax, cy, ax + 52, cy + 28},
        ButtonPlace(12, w, h, maximised, m_nSideTab),
    };
    // OnPaint draws the whole panel, but its DC is clipped to the invalidated cells, so only these
    // change on the screen.
    for (const RECT& cell : cells)
        InvalidateRect(&cell, FALSE);
}
