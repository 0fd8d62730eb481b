/*
 * Runs the slice page's window, from creating its controls to painting it and passing clicks on. A
 * row of 8 positions shows part of a longer list of slices: slice i stands at position i -
 * m_nFirstVisible, and painting, labels and hit tests all rely on that mapping. The strip buttons
 * change m_nFirstVisible and then call RefreshStrip, which moves the windows and rewrites the
 * labels. Buttons are enabled by a row number, which RefreshButtons derives from the play state
 * and the slice count. Many controls may lack a window, so handles are checked before use.
 */
#include "playback/SliceAnalyseDlg.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dc.h"
#include "core/context/ModulePath.h"
#include "platform/win/ResourceTable.h"
#include "playback/SliceAnalyseIds.h"

#include <algorithm>

// The page's window: template, skin, painting, the mouse and the strip.

namespace {

constexpr COLORREF kStaticBack = 0x343434;
constexpr COLORREF kWindowBack = 0x707070;
constexpr COLORREF kVolumeColour = 0xBD7724;
constexpr COLORREF kFrameColour = 0xFCA715;
constexpr COLORREF kChoiceText = 0xA0A0A0;

const kavo::res::DialogItemEntry kItems[] = {
    {L"SysDateTimePick32", L"", 0, IDC_SLICE_TIME, WS_CHILD | WS_VISIBLE | DTS_TIMEFORMAT, 0, 435, 368, 51, 14},
};
const kavo::res::DialogEntry kTemplate = {
    CSliceAnalyseDlg::IDD, WS_CHILD | WS_CLIPCHILDREN | DS_CONTROL, 0, 0, 0, 683, 489, L"", 0, L"", 0, 0, 0, 0, L"",
    kItems, std::size(kItems)};

// The 8 strip positions of the page, fixed in its client area.
CRect StripRect(int position)
{
    // Positions are 115 pixels wide at a step of 117, which leaves 2 pixels between them for the
    // selection frame: position 0 ends at 161 and position 1 starts at 163.
    return CRect(46 + 117 * position, 600, 161 + 117 * position, 686);
}

CString& ProgramFolderSetting()
{
    // Built on first use and shared by all pages. OnInitDialog reads it once, so a folder set
    // later doesn't affect a page that is already open.
    static CString folder;
    return folder;
}

} // namespace

BEGIN_MESSAGE_MAP(CSliceAnalyseDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CTLCOLOR()
    ON_COMMAND(IDC_SLICE_START, &CSliceAnalyseDlg::OnStartAnalyse)
    ON_COMMAND(IDC_SLICE_STRIP_BACK, &CSliceAnalyseDlg::OnStripBack)
    ON_COMMAND(IDC_SLICE_STRIP_FORWARD, &CSliceAnalyseDlg::OnStripForward)
    ON_COMMAND(IDC_SLICE_PLAY, &CSliceAnalyseDlg::OnPlay)
    ON_COMMAND(IDC_SLICE_PAUSE, &CSliceAnalyseDlg::OnPauseCommand)
    ON_COMMAND(IDC_SLICE_STOP, &CSliceAnalyseDlg::OnStopCommand)
    ON_COMMAND(IDC_SLICE_FAST, &CSliceAnalyseDlg::OnFast)
    ON_COMMAND(IDC_SLICE_SLOW, &CSliceAnalyseDlg::OnSlow)
    ON_COMMAND(IDC_SLICE_NEXT_FRAME, &CSliceAnalyseDlg::OnNextFrame)
    ON_COMMAND(IDC_SLICE_SNAPSHOT, &CSliceAnalyseDlg::OnSnapshot)
    ON_COMMAND(IDC_SLICE_MUTE, &CSliceAnalyseDlg::OnMute)
    ON_COMMAND(IDCANCEL, &CSliceAnalyseDlg::OnExit)
    ON_MESSAGE(WM_SKINSLIDER_POS, &CSliceAnalyseDlg::OnSliderMessage)
END_MESSAGE_MAP()

CSliceAnalyseDlg::CSliceAnalyseDlg() : CRecordPage(IDD)
{
    // OnCtlColor hands out the handles of these two brushes, so they must last as long as the
    // window does.
    m_StaticBrush.CreateSolidBrush(kStaticBack);
    m_WindowBrush.CreateSolidBrush(kWindowBack);
}

CSliceAnalyseDlg::~CSliceAnalyseDlg()
{
    // The window is destroyed here, while this class's handlers and members still exist, so that
    // OnDestroy can run.
    DestroyWindow();
}

BOOL CSliceAnalyseDlg::Create(CWnd* pParentWnd)
{
    return CreateIndirect(&kTemplate, pParentWnd);
}

void CSliceAnalyseDlg::SetProgramFolder(const CString& folder)
{
    ProgramFolderSetting() = folder;
}

void CSliceAnalyseDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Attaches the picker from the template to its member. This happens inside
    // CDialog::OnInitDialog, so m_TimePicker is usable only after that call.
    DDX_Control(pDX, IDC_SLICE_TIME, m_TimePicker);
}

