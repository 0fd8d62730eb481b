/*
 * Builds, paints and takes down the page's window. The constructor creates the player with its two
 * audio players, and OnInitDialog attaches the controls, applies the skin, sets the columns and
 * default times, fills the tree and prepares the video control before it starts two timers. From
 * then on OnTimer drives conversion progress, the position slider and the step to the next
 * play-all file. The page paints its own background and volume bar, and a click on the bar sets
 * the volume. The destructor undoes the construction in reverse, after stopping the search worker
 * and closing the open port.
 */
#include "playback/LocalFileSearchDlg.h"

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "platform/fenwa/Fenwa.h"
#include "platform/marlet/MarletCtrl.h"
#include "platform/qrautioplayer/QRAutioPlayer.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dc.h"
#include "toolkit/ColumnFit.h"
#include "toolkit/SkinColorLoaders.h"

#include <algorithm>

// The page's window: template, skin, placement, painting, colours, timers and lifetime.

namespace {

constexpr COLORREF kMaskColour = 0x00FF00FF;
constexpr const wchar_t* kColourSection = L"Search";
// A RECT holds edges, not sizes, so each right and bottom is written as start plus extent: the
// tree is 254 by 415 and ends at 278 and 463, the list is 700 by 117 and ends at 1005 and 713.
constexpr RECT kTreeRect = {24, 48, 24 + 254, 48 + 415};
constexpr RECT kListRect = {305, 596, 305 + 700, 596 + 117};
// The list's own frame, and the least of the file name column.
constexpr int kListBorders = 4;
constexpr int kShortestNameColumn = 120;
constexpr RECT kVideoRect = {302, 5, 302 + 705, 5 + 528};
constexpr int kPickerLeft = 107;
constexpr int kPickerWidth = 133;
constexpr int kPickerHeight = 21;

} // namespace

