#include "playback/LocalFileSearchDlg.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "platform/marlet/MarletCtrl.h"
#include "platform/qrautioplayer/QRAutioPlayer.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/DataExchange.h"
#include "platform/win/ResourceTable.h"

#include <algorithm>

// The page's window: template, controls, layout, timers and lifetime.

namespace {

constexpr DWORD kPicker = WS_CHILD | WS_VISIBLE;
const kavo::res::DialogItemEntry kItems[] = {
    {kMarletClassId, L"", 0, CLocalFileSearchDlg::IDC_LF_VIDEO, WS_CHILD | WS_VISIBLE, 0, 200, 3, 470, 330},
    {L"SysTreeView32", L"", 0, CLocalFileSearchDlg::IDC_LF_TREE,
     WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0, 4, 3, 190, 215},
    {L"SysListView32", L"", 0, CLocalFileSearchDlg::IDC_LF_LIST, WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS,
     0, 200, 372, 470, 112},
    {L"ComboBox", L"", 0, CLocalFileSearchDlg::IDC_LF_USER, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 50,
     224, 140, 100},
    {L"ComboBox", L"", 0, CLocalFileSearchDlg::IDC_LF_KIND, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 50,
     240, 140, 100},
    {L"SysDateTimePick32", L"", 0, CLocalFileSearchDlg::IDC_LF_START_DATE, kPicker | DTS_SHORTDATEFORMAT, 0, 50, 258, 70, 14},
    {L"SysDateTimePick32", L"", 0, CLocalFileSearchDlg::IDC_LF_START_TIME, kPicker | DTS_TIMEFORMAT, 0, 124, 258, 66, 14},
    {L"SysDateTimePick32", L"", 0, CLocalFileSearchDlg::IDC_LF_END_DATE, kPicker | DTS_SHORTDATEFORMAT, 0, 50, 276, 70, 14},
    {L"SysDateTimePick32", L"", 0, CLocalFileSearchDlg::IDC_LF_END_TIME, kPicker | DTS_TIMEFORMAT, 0, 124, 276, 66, 14},
};
const kavo::res::DialogEntry kTemplate = {
    CLocalFileSearchDlg::IDD, WS_CHILD | WS_CLIPCHILDREN | DS_CONTROL, 0, 0, 0, 683, 489, L"", 0, L"", 0, 0, 0, 0,
    L"", kItems, std::size(kItems)};

struct ButtonRow
{
    UINT id;
    const wchar_t* caption;
};
constexpr ButtonRow kButtons[] = {
    {CLocalFileSearchDlg::IDC_LF_SEARCH, L"Search"},     {CLocalFileSearchDlg::IDC_LF_PLAY, L"play"},
    {CLocalFileSearchDlg::IDC_LF_PAUSE, L"Pause"},       {CLocalFileSearchDlg::IDC_LF_STOP, L"stop"},
    {CLocalFileSearchDlg::IDC_LF_FAST, L"Quick"},        {CLocalFileSearchDlg::IDC_LF_SLOW, L"Slow"},
    {CLocalFileSearchDlg::IDC_LF_FRAME_BACK, L"FrameBackward"},
    {CLocalFileSearchDlg::IDC_LF_FRAME_FORWARD, L"FrameForward"},
    {CLocalFileSearchDlg::IDC_LF_SNAPSHOT, L"CapturePic"}, {CLocalFileSearchDlg::IDC_LF_DELETE, L"DeleteFile"},
    {CLocalFileSearchDlg::IDC_LF_PLAY_ALL, L"PlayAll"},  {CLocalFileSearchDlg::IDC_LF_MUTE, L"Mute"},
    {CLocalFileSearchDlg::IDC_LF_OPEN_FILE, L"OpenFile"},
};

} // namespace