BOOL CSliceAnalyseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_SLICE_ANALYSE, this);
    CInitLanguage::GetInstance()->TranslateWindow(this);
    const CString folder =
        ProgramFolderSetting().IsEmpty() ? CString(GetModulePathInfo(HINSTANCE()).folder) : ProgramFolderSetting();
    // The parts are joined without a separator, so the folder has to end with one.
    m_Skin.Init(this, L"Interface/SliceAnalyse.ini", folder + L"Interface", folder, 0);
    if (m_Skin.CreateMaskRegion(RGB(255, 0, 255), &m_Region))
        SetWindowRgn(HRGN(m_Region.Detach().Value()), TRUE);
    for (CSkinCbx* choice : {&m_Skin.m_before, &m_Skin.m_after, &m_Skin.m_interval}) {
        if (!choice->GetSafeHwnd())
            continue;
        for (const int minutes : {1, 2, 5, 10, 15, 20, 30}) {
            CString text;
            text.Format(L"%d", minutes);
            choice->AddString(text + LangText(L"Min"));
        }
        choice->SetCurSel(0);
        choice->SetTextColor(kChoiceText);
    }
    if (m_TimePicker.GetSafeHwnd())
        m_TimePicker.MoveWindow(652, 566, 76, 21);
    PlaceSliceWindows();
    EnableButtons(0);
    return TRUE;
}

void CSliceAnalyseDlg::OnDestroy()
{
    if (CCommonData* context = CCommonData::PeekInstance()) {
        // The slot is cleared only while it still names this page, so that another window
        // registered there since is left alone.
        if (context->GetWindow(SLOT_SLICE_ANALYSE) == this)
            context->SetWindow(SLOT_SLICE_ANALYSE, nullptr);
    }
    m_Messages.CloseBar();
    CDialog::OnDestroy();
}

// Puts slice i at position i, which fits only the unscrolled strip; once it has scrolled,
// RefreshStrip does the placing.
void CSliceAnalyseDlg::PlaceSliceWindows()
{
    for (int i = 0; i < slice::kMaxSlices; ++i) {
        CStatic& window = m_Skin.m_slices[i];
        if (!window.GetSafeHwnd())
            continue;
        if (i < slice::kStripSize) {
            window.MoveWindow(StripRect(i), FALSE);
            window.ShowWindow(SW_SHOW);
        } else {
            window.ShowWindow(SW_HIDE);
        }
    }
}

HWND CSliceAnalyseDlg::PlayWindow() const
{
    return m_Skin.m_playWnd.GetSafeHwnd();
}

HWND CSliceAnalyseDlg::SliceWindow(int index) const
{
    if (index < 0 || index >= slice::kMaxSlices)
        return HWND();
    return m_Skin.m_slices[index].GetSafeHwnd();
}

// Gives 0 for no match, kPlayWindowIndex for the play window, and otherwise the slice's index plus
// 1, so slice 4 gives 5.
int CSliceAnalyseDlg::WindowIndexOf(PaneHandle pane)
{
    const HWND window = HWND::FromValue(static_cast<uint32_t>(pane));
    // A window not yet created also has a null handle, so a null pane would match it in the
    // comparisons below.
    if (!window)
        return 0;
    if (window == PlayWindow())
        return kPlayWindowIndex;
    for (int i = 0; i < slice::kMaxSlices; ++i) {
        if (window == SliceWindow(i))
            return i + 1;
    }
    return 0;
}

void CSliceAnalyseDlg::ShowMessage(int colour, LPCTSTR text)
{
    m_Messages.Show(this, colour, text);
}

void CSliceAnalyseDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    m_Messages.OnPageMoved();
}

BOOL CSliceAnalyseDlg::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased; OnPaint covers the whole client area, and erasing first
    // would only flicker.
    return TRUE;
}

void CSliceAnalyseDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_Skin.GetUpBitmap()) {
        m_Skin.PaintBackground(&dc);
    } else {
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, kStaticBack);
    }
    if (m_nVolume > 0) {
        // Draws blocks 5 pixels wide at a step of 6, with the volume counted in pixels from the
        // bar's left edge: a volume of 12 gives three blocks, at 0, 6 and 12.
        for (int x = kVolumeBar.left; x <= kVolumeBar.right && x <= kVolumeBar.left + m_nVolume; x += 6)
            dc.FillSolidRect(x, kVolumeBar.top, 5, kVolumeBar.bottom - kVolumeBar.top, kVolumeColour);
    }
    // The frame is drawn only while the selected slice is in view. With m_nFirstVisible at 3,
    // slice 5 is framed at position 2, one pixel outside its window, where the child doesn't cover
    // it.
    if (m_nSelected >= m_nFirstVisible && m_nSelected < m_nFirstVisible + slice::kStripSize) {
        CRect frame = StripRect(m_nSelected - m_nFirstVisible);
        frame.InflateRect(1, 1);
        dc.Draw3dRect(&frame, kFrameColour, kFrameColour);
    }
}

HBRUSH CSliceAnalyseDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT)
{
    // The picture windows are grey, the texts white on the page's face.
    for (const CStatic* window : {&m_Skin.m_playWnd, &m_Skin.m_previews[0], &m_Skin.m_previews[1],
                                  &m_Skin.m_previews[2]}) {
        if (pWnd == window)
            return HBRUSH(m_WindowBrush.GetSafeHandle().Value());
    }
    if (pWnd && WindowIndexOf(static_cast<PaneHandle>(pWnd->GetSafeHwnd().Value())) != 0)
        return HBRUSH(m_WindowBrush.GetSafeHandle().Value());
    pDC->SetTextColor(RGB(255, 255, 255));
    // The same colour as the brush returned below, so no differing box shows behind the text.
    pDC->SetBkColor(kStaticBack);
    return HBRUSH(m_StaticBrush.GetSafeHandle().Value());
}

int CSliceAnalyseDlg::StripPositionAt(CPoint point) const
{
    // The slice windows are statics without SS_NOTIFY, so clicks on them reach the page and are
    // matched here by rectangle.
    for (int p = 0; p < slice::kStripSize; ++p) {
        if (StripRect(p).PtInRect(point))
            return p;
    }
    return -1;
}

void CSliceAnalyseDlg::InvalidateStripFrame(int index)
{
    if (!GetSafeHwnd() || index < m_nFirstVisible || index >= m_nFirstVisible + slice::kStripSize)
        return;
    CRect frame = StripRect(index - m_nFirstVisible);
    // One pixel more than OnPaint inflates the frame by, so that an old frame is fully repainted.
    frame.InflateRect(2, 2);
    InvalidateRect(&frame, FALSE);
}

void CSliceAnalyseDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The volume bar is tested first, because it lies outside the strip and a press on it would
    // otherwise drag the container.
    if (CRect(kVolumeBar).PtInRect(point)) {
        OnVolumeClick(point.x);
        return;
    }
    if (StripPositionAt(point) < 0) {
        // The page's face drags the container.
        if (CWnd* parent = GetParent()) {
            CPoint screen = point;
            ClientToScreen(&screen);
            // The parent treats this as a press on its title bar and starts moving. The message
            // carries screen coordinates, hence the conversion.
            parent->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        }
        return;
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CSliceAnalyseDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    const int position = StripPositionAt(point);
    if (position >= 0)
        SelectFromStrip(position);
    CDialog::OnLButtonUp(nFlags, point);
}

void CSliceAnalyseDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The release before a double click selects; when it did not arrive the
    // double click selects the slice itself.
    const int position = StripPositionAt(point);
    if (position >= 0) {
        SelectFromStrip(position);
        PlayFromStrip();
    }
    CDialog::OnLButtonDblClk(nFlags, point);
}

LRESULT CSliceAnalyseDlg::OnSliderMessage(WPARAM, LPARAM lParam)
{
    OnSliderPos(static_cast<int>(lParam));
    return 0;
}

void CSliceAnalyseDlg::OnExit()
{
    // If the page refuses to close, the playback window must stay hidden.
    if (!ClosePage())
        return;
    // The playback window comes back in the container.
    if (CCommonData* context = CCommonData::PeekInstance()) {
        if (CWnd* playback = context->GetWindow(SLOT_PLAYBACK))
            playback->ShowWindow(SW_SHOW);
    }
}