// The two ID_LF_ commands come from the list's popup menu, which names this page as its owner and
// so reaches the same map as the buttons. WM_LF_ROWS is posted by the page's own search callbacks.
BEGIN_MESSAGE_MAP(CLocalFileSearchDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_SHOWWINDOW()
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_COMMAND(IDC_LF_SEARCH, &CLocalFileSearchDlg::OnBtnSearch)
    ON_COMMAND(IDC_LF_PLAY, &CLocalFileSearchDlg::OnBtnPlay)
    ON_COMMAND(IDC_LF_PAUSE, &CLocalFileSearchDlg::OnBtnPause)
    ON_COMMAND(IDC_LF_STOP, &CLocalFileSearchDlg::OnBtnStop)
    ON_COMMAND(IDC_LF_FAST, &CLocalFileSearchDlg::OnBtnFast)
    ON_COMMAND(IDC_LF_SLOW, &CLocalFileSearchDlg::OnBtnSlow)
    ON_COMMAND(IDC_LF_FRAME_BACK, &CLocalFileSearchDlg::OnBtnFrameBack)
    ON_COMMAND(IDC_LF_FRAME_FORWARD, &CLocalFileSearchDlg::OnBtnFrameForward)
    ON_COMMAND(IDC_LF_MUTE, &CLocalFileSearchDlg::OnBtnMute)
    ON_COMMAND(IDC_LF_OPEN_FILE, &CLocalFileSearchDlg::OnBtnOpenFile)
    ON_COMMAND(IDC_LF_PLAY_ALL, &CLocalFileSearchDlg::OnBtnPlayAll)
    ON_COMMAND(IDC_LF_SNAPSHOT, &CLocalFileSearchDlg::OnBtnSnapshot)
    ON_COMMAND(IDC_LF_DELETE, &CLocalFileSearchDlg::OnBtnDelete)
    ON_COMMAND(ID_LF_DELETE_FILE, &CLocalFileSearchDlg::OnMenuDeleteFile)
    ON_COMMAND(ID_LF_TO_AVI, &CLocalFileSearchDlg::OnMenuToAvi)
    ON_COMMAND(IDC_LF_ZOOM, &CLocalFileSearchDlg::OnBtnZoom)
    ON_WM_SETCURSOR()
    ON_COMMAND(IDC_LF_TREE_SEARCH, &CLocalFileSearchDlg::OnBtnSearchTree)
    ON_CBN_DROPDOWN(IDC_LF_TREE_TEXT, &CLocalFileSearchDlg::OnSearchComboDropDown)
    ON_NOTIFY(NM_DBLCLK, IDC_LF_LIST, &CLocalFileSearchDlg::OnListDblClk)
    ON_NOTIFY(NM_RCLICK, IDC_LF_LIST, &CLocalFileSearchDlg::OnListRClick)
    ON_NOTIFY(TVN_GETINFOTIP, IDC_LF_TREE, &CLocalFileSearchDlg::OnTreeGetInfoTip)
    ON_MESSAGE(WM_LF_ROWS, &CLocalFileSearchDlg::OnRows)
    ON_MESSAGE(WM_SKINSLIDER_POS, &CLocalFileSearchDlg::OnSliderPos)
    ON_MESSAGE(WM_KAVO_ORG_RELOADED, &CLocalFileSearchDlg::OnRefillTree)
    ON_MESSAGE(WM_KAVO_DEVICE_STATE, &CLocalFileSearchDlg::OnRefreshTreeItem)
    ON_MESSAGE(WM_KAVO_ALL_DEVICE_STATES, &CLocalFileSearchDlg::OnRefreshTreeStates)
    ON_MESSAGE(WM_USER + 550, &CLocalFileSearchDlg::OnAnswerOne)
    ON_MESSAGE(WM_USER + 551, &CLocalFileSearchDlg::OnAnswerZero)
    ON_MESSAGE(WM_USER + 552, &CLocalFileSearchDlg::OnAnswerZero)
    ON_MESSAGE(WM_USER + 555, &CLocalFileSearchDlg::OnAnswerOne)
    ON_MESSAGE(WM_USER + 557, &CLocalFileSearchDlg::OnAnswerOne)
    ON_MESSAGE(WM_USER + 558, &CLocalFileSearchDlg::OnAnswerOne)
    ON_MESSAGE(WM_USER + 559, &CLocalFileSearchDlg::OnAnswerOne)
END_MESSAGE_MAP()

CLocalFileSearchDlg::CLocalFileSearchDlg() : CRecordPage(IDD)
{
    // Loads the player library for the page's lifetime; unInstance in the destructor is its
    // counterpart.
    CKavoMPlayer::Instance(true);
    m_pAudioA = NewQRAutioPlayer(0);
    m_pAudioB = NewQRAutioPlayer(0);
    // Made last because it is handed the video port and both audio players by reference.
    m_pPlayer = std::make_unique<CLocalFilePlayer>(m_VideoPort, *m_pAudioA, *m_pAudioB,
                                                   static_cast<ILocalPlayerView&>(*this));
}

// The order matters throughout: whatever still calls into or refers to something else has to end
// before that thing does.
CLocalFileSearchDlg::~CLocalFileSearchDlg()
{
    // Comes first because the worker delivers its rows to this object.
    m_Worker.Stop(1000);
    // The open port ends before the module goes.
    if (m_pPlayer->Port() >= 0)
    {
        m_VideoPort.StopPlay(m_pPlayer->Port());
        m_VideoPort.CloseFile(m_pPlayer->Port());
        m_VideoPort.DeleteChannel(m_pPlayer->Port());
    }
    // Done here and not left to a base class, because this class's message handlers, OnDestroy
    // among them, can no longer be reached once its own destructor has finished.
    DestroyWindow();
    // The player was given references to the audio players, so it goes before they are deleted.
    m_pPlayer.reset();
    DeleteQRAutioPlayer(m_pAudioB);
    DeleteQRAutioPlayer(m_pAudioA);
    CKavoMPlayer::unInstance();
}

BOOL CLocalFileSearchDlg::Create(CWnd* pParentWnd)
{
    return CDialog::Create(IDD, pParentWnd);
}

// Ties the template's controls to the members. CDialog::OnInitDialog triggers it, so these members
// have no window before that call.
void CLocalFileSearchDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LF_TREE, m_Tree);
    DDX_Control(pDX, IDC_LF_LIST, m_List);
    DDX_Control(pDX, IDC_LF_START_DATE, m_StartDate);
    DDX_Control(pDX, IDC_LF_START_TIME, m_StartTime);
    DDX_Control(pDX, IDC_LF_END_DATE, m_EndDate);
    DDX_Control(pDX, IDC_LF_END_TIME, m_EndTime);
    DDX_Control(pDX, IDC_LF_VIDEO, m_VideoCtrl);
}

