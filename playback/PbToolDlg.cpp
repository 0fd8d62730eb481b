/*
 * Lays out a strip of skinned buttons from one table and passes their clicks to the playback
 * window. OnInitDialog cuts four pictures for each button and creates it in its slot, and later
 * lookups go back to the same table by control id. The playback window is looked up anew for each
 * command, paint, meter click and enabling; without it the bar still draws its background and
 * empty boxes. Status text, volume and saving are read from that window rather than stored here.
 */
#include "playback/PbToolDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "platform/win/Dc.h"
#include "playback/PlaybackDlg.h"
#include "playback/PlaybackRules.h"
#include "toolkit/SkinImageCache.h"
#include "toolkit/SkinTables.h"

#include <iterator>

namespace {

// A COLORREF runs blue, green, red from the high digits down: 0xE2C003 is red 0x03, green 0xC0 and
// blue 0xE2.
constexpr COLORREF kBoxColour = 0x1B1B1B;
constexpr COLORREF kStatusColour = 0xE2C003;
constexpr COLORREF kMeterColour = 0xFFFF00;

// The bar's pictures.
const wchar_t* const kImages[] = {
    L"PbTool_bg.bmp",
    L"blackplay_play_up.bmp", L"blackplay_play_down.bmp", L"blackplay_play_over.bmp", L"blackplay_play_disable.bmp",
    L"videoimp_volume_normal.bmp", L"videoimp_volume_mute.bmp",
    L"Pb_Full_normal.bmp", L"Pb_Full_down.bmp", L"Pb_Full_over.bmp", L"Pb_Full_disable.bmp",
};

struct tagBarRow
{
    int id;
    // These are indexes into kImages; the speaker repeats 5 because it looks the same in each
    // state.
    int images[4];        // normal, pressed, hovered, disabled
    RECT sprite;
    RECT window;
    const wchar_t* tip;   // null: no tip
    // Rows with false make no button, and the lookups treat their ids as unknown.
    bool created;
    // The created rows use slots 0 to 10 once each; -1 marks rows that are skipped before it could
    // be used as an index.
    int button;           // slot in m_Buttons
};

constexpr tagBarRow kRows[] = {
    {5054, {1, 2, 3, 4}, {28, 0, 50, 22}, {30, 5, 52, 27}, L"CapturePic", true, 1},
    {5055, {1, 2, 3, 4}, {56, 0, 78, 22}, {58, 5, 80, 27}, L"Record", true, 2},
    {5056, {1, 2, 3, 4}, {84, 0, 106, 22}, {86, 5, 108, 27}, L"Pause", true, 3},
    {5057, {1, 2, 3, 4}, {112, 0, 134, 22}, {114, 5, 136, 27}, L"play", true, 4},
    {5058, {1, 2, 3, 4}, {140, 0, 162, 22}, {142, 5, 164, 27}, L"Quick", true, 5},
    {5059, {1, 2, 3, 4}, {168, 0, 190, 22}, {170, 5, 192, 27}, L"Slow", true, 6},
    {5060, {1, 2, 3, 4}, {196, 0, 218, 22}, {198, 5, 220, 27}, L"Next Frame", true, 7},
    {5061, {1, 2, 3, 4}, {224, 0, 246, 22}, {226, 5, 248, 27}, L"stop", true, 8},
    {5062, {1, 2, 3, 4}, {252, 0, 274, 22}, {254, 5, 276, 27}, nullptr, false, -1},
    {5063, {1, 2, 3, 4}, {280, 0, 302, 22}, {282, 5, 304, 27}, nullptr, false, -1},
    {5064, {5, 5, 5, 5}, {0, 0, 15, 13}, {386, 11, 401, 24}, nullptr, true, 9},
    {5065, {7, 8, 9, 10}, {0, 0, 22, 22}, {2, 5, 24, 27}, L"FullScreen", true, 0},
    {5688, {1, 2, 3, 4}, {308, 0, 330, 22}, {318, 5, 340, 27}, L"a part Multi", true, 10},
};

// Rows: button state 0..7; columns play, stop, Pause, Quick, Slow, Next Frame, Record.
constexpr bool kEnables[8][7] = {
    {0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 0},
    {1, 1, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0},
};

// The order must follow the columns of kEnables, as EnableButtons uses one index for both.
constexpr int kColumnIds[7] = {5057, 5061, 5056, 5058, 5059, 5060, 5055};
constexpr int kRecordColumn = 6;

} // namespace

