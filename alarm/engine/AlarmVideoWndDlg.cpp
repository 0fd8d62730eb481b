/*
 * Shows alarms that come with video: a list of them, the linked channels of the chosen one playing
 * in panes, and a text about it. SetAlarms fills m_alarms and the list row for row. ShowAlarm
 * closes the old panes, queues the new ones and notes them in m_panes, from which closing and
 * sending to the live view later work. List clicks, arrow keys and the up and down buttons lead to
 * ShowAlarm. Other windows are reached by slot at each use and may be absent. OnInitDialog must
 * have run before the list or the panes are used.
 */
#include "alarm/engine/AlarmVideoWndDlg.h"

#include "alarm/engine/AlarmContextLookups.h"
#include "alarm/engine/AlarmListColumns.h"
#include "alarm/engine/AlarmText.h"
#include "alarm/engine/AlarmVideoWndRules.h"
#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "core/events/RoutingMessages.h"
#include "core/events/VideoRequestQueue.h"
#include "core/language/InitLanguage.h"
#include "core/roles/AlarmTaskTargets.h"
#include "core/roles/AlarmVideoPopupTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/RoutedWindows.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/state/DeviceState.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/win/Cursor.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dc.h"
#include "platform/win/Menu.h"
#include "platform/win/Rgn.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// Methods of the video-window control by dispatch id.
constexpr int kSetFullView = 17;
constexpr int kPaneWindows = 100;
constexpr int kVideoFlag = 39;
// Events of the video-window control.
constexpr int kEventPaneSelected = 1;
constexpr int kEventClick = -600;
constexpr int kEventDblClick = -601;
// Engine command: the pop-up was closed.
constexpr int kCmdPopupClosed = 102;
// Request 201, opening a channel in a window of the live view.
constexpr int kOpenInWindowRequest = 201;
constexpr int kOpenInWindowMode = 8;
constexpr COLORREF kDark = 0x1B1B1B;
// COLORREF runs blue, green, red from the high byte: 0xA6ABAD is red 0xAD, green 0xAB, blue 0xA6.
constexpr COLORREF kRowText = 0xA6ABAD;
constexpr COLORREF kRowColour = 0x373737;
constexpr COLORREF kRegionKey = RGB(255, 0, 255);
constexpr int kListDrawingMode = 2;

// Null when there is no context, the slot is empty or its window does not offer Role, so callers
// test one pointer.
template <class Role>
Role* Peer(WindowSlot slot)
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? dynamic_cast<Role*>(context->GetWindow(slot)) : nullptr;
}

} // namespace

void CAlarmVideo::LoadControls()
{
    const CString ini = GetIniPath();
    // Each row joins a skin entry, its button and the command id; the message map below must
    // handle the same id or the button does nothing.
    const struct
    {
        const wchar_t* name;
        CxSkinButton* button;
        UINT id;
    } buttons[] = {{L"Talk", &m_btnTalk, IDC_AVW_TALK},       {L"Send", &m_btnSend, IDC_AVW_SEND},
                   {L"Vms", &m_btnVms, IDC_AVW_VMS},          {L"Up", &m_btnUp, IDC_AVW_UP},
                   {L"Down", &m_btnDown, IDC_AVW_DOWN},       {L"Confirm", &m_btnConfirm, IDC_AVW_CONFIRM}};
    for (const auto& b : buttons)
        CreateSkinButton(b.name, L"MainButtons", ini, b.button, b.id);
}

BEGIN_MESSAGE_MAP(CAlarmVideoWndDlg, CDialog)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
    ON_BN_CLICKED(CAlarmVideo::IDC_AVW_TALK, &CAlarmVideoWndDlg::OnTalk)
    ON_BN_CLICKED(CAlarmVideo::IDC_AVW_SEND, &CAlarmVideoWndDlg::OnSendToLive)
    ON_BN_CLICKED(CAlarmVideo::IDC_AVW_VMS, &CAlarmVideoWndDlg::OnVms)
    ON_BN_CLICKED(CAlarmVideo::IDC_AVW_UP, &CAlarmVideoWndDlg::ShowPrevious)
    ON_BN_CLICKED(CAlarmVideo::IDC_AVW_DOWN, &CAlarmVideoWndDlg::ShowNext)
    ON_BN_CLICKED(CAlarmVideo::IDC_AVW_CONFIRM, &CAlarmVideoWndDlg::OnConfirm)
    ON_COMMAND(CAlarmVideoWndDlg::kConfirmMenuCommand, &CAlarmVideoWndDlg::OnConfirm)
    ON_NOTIFY(NM_DBLCLK, CAlarmVideoWndDlg::IDC_AVW_QUEUE, &CAlarmVideoWndDlg::OnListDblClk)
    ON_NOTIFY(NM_RCLICK, CAlarmVideoWndDlg::IDC_AVW_QUEUE, &CAlarmVideoWndDlg::OnListRClick)
    ON_MESSAGE(WM_PLIST_CLICKLAST, &CAlarmVideoWndDlg::OnListClick)