// Sets the page up once its window exists. The base call comes first because it attaches the
// controls that the rest works on.
BOOL CLocalFileSearchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    // Makes the page known to others through its slot; OnDestroy takes the entry back.
    // PeekInstance may give null, hence the test.
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_LOCAL_FILE_SEARCH, this);

    const CString folder =
        m_strProgramFolder.IsEmpty() ? GetModulePathInfo(nullptr).folder : m_strProgramFolder;
    m_Skin.Init(this, L"/Interface/lfSearch_config.ini", L"Interface", folder, 0);
    if (m_Skin.CreateMaskRegion(kMaskColour, &m_Region))
    {
        CRgn shape;
        // CopyRgn needs an existing region to copy into, so an empty one is created first.
        shape.CreateRectRgn(0, 0, 0, 0);
        shape.CopyRgn(&m_Region);
        // Windows takes ownership of the region passed here. That is why a copy is detached and
        // handed over while m_Region stays with the page.
        SetWindowRgn(HRGN(shape.Detach().Value()), TRUE);
    }

    if (CCommonData* context = CCommonData::PeekInstance())
        m_Tree.SetImageList(&context->m_iconList, TVSIL_NORMAL);
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    LoadSkinColours();
    // The order fixes the column indexes that AddRow writes to: 3 is the file name, 4 the type and
    // 5 the length.
    const struct { const wchar_t* text; int width; int format; } columns[] = {
        {L"NO.", 35, LVCFMT_CENTER},       {L"begintime", 110, LVCFMT_CENTER}, {L"endtime", 110, LVCFMT_CENTER},
        {L"filename", 280, LVCFMT_LEFT},   {L"type", 80, LVCFMT_CENTER},       {L"filelength(KB)", 90, LVCFMT_CENTER}};
    for (int i = 0; i < static_cast<int>(std::size(columns)); ++i)
        m_List.InsertColumn(i, LangText(columns[i].text), columns[i].format, columns[i].width);
    FitColumnsToHeadings(m_List);
    // The begin and end columns show a date and a time.
    for (int column : {1, 2})
        FitColumnToTexts(m_List, column, {L"0000-00-00 00:00:00"});
    // The type column holds each kind's name whole; the file name column
    // gives up what the list's width cannot hold, so the length column stays
    // in view.
    FitColumnToTexts(m_List, 4,
                     {LangText(LocalKindTypeText(0)), LangText(LocalKindTypeText(1)), LangText(LocalKindTypeText(2)),
                      LangText(LocalKindTypeText(3))});
    // The name column gets what the others leave. With the starting widths, 35 + 110 + 110 + 80 +
    // 90 makes 425, and 700 - 4 - 425 gives 271. Should the others need 600, only 96 would remain
    // and the minimum of 120 applies.
    int others = 0;
    for (int column : {0, 1, 2, 4, 5})
        others += m_List.GetColumnWidth(column);
    m_List.SetColumnWidth(3, std::max(kShortestNameColumn, static_cast<int>(kListRect.right - kListRect.left) -
                                                               kListBorders - others));
    m_List.Header().MakeOwnerDraw();
    SetSwndProp(m_Tree.GetSafeHwnd(), 1, 0);
    SetSwndProp(m_List.GetSafeHwnd(), 1, 0);

    // The order counts: ReadCondition uses the combo's index directly as the file kind of the
    // search.
    static const wchar_t* const kKinds[LOCAL_KIND_COUNT] = {L"VoiceTalk", L"LocalRecord", L"LocalSnapBmp",
                                                            L"DownLoadRecord"};
    for (const wchar_t* kind : kKinds)
        m_Skin.m_KindCombo.AddString(LangText(kind));
    m_Skin.m_KindCombo.SetCurSel(0);

    if (m_Menu.LoadMenu(IDR_LOCALFILE_MENU))
        if (CMenu* popup = m_Menu.GetSubMenu(0))
        {
            // The entries are changed by position, so the menu template must keep deletion first
            // and conversion second. This sets both the translated text and the command id that
            // the message map expects.
            popup->ModifyMenu(0, MF_BYPOSITION | MF_STRING, ID_LF_DELETE_FILE, LangText(L"DeleteFile"));
            popup->ModifyMenu(1, MF_BYPOSITION | MF_STRING, ID_LF_TO_AVI, LangText(L"To AVI"));
        }

    m_VolumeBar = CLocalVolumeBar();
    UpdateControls(1);

    // The default span is the whole current day, 00:00:00 to 23:59:59. Each picker receives a full
    // date and time, but ReadCondition takes only the day from one and the clock time from the
    // other.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    SYSTEMTIME midnight = now;
    midnight.wHour = midnight.wMinute = midnight.wSecond = 0;
    SYSTEMTIME late = now;
    late.wHour = 23;
    late.wMinute = late.wSecond = 59;
    m_StartDate.SetTime(&now);
    m_StartTime.SetTime(&midnight);
    m_EndDate.SetTime(&now);
    m_EndTime.SetTime(&late);
    PlaceControls();

    // The name index is made after the tree is filled, and the search combo is filled from that
    // index, so these steps keep their order.
    FillTree();
    CreateZoomControls();
    RebuildTreeNameIndex();
    FillSearchCombo();

    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_INIT, {CMarletArg::Bstr(L"")});
    // The handle is passed as a 32-bit integer; window handles keep their significant bits within
    // 32 even in a 64-bit process.
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_OWNER,
                             {CMarletArg::I4(static_cast<int32_t>(GetSafeHwnd().Value()))});
    // One pane is set up and pane 0 selected, which is the pane PaneHandle asks for.
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_SET_COUNT, {CMarletArg::I4(1)});
    m_VideoCtrl.MoveWindow(&kVideoRect);
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_SELECT, {CMarletArg::I4(0)});
    m_VideoCtrl.RefreshWnd(0);

    // Started last, so that OnTimer finds every control ready. The status is checked once a
    // second, the conversion ten times a second.
    SetTimer(TIMER_STATUS, 1000, nullptr);
    SetTimer(TIMER_AVI, 100, nullptr);
    return TRUE;
}