BEGIN_MESSAGE_MAP(CLocalFileSearchDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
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
    ON_COMMAND(ID_LF_DELETE_FILE, &CLocalFileSearchDlg::OnBtnDelete)
    ON_COMMAND(ID_LF_TO_AVI, &CLocalFileSearchDlg::OnMenuToAvi)
    ON_NOTIFY(NM_DBLCLK, IDC_LF_LIST, &CLocalFileSearchDlg::OnListDblClk)
    ON_NOTIFY(NM_RCLICK, IDC_LF_LIST, &CLocalFileSearchDlg::OnListRClick)
    ON_MESSAGE(WM_LF_ROWS, &CLocalFileSearchDlg::OnRows)
    ON_MESSAGE(WM_SKINSLIDER_POS, &CLocalFileSearchDlg::OnSliderPos)
    ON_MESSAGE(WM_USER + 550, &CLocalFileSearchDlg::OnAnswerOne)
    ON_MESSAGE(WM_USER + 551, &CLocalFileSearchDlg::OnAnswerZero)
    ON_MESSAGE(WM_USER + 552, &CLocalFileSearchDlg::OnAnswerZero)
END_MESSAGE_MAP()

CLocalFileSearchDlg::CLocalFileSearchDlg() : CRecordPage(IDD)
{
    CKavoMPlayer::Instance(true);
    m_pAudioA = NewQRAutioPlayer(0);
    m_pAudioB = NewQRAutioPlayer(0);
    m_pPlayer = std::make_unique<CLocalFilePlayer>(m_VideoPort, *m_pAudioA, *m_pAudioB,
                                                   static_cast<ILocalPlayerView&>(*this));
}

CLocalFileSearchDlg::~CLocalFileSearchDlg()
{
    m_Worker.Stop(1000);
    // The open port ends before the module goes.
    if (m_pPlayer->Port() >= 0)
    {
        m_VideoPort.StopPlay(m_pPlayer->Port());
        m_VideoPort.CloseFile(m_pPlayer->Port());
        m_VideoPort.DeleteChannel(m_pPlayer->Port());
    }
    DestroyWindow();
    m_pPlayer.reset();
    DeleteQRAutioPlayer(m_pAudioB);
    DeleteQRAutioPlayer(m_pAudioA);
    CKavoMPlayer::unInstance();
}

BOOL CLocalFileSearchDlg::Create(CWnd* pParentWnd)
{
    return CreateIndirect(&kTemplate, pParentWnd);
}

void CLocalFileSearchDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LF_TREE, m_Tree);
    DDX_Control(pDX, IDC_LF_LIST, m_List);
    DDX_Control(pDX, IDC_LF_USER, m_UserCombo);
    DDX_Control(pDX, IDC_LF_KIND, m_KindCombo);
    DDX_Control(pDX, IDC_LF_START_DATE, m_StartDate);
    DDX_Control(pDX, IDC_LF_START_TIME, m_StartTime);
    DDX_Control(pDX, IDC_LF_END_DATE, m_EndDate);
    DDX_Control(pDX, IDC_LF_END_TIME, m_EndTime);
    DDX_Control(pDX, IDC_LF_VIDEO, m_VideoCtrl);
}

void CLocalFileSearchDlg::CreateControls()
{
    for (size_t i = 0; i < std::size(kButtons); ++i)
        m_Buttons[i].Create(LangText(kButtons[i].caption), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 10, 10),
                            this, kButtons[i].id);
    static const wchar_t* const kLabels[] = {L"User", L"FileType", L"StartTime", L"EndTime"};
    for (size_t i = 0; i < std::size(kLabels); ++i)
    {
        m_Labels[i].Create(LangText(kLabels[i]), WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this);
        // Grey texts on the page's dark face.
        m_Labels[i].m_clrStaticText = 0xC0C0C0;
        m_Labels[i].m_clrStaticBk = 0x1B1B1B;
    }
    m_PlayInfo.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, IDC_LF_STATUS);
    m_PlayInfo.m_clrStaticText = 0xE2C003;
    m_PlayInfo.m_clrStaticBk = LOCAL_PLAY_BACKGROUND;
    m_PlayBackground.Create(L"", WS_CHILD, CRect(0, 0, 10, 10), this, IDC_LF_BACKGROUND);
    m_PlayBackground.m_clrStaticBk = LOCAL_PLAY_BACKGROUND;
    m_PosSlider.CreateSliderWindow(CRect(0, 0, 10, 10), this, IDC_LF_SLIDER);
    m_PosSlider.SetRange(0, 100);
}

BOOL CLocalFileSearchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_LOCAL_FILE_SEARCH, this);
    CInitLanguage::GetInstance()->TranslateWindow(this);
    CreateControls();
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_INIT, {CMarletArg::Bstr(L"")});
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_SET_COUNT, {CMarletArg::I4(1)});

    for (int kind = 0; kind < LOCAL_KIND_COUNT; ++kind)
    {
        static const wchar_t* const kKinds[] = {L"VoiceTalk", L"LocalRecord", L"LocalSnapBmp", L"DownLoadRecord"};
        m_KindCombo.AddString(LangText(kKinds[kind]));
    }
    m_KindCombo.SetCurSel(0);
    const struct { const wchar_t* text; int width; int format; } columns[] = {
        {L"NO.", 35, LVCFMT_CENTER},       {L"begintime", 110, LVCFMT_CENTER}, {L"endtime", 110, LVCFMT_CENTER},
        {L"filename", 280, LVCFMT_LEFT},   {L"type", 80, LVCFMT_CENTER},       {L"filelength(KB)", 90, LVCFMT_CENTER}};
    for (int i = 0; i < static_cast<int>(std::size(columns)); ++i)
        m_List.InsertColumn(i, LangText(columns[i].text), columns[i].format, columns[i].width);
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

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

    FillTree();

    SetTimer(TIMER_STATUS, 1000, nullptr);
    SetTimer(TIMER_AVI, 100, nullptr);
    UpdateControls(1);
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
    return TRUE;
}

void CLocalFileSearchDlg::OnDestroy()
{
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_LOCAL_FILE_SEARCH, nullptr);
    CDialog::OnDestroy();
}