END_MESSAGE_MAP()

CAlarmVideoWndDlg::CAlarmVideoWndDlg() : CDialog(IDD, nullptr)
{
    // Made once and kept with the dialog, because OnCtlColor hands out its handle on every call
    // and the system does not delete it.
    m_brush.CreateSolidBrush(kDark);
}

CAlarmVideoWndDlg::~CAlarmVideoWndDlg()
{
    // The slot goes first, so no lookup finds the dialog while its window is being destroyed.
    ReleaseWindowSlot(SLOT_ALARM_VIDEO_WND, this);
    DestroyWindow();
}

void CAlarmVideoWndDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_AVW_VIDEO, m_video);
    DDX_Control(pDX, IDC_AVW_QUEUE, m_list);
    DDX_Control(pDX, IDC_AVW_DETAIL, m_detail);
}

int CAlarmVideoWndDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    ClaimWindowSlot(SLOT_ALARM_VIDEO_WND, this);
    return 0;
}

BOOL CAlarmVideoWndDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the video control, list and detail text;
    // everything below needs them.
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    m_video.InvokeHelper(CVideowindowctrl1::DISPID_INIT, {CMarletArg::Bstr(L"")});
    m_video.InvokeHelper(kVideoFlag, {CMarletArg::Bool(false)});
    // Window handles carry 32 significant bits, so the cast loses nothing on 64-bit Windows.
    m_video.InvokeHelper(CVideowindowctrl1::DISPID_OWNER,
                         {CMarletArg::I4(static_cast<int32_t>(GetSafeHwnd().Value()))});
    // Only the event id is passed on; the handlers ask the control which pane is current.
    m_video.SetEventSink([this](int eventId, const CMarletArgs&) { OnVideoEvent(eventId); });
    m_nPaneCount = kPaneCount;
    SetupPanes(kPaneCount);

    const CString folder(GetModulePathInfo(HINSTANCE()).folder);
    m_skin.Init(this, L"/Interface/AlarmVideoWnd_config.ini", folder + L"Interface", folder, 0);
    CRgn region;
    // Detach hands the region over: after SetWindowRgn the system owns it, and the destructor of
    // `region` must not delete it.
    if (m_skin.CreateMaskRegion(kRegionKey, &region))
        SetWindowRgn(HRGN(region.Detach().Value()), TRUE);

    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // The order here fixes the column numbers 0 to 4 that SetAlarms writes to.
    constexpr tagListColumn columns[] = {{L"NO.", LVCFMT_CENTER, 40}, {L"Org", LVCFMT_CENTER, 120},
                                         {L"Device", LVCFMT_CENTER, 120}, {L"Channel", LVCFMT_CENTER, 70},
                                         {L"Time", LVCFMT_CENTER, 165}};
    InsertListColumns(m_list, columns);
    m_list.Header().MakeOwnerDraw();
    m_list.SetBkColor(kDark);
    m_list.SetTextBkColor(kDark);
    m_list.m_clrText = kRowText;
    m_list.Header().m_clrHeadText = kRowText;
    m_list.m_clrBorder = kRowColour;
    m_list.m_clrBk = kDark;
    m_list.m_nListKind = kListDrawingMode;
    return TRUE;
}

void CAlarmVideoWndDlg::SetupPanes(int count)
{
    m_video.InvokeHelper(CVideowindowctrl1::DISPID_SET_COUNT, {CMarletArg::I4(count)});
    for (int index = 0; index < kPaneWindows; ++index)
        m_video.RefreshWnd(index);
}

void CAlarmVideoWndDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive before the controls are attached, hence the handle tests. The layout is
    // fixed and ignores cx and cy.
    if (m_video.GetSafeHwnd()) {
        m_video.MoveWindow(6, 6, 673, 549, TRUE);
        m_video.Invalidate();
    }
    if (m_list.GetSafeHwnd()) {
        m_list.MoveWindow(8, 563, 534, 121);
        m_list.ShowWindow(SW_SHOW);
    }
    if (m_detail.GetSafeHwnd()) {
        m_detail.MoveWindow(553, 565, 206, 116);
        m_detail.ShowWindow(SW_SHOW);
    }
}