void CLocalFileSearchDlg::PlaceControls()
{
    m_Tree.MoveWindow(&kTreeRect);
    m_List.MoveWindow(&kListRect);
    // The four pickers stand 25 apart at 526, 551, 576 and 601; at a height of 21 this leaves a
    // gap of 4 between them.
    int y = 526;
    for (CDateTimeCtrl* picker : {&m_StartDate, &m_StartTime, &m_EndDate, &m_EndTime})
    {
        picker->MoveWindow(kPickerLeft, y, kPickerWidth, kPickerHeight);
        y += 25;
    }
}

void CLocalFileSearchDlg::LoadSkinColours()
{
    tagSkinColor colour;
    LoadTreeBkColor(kColourSection, L"FileSearchDeviceTreeCtrlBK", colour, &m_Tree);
    LoadTreeTextColor(kColourSection, L"FileSearchDeviceTreeCtrlTextColor", colour, &m_Tree);
    LoadListBkColor(kColourSection, L"FileSearchListCtrlBK", colour, &m_List);
    LoadListHeadBkColor(kColourSection, L"FileSearchListCtrlHeadBgColor", colour, &m_List);
    LoadListHeadTextColor(kColourSection, L"FileSearchListCtrlHeadTextColor", colour, &m_List);
    LoadListCellBorderColor(kColourSection, L"FileSearchListCtrlCellBorderColor", colour, &m_List);
    LoadListCellTextColor(kColourSection, L"FileSearchListCtrlCellTextColor", colour, &m_List);
    LoadListCellBkColor(kColourSection, L"FileSearchListCtrlCellColorBK", colour, &m_List);
}