// The caller's sprite is left as it was when the id is unknown or its button is not created.
bool CPbToolDlg::SpriteOf(int id, RECT* sprite)
{
    for (const tagBarRow& row : kRows) {
        if (row.id == id && row.created) {
            *sprite = row.sprite;
            return true;
        }
    }
    return false;
}

namespace {

HBITMAP Image(int index)
{
    return SkinImageCache::Instance().Find(kImages[index]);
}

} // namespace

BEGIN_MESSAGE_MAP(CPbToolDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CPbToolDlg::CPbToolDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CPbToolDlg::Create(CWnd* pParentWnd)
{
    return CDialog::Create(IDD, pParentWnd);
}

// Out-of-range states or columns count as disabled. State 4, for one, enables play, stop, Next
// Frame and Record but not Pause, Quick or Slow.
bool CPbToolDlg::Enables(int state, int column)
{
    return state >= 0 && state < 8 && column >= 0 && column < 7 && kEnables[state][column];
}

BOOL CPbToolDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
    CClientDC dc(this);
    for (const tagBarRow& row : kRows) {
        if (!row.created)
            continue;
        CxSkinButton& button = m_Buttons[row.button];
        button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, row.window, this, static_cast<UINT>(row.id));
        CBitmap states[4];
        for (int i = 0; i < 4; ++i) {
            // A picture that is not found leaves its bitmap empty, and the other states are still
            // cut.
            if (HBITMAP source = Image(row.images[i]))
                states[i].Attach(CutBitmap(row.sprite, &dc, source));
        }
        button.SetSkin(states[0], states[1], states[2], states[3]);
        button.m_clrCaption = 0xFFFFFF;
        if (row.tip)
            button.SetToolTipText(LangText(row.tip));
    }
    return TRUE;
}

CxSkinButton* CPbToolDlg::ButtonOf(int id)
{
    for (const tagBarRow& row : kRows) {
        if (row.id == id && row.created)
            return &m_Buttons[row.button];
    }
    return nullptr;
}

// Null comes back when there is no context, no window in the slot or one of another type, so
// callers test the result each time.
CPlaybackDlg* CPbToolDlg::Playback() const
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? dynamic_cast<CPlaybackDlg*>(context->GetWindow(SLOT_PLAYBACK)) : nullptr;
}

void CPbToolDlg::EnableButtons(int state)
{
    // Record follows the window's own button, which a centre file on the player greys.
    const CPlaybackDlg* playback = Playback();
    // Without a playback window the table alone decides.
    const bool recordOn = playback ? playback->RecordEnabled(state) : Enables(state, kRecordColumn);
    for (int column = 0; column < 7; ++column) {
        CxSkinButton* button = ButtonOf(kColumnIds[column]);
        if (button && button->GetSafeHwnd())
            button->EnableWindow(column == kRecordColumn ? recordOn : Enables(state, column));
    }
    CxSkinButton* record = ButtonOf(IDC_PBT_RECORD);
    if (!record || !record->GetSafeHwnd())
        return;
    // The index is tested before m_panes is read; recordOn comes first, so a greyed Record button
    // is not shown pressed.
    const bool saving = recordOn && playback && playback->m_nCurPane >= 0 &&
                        playback->m_nCurPane < CPlaybackDlg::kPaneCount &&
                        playback->m_panes[playback->m_nCurPane].saving == 1;
    record->m_bChecked = saving ? TRUE : FALSE;
    record->Invalidate(FALSE);
}