void CSliceAnalyseDlg::EnableButtons(int row)
{
    m_nButtonRow = row;
    // The slider has no entry of its own in the row table and follows the snapshot button.
    const struct
    {
        CWnd* button;
        int which;
    } buttons[] = {
        {&m_Skin.m_btnPlay, slice::BTN_PLAY},           {&m_Skin.m_btnStop, slice::BTN_STOP},
        {&m_Skin.m_btnPause, slice::BTN_PAUSE},         {&m_Skin.m_btnFast, slice::BTN_FAST},
        {&m_Skin.m_btnSlow, slice::BTN_SLOW},           {&m_Skin.m_btnNextFrame, slice::BTN_NEXT_FRAME},
        {&m_Skin.m_btnSnapshot, slice::BTN_SNAPSHOT},   {&m_Skin.m_slider, slice::BTN_SNAPSHOT},
    };
    for (const auto& b : buttons) {
        if (b.button->GetSafeHwnd())
            b.button->EnableWindow(slice::RowEnables(row, b.which));
    }
    if (m_Skin.m_btnStart.GetSafeHwnd()) {
        // The caption depends on m_nAnalysing and not on the row, so the buttons have to be
        // refreshed after that flag changes.
        m_Skin.m_btnStart.SetText(LangText(m_nAnalysing ? L"Stop" : L"Slice"));
        m_Skin.m_btnStart.Invalidate(FALSE);
    }
}

void CSliceAnalyseDlg::RefreshButtons()
{
    EnableButtons(slice::RowOfState(m_Records.state, m_nSliceCount > 0));
}

void CSliceAnalyseDlg::ClearStripLabels(int fromPosition)
{
    // A negative start clears the whole strip, and a start of 8 or more clears nothing.
    for (int p = std::max(0, fromPosition); p < slice::kStripSize; ++p) {
        if (m_Skin.m_timeLabels[p].GetSafeHwnd())
            m_Skin.m_timeLabels[p].SetText(L"");
        if (m_Skin.m_numberLabels[p].GetSafeHwnd())
            m_Skin.m_numberLabels[p].SetText(L"");
    }
}

// Only the position is checked here; the index must be a valid one in m_Slices.
void CSliceAnalyseDlg::SetStripLabels(int position, int index)
{
    if (position < 0 || position >= slice::kStripSize)
        return;
    std::tm t{};
    __time64_t start = m_Slices[index].start;
    _localtime64_s(&t, &start);
    CString time;
    time.Format(L"%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    if (m_Skin.m_timeLabels[position].GetSafeHwnd())
        m_Skin.m_timeLabels[position].SetText(time);
    if (m_Skin.m_numberLabels[position].GetSafeHwnd())
        m_Skin.m_numberLabels[position].SetText(slice::SliceNumberText(index, m_nSliceCount));
}

void CSliceAnalyseDlg::RefreshStrip()
{
    for (int i = 0; i < slice::kMaxSlices; ++i) {
        CStatic& window = m_Skin.m_slices[i];
        // With m_nFirstVisible at 2, slices 2 to 9 take positions 0 to 7; slices 0 and 1 come out
        // negative and are hidden.
        const int position = i - m_nFirstVisible;
        if (position < 0 || position >= slice::kStripSize) {
            if (window.GetSafeHwnd())
                window.ShowWindow(SW_HIDE);
            continue;
        }
        if (window.GetSafeHwnd()) {
            window.MoveWindow(StripRect(position), FALSE);
            window.ShowWindow(SW_SHOW);
        }
        // A start of 0 marks an unused entry: its window still shows, but old labels at that
        // position must be cleared.
        if (m_Slices[i].start == 0) {
            if (m_Skin.m_timeLabels[position].GetSafeHwnd())
                m_Skin.m_timeLabels[position].SetText(L"");
            if (m_Skin.m_numberLabels[position].GetSafeHwnd())
                m_Skin.m_numberLabels[position].SetText(L"");
        } else {
            SetStripLabels(position, i);
        }
    }
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CSliceAnalyseDlg::OnStripBack()
{
    if (m_nFirstVisible > 0)
        --m_nFirstVisible;
    RefreshStrip();
}

void CSliceAnalyseDlg::OnStripForward()
{
    // Stops when the last slice is in the last position: with 10 slices m_nFirstVisible ends at 2,
    // and with 8 or fewer the strip doesn't move.
    if (m_nFirstVisible + slice::kStripSize < m_nSliceCount)
        ++m_nFirstVisible;
    RefreshStrip();
}