// Runs while the child windows still exist, so the properties set in OnInitDialog can still be
// removed from the tree and the list.
void CLocalFileSearchDlg::OnDestroy()
{
    RemoveSwndProp(m_Tree.GetSafeHwnd());
    RemoveSwndProp(m_List.GetSafeHwnd());
    // The slot is cleared only if it still names this page, so another page registered there
    // meanwhile keeps its entry.
    if (CCommonData* context = CCommonData::PeekInstance())
        if (context->GetWindow(SLOT_LOCAL_FILE_SEARCH) == this)
            context->SetWindow(SLOT_LOCAL_FILE_SEARCH, nullptr);
    CDialog::OnDestroy();
}

// Reports the background as erased without drawing, because OnPaint covers the client area itself;
// erasing first would make it flicker.
BOOL CLocalFileSearchDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// Draws the background from the skin, or a plain colour when there is no skin bitmap, and then the
// volume bar on top of it.
void CLocalFileSearchDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_Skin.GetUpBitmap())
    {
        m_Skin.PaintBackground(&dc);
    }
    else
    {
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, kPageColour);
    }
    // The filled pieces follow the player's current volume, so a repaint of the bar is enough to
    // show a change.
    const std::vector<RECT> pieces = m_VolumeBar.Pieces(m_pPlayer->Volume());
    if (pieces.empty())
        return;
    CBrush brush;
    brush.CreateSolidBrush(CLocalVolumeBar::kFillColour);
    for (const RECT& piece : pieces)
        dc.FillRect(&piece, &brush);
}