BOOL CPbToolDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CPlaybackDlg* playback = Playback();
    if (!playback)
        return CDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_PBT_CAPTURE:
        playback->OnBtnCapturePic();
        return TRUE;
    case IDC_PBT_RECORD:
        playback->OnBtnRecord();
        return TRUE;
    case IDC_PBT_PAUSE:
        playback->OnPause();
        return TRUE;
    case IDC_PBT_PLAY:
        playback->OnPlay();
        return TRUE;
    case IDC_PBT_QUICK:
        playback->OnBtnFast();
        return TRUE;
    case IDC_PBT_SLOW:
        playback->OnBtnSlow();
        return TRUE;
    case IDC_PBT_NEXT_FRAME:
        playback->OnBtnNextFrame();
        return TRUE;
    case IDC_PBT_STOP:
        playback->OnStop();
        return TRUE;
    case IDC_PBT_FULL_SCREEN:
        // SendMessage returns once the playback window has handled the command; the high word is
        // zero, as for a button click.
        playback->SendMessage(WM_COMMAND, CPlaybackDlg::IDC_PB_FULL_SCREEN, 0);
        return TRUE;
    case IDC_PBT_MULTI:
        playback->SendMessage(WM_COMMAND, CPlaybackDlg::IDC_PB_MAGNIFIER, 0);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CPbToolDlg::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the client area, so erasing first would only make it flicker.
    return TRUE;
}

void CPbToolDlg::OnPaint()
{
    CPaintDC dc(this);
    const RECT all = {0, 0, kWidth, kHeight};
    if (HBITMAP background = Image(0)) {
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap* old = memory.SelectObject(CBitmap::FromHandle(background));
        BITMAP info{};
        ::GetObject(background, sizeof(info), &info);
        dc.StretchBlt(0, 0, kWidth, kHeight, &memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        // The old bitmap goes back before the memory DC is destroyed, as the cached picture must
        // not stay selected in it.
        memory.SelectObject(old);
    } else {
        dc.FillSolidRect(&all, 0x343434);
    }
    // The boxes are filled before the early return, so they are blank rather than stale when there
    // is no valid pane.
    dc.FillSolidRect(&kStatusBox, kBoxColour);
    dc.FillSolidRect(&kVolumeMeter, kBoxColour);
    const CPlaybackDlg* playback = Playback();
    if (!playback || playback->m_nCurPane < 0 || playback->m_nCurPane >= CPlaybackDlg::kPaneCount)
        return;
    // The status text belongs to one pane and is drawn only while that pane is the current one.
    if (playback->m_nStatusPane == playback->m_nCurPane && !playback->GetStatusText().IsEmpty()) {
        // This stays null without a context; the DC then keeps its font and nothing is put back.
        CFont* old = nullptr;
        if (CCommonData* context = CCommonData::PeekInstance())
            old = dc.SelectObject(&context->m_font10x8);
        dc.SetTextColor(kStatusColour);
        dc.SetBkColor(kBoxColour);
        RECT box = kStatusBox;
        dc.DrawText(playback->GetStatusText(), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (old)
            dc.SelectObject(old);
    }
    for (const RECT& bar :
         playback_rules::VolumeBars(kVolumeMeter, playback->m_panes[playback->m_nCurPane].volumeLevel))
        dc.FillSolidRect(&bar, kMeterColour);
}

void CPbToolDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    const CRect meter(kVolumeMeter);
    if (meter.PtInRect(point)) {
        // The meter is 64 pixels wide, so a click at x 437 is passed on as 32 of 64; it is
        // repainted only when SetPaneVolume returns true.
        if (CPlaybackDlg* playback = Playback(); playback && playback->SetPaneVolume(point.x - meter.left, meter.Width()))
            InvalidateRect(&kVolumeMeter, FALSE);
    }
    CDialog::OnLButtonDown(nFlags, point);
}