void CLocalFileSearchDlg::FillTree()
{
    TreeFillSettings& s = GetTreeFillSettings();
    s = TreeFillSettings{&m_Tree, TREE_MODE_PLAYBACK, 1, 256, 0, -1};
    m_Tree.ClearItemIndex();
    FillDeviceTree();
}

void CLocalFileSearchDlg::ClearDeviceTree()
{
    if (!m_Tree.GetSafeHwnd())
        return;
    m_Tree.ClearItemIndex();
    m_Tree.DeleteAllItems();
}

void CLocalFileSearchDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    Layout(cx, cy);
}

void CLocalFileSearchDlg::Layout(int cx, int cy)
{
    if (!m_List.GetSafeHwnd() || !m_PlayInfo.GetSafeHwnd() || cx <= 0 || cy <= 0)
        return;
    const int left = 300;
    const int width = std::max(200, cx - left - 6);
    const int videoHeight = std::max(120, cy * 55 / 100);
    m_Tree.MoveWindow(6, 4, 288, cy - 240);
    int y = cy - 230;
    for (int i = 0; i < 4; ++i)
        m_Labels[i].MoveWindow(6, y + 28 * i + 3, 82, 20);
    for (CWnd* w : {static_cast<CWnd*>(&m_UserCombo), static_cast<CWnd*>(&m_KindCombo)})
    {
        w->MoveWindow(90, y, 204, 200);
        y += 28;
    }
    m_StartDate.MoveWindow(90, y, 110, 22);
    m_StartTime.MoveWindow(204, y, 90, 22);
    y += 28;
    m_EndDate.MoveWindow(90, y, 110, 22);
    m_EndTime.MoveWindow(204, y, 90, 22);
    y += 32;
    m_Buttons[0].MoveWindow(90, y, 204, 26);
    m_VideoCtrl.MoveWindow(left, 4, width, videoHeight);
    m_PlayBackground.MoveWindow(left, 4, width, videoHeight);
    int by = videoHeight + 8;
    m_PosSlider.MoveWindow(left, by, width, 18);
    by += 22;
    int bx = left;
    for (size_t i = 1; i < std::size(kButtons); ++i)
    {
        m_Buttons[i].MoveWindow(bx, by, 84, 24);
        bx += 88;
        if (bx + 84 > left + width)
        {
            bx = left;
            by += 28;
        }
    }
    by += 28;
    m_PlayInfo.MoveWindow(left, by, width, 20);
    by += 24;
    m_List.MoveWindow(left, by, width, std::max(60, cy - by - 4));
}

void CLocalFileSearchDlg::UpdateControls(int state)
{
    m_nControlState = state;
    const tagLocalControls controls =
        LocalControlStates(state, m_pPlayer->SpeedState(), m_pPlayer->PlayState(), m_pPlayer->FileKind());
    const struct { int index; LocalControl control; } map[] = {
        {1, LOCAL_CTRL_PLAY},        {10, LOCAL_CTRL_PLAY},      {3, LOCAL_CTRL_STOP},
        {2, LOCAL_CTRL_PAUSE},       {4, LOCAL_CTRL_FAST},       {5, LOCAL_CTRL_SLOW},
        {6, LOCAL_CTRL_FRAME_BACK},  {7, LOCAL_CTRL_FRAME_FORWARD}, {8, LOCAL_CTRL_SNAPSHOT}};
    for (const auto& m : map)
        if (m_Buttons[m.index].GetSafeHwnd())
            m_Buttons[m.index].EnableWindow(controls.enabled[m.control]);
    if (m_PosSlider.GetSafeHwnd())
        m_PosSlider.EnableWindow(controls.enabled[LOCAL_CTRL_SLIDER]);
}

void CLocalFileSearchDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_AVI)
    {
        int percent = 0;
        bool progressed = false;
        m_Avi.Tick(percent, progressed);
        if (progressed)
        {
            CString text;
            text.Format(LangText(L"Convert avi process %d"), percent);
            m_PlayInfo.SetText(text);
        }
        return;
    }
    if (nIDEvent != TIMER_STATUS)
        return;
    const int state = m_pPlayer->PlayState();
    if (state != LOCAL_PLAY_PLAYING && state != LOCAL_PLAY_PAUSED)
    {
        if (m_PosSlider.GetPos() != 0)
            m_PosSlider.SetPos(0);
        return;
    }
    const CLocalFilePlayer::tagTick tick = m_pPlayer->Tick([](LPCWSTR text) { return LangText(text); });
    if (tick.ended)
    {
        m_PosSlider.SetPos(0);
        PlayNext();
        return;
    }
    m_PosSlider.SetPos(tick.position);
}

void CLocalFileSearchDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The page's background moves the container.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialog::OnLButtonDown(nFlags, point);
}

LRESULT CLocalFileSearchDlg::OnSliderPos(WPARAM, LPARAM lParam)
{
    m_pPlayer->Seek(lParam);
    return 0;
}