BOOL CAlarmVideoWndDlg::PreTranslateMessage(MSG* pMsg)
{
    // Handled before the focused control sees the key. Enter and Escape are swallowed, as CDialog
    // would by default close on them; the arrows step through the alarms instead of moving the
    // list's selection alone.
    if (pMsg->message == WM_KEYDOWN) {
        switch (pMsg->wParam) {
        case VK_ESCAPE:
        case VK_RETURN:
            return TRUE;
        case VK_UP:
            ShowPrevious();
            return TRUE;
        case VK_DOWN:
            ShowNext();
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

HBRUSH CAlarmVideoWndDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (pWnd && pWnd->GetDlgCtrlID() == IDC_AVW_DETAIL) {
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(255, 255, 255));
        return HBRUSH(m_brush.GetSafeHandle().Value());
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CAlarmVideoWndDlg::OnPaint()
{
    // The paint DC also validates the update region; without it WM_PAINT would keep coming.
    CPaintDC dc(this);
    m_skin.PaintBackground(&dc);
}

// A press anywhere drags the window like its caption.
void CAlarmVideoWndDlg::OnLButtonDown(UINT, CPoint point)
{
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

// The base handler is not called, so the window is hidden, not destroyed, and can be shown again.
// The engine hears of it first, if there is one.
void CAlarmVideoWndDlg::OnClose()
{
    CCommonData* context = CCommonData::PeekInstance();
    if (auto* engine = context ? dynamic_cast<IAlarmTaskSource*>(context->GetAlarmEngine()) : nullptr)
        engine->PostCommand(kCmdPopupClosed, 0, 0);
    ShowWindow(SW_HIDE);
}

CString CAlarmVideoWndDlg::DetailText() const
{
    CString text;
    m_detail.GetWindowText(text);
    return text;
}

void CAlarmVideoWndDlg::SetAlarms(const std::vector<tagAlarmVideoItem>& alarms)
{
    // Row n of the list is m_alarms[n] from here on; clicks and confirming rely on that, so the
    // list must not be sorted by itself.
    m_alarms = alarms;
    m_list.DeleteAllRows();
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    CString text;
    for (int row = 0; row < static_cast<int>(m_alarms.size()); ++row) {
        const tagAlarmVideoItem& item = m_alarms[static_cast<size_t>(row)];
        text.Format(L"%d", row + 1);
        m_list.InsertItem(row, text);
        // The raw id stays in the column when there is no directory or it does not know the
        // device.
        CString device(kavo::ToWide(FieldText(item.deviceId)).c_str());
        CString department;
        if (directory) {
            // Class 2 sources are alarm hosts, which have their own lookup and show no department.
            if (item.sourceClass == 2) {
                if (CFLAlarmHost* host = directory->FindAlarmHost(item.deviceId))
                    device = FieldWide(host->hostName);
            } else if (CFLDevice* found = directory->FindDevice(item.deviceId)) {
                device = FieldWide(found->deviceName);
                if (auto* dept = dynamic_cast<CFLDepartment*>(directory->FindParent(found)))
                    department = FieldWide(dept->departmentName);
            }
        }
        m_list.SetItemText(row, 1, department);
        m_list.SetItemText(row, 2, device);
        text.Format(L"%d", item.channel);
        m_list.SetItemText(row, 3, text);
        m_list.SetItemText(row, 4, CString(kavo::ToWide(FieldText(item.timeText)).c_str()));
    }
}

void CAlarmVideoWndDlg::CloseShownLinks()
{
    CVideoRequestQueue* queue = GetVideoRequestQueue(CCommonData::PeekInstance());
    // Closes by the linked device and channel, not by the alarm's own source. The panes are
    // forgotten even without a queue.
    for (const tagAlarmVideoPane& pane : m_panes)
        if (queue)
            queue->Append(MakeAlarmPaneJob(pane.paneHandle, pane.linkedDeviceId, pane.linkedChannel, 0, false));
    m_panes.clear();
}

void CAlarmVideoWndDlg::RestoreTalkWindow()
{
    // Does nothing unless OnTalk ran since the last call, so ShowNext may call it and then reach
    // it again through ShowAlarm.
    if (!m_nTalkActive)
        return;
    if (auto* manage = Peer<IManageDlgRouting>(SLOT_MANAGE))
        manage->OpenChannelInWindow(1, 0);
    m_nTalkActive = 0;
}

void CAlarmVideoWndDlg::ShowAlarm(int row, bool withoutDetail)
{
    // The old panes close before the row is checked, so a row out of range, such as -1, only
    // closes what was shown.
    CloseShownLinks();
    RestoreTalkWindow();
    if (row < 0 || row >= static_cast<int>(m_alarms.size()))
        return;
    const tagAlarmVideoItem item = m_alarms[static_cast<size_t>(row)];
    if (!withoutDetail) {
        const CString kind = LangText(AlarmVideoKindKey(item.kind, item.sourceClass));
        COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
        CString name;
        bool found = false;
        if (directory && item.sourceClass == 2) {
            if (CFLAlarmHost* host = directory->FindAlarmHost(item.deviceId)) {
                name = FieldWide(host->hostName);
                found = true;
            }
        } else if (directory) {
            if (CFLDevice* device = directory->FindDevice(item.deviceId)) {
                name = FieldWide(device->deviceName);
                found = true;
            }
        }
        if (found)
            m_detail.SetWindowText(name + L"\r\n" + kind);
    }
    CVideoRequestQueue* queue = GetVideoRequestQueue(CCommonData::PeekInstance());
    // Linked channel i plays in pane i: three channels take panes 0, 1 and 2. The preset is text,
    // and atoi gives 0 when it has no leading number.
    for (size_t i = 0; i < item.channels.size(); ++i) {
        const tagCentreLinkedChannel& linked = item.channels[i];
        const int window = static_cast<int>(m_video.GetWndHandle(static_cast<int>(i)));
        if (queue)
            queue->Append(MakeAlarmPaneJob(window, linked.deviceId, linked.channel, std::atoi(linked.preset), true));
        // Keeps the alarm's source beside the linked channel; the handle and the linked pair are
        // needed to close the pane again.
        tagAlarmVideoPane pane;
        CopyField(pane.deviceId, item.deviceId);
        pane.channel = item.channel;
        pane.kind = item.kind;
        CopyField(pane.linkedDeviceId, linked.deviceId);
        pane.linkedChannel = linked.channel;
        pane.paneHandle = window;
        pane.deviceClass = item.sourceClass;
        m_panes.push_back(pane);
    }
    m_nCurRow = row;
}

LRESULT CAlarmVideoWndDlg::OnListClick(WPARAM wParam, LPARAM)
{
    // The row is a signed 16-bit value, so 0xFFFF becomes -1 and is refused. The row on show is
    // not opened again.
    const int row = static_cast<short>(LOWORD(wParam));
    if (row < 0 || row >= m_list.GetItemCount() || row == m_nCurRow)
        return 0;
    ShowAlarm(row, false);
    return 0;
}

void CAlarmVideoWndDlg::OnListDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}

void CAlarmVideoWndDlg::OnListRClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const int row = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem;
    if (row < 0 || row >= m_list.GetItemCount())
        return;
    if (row != m_nCurRow)
        ShowAlarm(row, true);
    // The menu belongs to the alarm centre, but this dialog is its owner window while it is open,
    // so its confirm command comes to OnConfirm here.
    auto* centre = Peer<IAlarmDlgVideoPopupTarget>(SLOT_ALARM);
    CMenu* menu = centre ? centre->GetFileMenu() : nullptr;
    if (!menu)
        return;
    CPoint cursor;
    GetCursorPos(&cursor);
    menu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

void CAlarmVideoWndDlg::SelectRow(int row)
{
    // Every row is cleared first, because ConfirmSelected takes the first selected row it finds.
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        m_list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(row, FALSE);
}

void CAlarmVideoWndDlg::ShowPrevious()
{
    // A negative row means there is no step to take, and nothing changes.
    const int row = StepAlarmVideoRow(m_nCurRow, static_cast<int>(m_alarms.size()), -1);
    if (row < 0)
        return;
    RestoreTalkWindow();
    SelectRow(row);
    ShowAlarm(row, false);
}

void CAlarmVideoWndDlg::ShowNext()
{
    const int row = StepAlarmVideoRow(m_nCurRow, static_cast<int>(m_alarms.size()), 1);
    if (row < 0)
        return;
    RestoreTalkWindow();
    SelectRow(row);
    ShowAlarm(row, false);
}

void CAlarmVideoWndDlg::OnConfirm()
{
    ConfirmSelected();
}

// The row stays in the list; the alarm centre removes its own row.
void CAlarmVideoWndDlg::ConfirmSelected()
{
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0 && row < static_cast<int>(m_alarms.size())) {
        // A copy, so the item stays valid should the calls below refill m_alarms.
        const tagAlarmVideoItem item = m_alarms[static_cast<size_t>(row)];
        if (CCommonData* context = CCommonData::PeekInstance())
            context->PushAlarmEvent(MakeAlarmVideoEndEvent(item));
        if (auto* centre = Peer<IAlarmDlgVideoPopupTarget>(SLOT_ALARM))
            centre->ConfirmAlarmBySource(item.deviceId, item.channel, AlarmTypeOfVideoKind(item.kind),
                                         item.timeText, item.sourceClass);
    }
    RestoreTalkWindow();
}

void CAlarmVideoWndDlg::OnTalk()
{
    const int pane = m_video.GetCurWnd();
    const int window = static_cast<int>(m_video.GetWndHandle(pane));
    if (auto* manage = Peer<IManageDlgAlarmTarget>(SLOT_MANAGE))
        manage->ToggleVoiceTalkOfWnd(window);
    // The current pane may lie outside the flag array, so the index is tested; the talk counts as
    // active either way.
    if (pane >= 0 && pane < kPaneCount)
        m_talkFlags[pane] = 1;
    m_nTalkActive = 1;
}

// One pane per timer tick, 100 ms apart, so the device service is not
// asked for all of them at once.
void CAlarmVideoWndDlg::OnSendToLive()
{
    std::memset(m_talkFlags, 1, sizeof(m_talkFlags));
    // A second press starts over: the timer stops and the queue is replaced, not extended. With
    // four panes, the first goes at once and the other three on the next three ticks.
    KillTimer(kSendTimer);
    m_sendQueue.assign(m_panes.begin(), m_panes.end());
    SendNextToLive();
    // The first send may have emptied the queue, after the last pane or for want of a free window;
    // then no timer starts.
    if (!m_sendQueue.empty())
        SetTimer(kSendTimer, kSendPeriod, nullptr);
}

void CAlarmVideoWndDlg::SendNextToLive()
{
    CCommonData* context = CCommonData::PeekInstance();
    auto* manage = Peer<IManageDlgAlarmTarget>(SLOT_MANAGE);
    // A free window is sought anew for each pane. When none is left, or a partner is missing, the
    // rest of the queue is dropped, not retried.
    const int window = manage ? manage->FindFreeWnd() : -1;
    if (m_sendQueue.empty() || window < 0 || !context || !context->m_dorvan) {
        m_sendQueue.clear();
        KillTimer(kSendTimer);
        return;
    }
    const tagAlarmVideoPane pane = m_sendQueue.front();
    m_sendQueue.pop_front();
    tagLogicMsg request = MakeLogicMsg(kOpenInWindowRequest);
    request.result = kOpenInWindowMode;
    request.arg1 = window;
    request.arg2 = pane.linkedChannel;
    request.SetInt64(32, 0);
    request.SetDeviceId(FieldText(pane.linkedDeviceId));
    context->m_dorvan->PostRequest(&request);
    if (m_sendQueue.empty())
        KillTimer(kSendTimer);
}

void CAlarmVideoWndDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kSendTimer)
        SendNextToLive();
    else
        CDialog::OnTimer(nIDEvent);
}