// Colours the child controls just before they draw. The text background set on the device context
// covers only the area behind the letters; the returned brush fills the rest.
HBRUSH CLocalFileSearchDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    tagSkinColor colour;
    if (nCtlColor == CTLCOLOR_EDIT || nCtlColor == CTLCOLOR_LISTBOX)
    {
        pDC->SetBkColor(ReadSkinColor(kColourSection, L"FileSearchSearchBoxBK", colour));
        pDC->SetTextColor(ReadSkinColor(kColourSection, L"FileSearchSearchBoxTextColor", colour));
        return LoadBkBrush(kColourSection, L"FileSearchBoxListBK", colour);
    }
    if (nCtlColor == CTLCOLOR_STATIC)
    {
        // Transparent text and a hollow brush let the page's background show through behind the
        // labels.
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(CLocalFSearchBmp::kLabelColour);
        return HBRUSH(GetStockObject(HOLLOW_BRUSH).Value());
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// Works out from the given state and the player's speed, play state and file kind which controls
// may be used, and enables the buttons and the slider accordingly.
void CLocalFileSearchDlg::UpdateControls(int state)
{
    m_nControlState = state;
    const tagLocalControls controls =
        LocalControlStates(state, m_pPlayer->SpeedState(), m_pPlayer->PlayState(), m_pPlayer->FileKind());
    // Play and play-all share one entry, so they are enabled and disabled together.
    const struct { CLocalFSearchBmp::Button button; LocalControl control; } map[] = {
        {CLocalFSearchBmp::BTN_PLAY, LOCAL_CTRL_PLAY},
        {CLocalFSearchBmp::BTN_PLAY_ALL, LOCAL_CTRL_PLAY},
        {CLocalFSearchBmp::BTN_STOP, LOCAL_CTRL_STOP},
        {CLocalFSearchBmp::BTN_PAUSE, LOCAL_CTRL_PAUSE},
        {CLocalFSearchBmp::BTN_FAST, LOCAL_CTRL_FAST},
        {CLocalFSearchBmp::BTN_SLOW, LOCAL_CTRL_SLOW},
        {CLocalFSearchBmp::BTN_FRAME_BACK, LOCAL_CTRL_FRAME_BACK},
        {CLocalFSearchBmp::BTN_FRAME_FORWARD, LOCAL_CTRL_FRAME_FORWARD},
        {CLocalFSearchBmp::BTN_SNAPSHOT, LOCAL_CTRL_SNAPSHOT}};
    for (const auto& m : map)
        if (Button(m.button).GetSafeHwnd())
            Button(m.button).EnableWindow(controls.enabled[m.control]);
    if (m_Skin.m_PosSlider.GetSafeHwnd())
        m_Skin.m_PosSlider.EnableWindow(controls.enabled[LOCAL_CTRL_SLIDER]);
}

// TIMER_AVI advances the conversion and TIMER_STATUS follows the playback; other timer ids are
// ignored.
void CLocalFileSearchDlg::OnTimer(UINT_PTR nIDEvent)
{
    CSkinSlider& slider = m_Skin.m_PosSlider;
    if (nIDEvent == TIMER_AVI)
    {
        int percent = 0;
        bool progressed = false;
        m_Avi.Tick(percent, progressed);
        // The status text is replaced only when the conversion has moved on, so other messages are
        // not overwritten ten times a second.
        if (progressed)
        {
            CString text;
            text.Format(LangText(L"Convert avi process %d"), percent);
            m_Skin.m_PlayInfo.SetText(text);
        }
        return;
    }
    if (nIDEvent != TIMER_STATUS)
        return;
    const int state = m_pPlayer->PlayState();
    if (state != LOCAL_PLAY_PLAYING && state != LOCAL_PLAY_PAUSED)
    {
        // When nothing plays, the slider goes back to the start, but it is touched only if it is
        // not there already.
        if (slider.GetPos() != 0)
            slider.SetPos(0);
        return;
    }
    const CLocalFilePlayer::tagTick tick = m_pPlayer->Tick([](LPCWSTR text) { return LangText(text); });
    if (tick.ended)
    {
        // The end of a file is noticed here. PlayNext does nothing unless a play-all run is on, so
        // a single file simply leaves the slider at the start.
        slider.SetPos(0);
        PlayNext();
        return;
    }
    slider.SetPos(tick.position);
}

// A click on the volume bar sets the volume and goes no further. Elsewhere the click is passed to
// the parent as if its title bar had been pressed, which starts moving it.
void CLocalFileSearchDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_VolumeBar.Contains(point))
    {
        m_pPlayer->SetVolume(m_VolumeBar.VolumeAt(point.x));
        // Only the bar's rectangle is repainted; OnPaint then reads the new volume from the
        // player.
        InvalidateRect(&m_VolumeBar.Rect(), FALSE);
        return;
    }
    // The page's background moves the container.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialog::OnLButtonDown(nFlags, point);
}

void CLocalFileSearchDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonUp(nFlags, point);
}

// The slider sends its new position in lParam, which goes straight to the player. The next status
// tick sets the slider again from what the player reports.
LRESULT CLocalFileSearchDlg::OnSliderPos(WPARAM, LPARAM lParam)
{
    m_pPlayer->Seek(lParam);
    return 0;
}