void CAlarmVideoWndDlg::OnVideoEvent(int eventId)
{
    switch (eventId) {
    case kEventPaneSelected:
    case kEventClick:
        OnPaneSelected();
        break;
    case kEventDblClick:
        OnPaneDblClick();
        break;
    default:
        break;
    }
}

// What plays in the current pane is shown in the device state panel.
void CAlarmVideoWndDlg::OnPaneSelected()
{
    const int window = static_cast<int>(m_video.GetWndHandle(m_video.GetCurWnd()));
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    std::vector<tagPlayInfo> playing;
    if (!directory || directory->GetWndPlayInfo(window, playing) != 0)
        return;
    auto* state = Peer<CDeviceState>(SLOT_DEVICE_STATE);
    // The first entry in state 1 decides; later ones are not looked at, even if the state panel is
    // absent.
    for (const tagPlayInfo& entry : playing)
        if (entry.state == 1) {
            if (state)
                state->SelectDevice(FieldText(entry.deviceId).c_str());
            return;
        }
}

void CAlarmVideoWndDlg::OnPaneDblClick()
{
    // The control is not asked for its state, so the view must change only here or the flag gets
    // out of step.
    m_bFullView = !m_bFullView;
    m_video.InvokeHelper(kSetFullView, {CMarletArg::I4(m_bFullView)});
}
