/*
 * Shows the operator a TV wall and sends the chosen windows to its selected screens.
 * ReloadModelsAndWalls prepares every showing: it fills both combos, places the window and its
 * controls, then shows the first wall with default settings through ApplySelection. Picking a wall
 * or a model goes through ApplySelection as well. OnSend reads the settings, lets the alarm centre
 * or the live view fill a temporary scheme and sends one request per operation built from its
 * task. Wall choices are tracked as combo positions, requested first and confirmed later, so that
 * a refused one can be taken back.
 */
#include "tvwall/SendtoVMSDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/CodePage.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WinApp.h"
#include "schemes/MonitorScheme.h"
#include "tvwall/TunnelRequest.h"
#include "tvwall/TvWallHosts.h"
#include "tvwall/TvWallRules.h"
#include "tvwall/TvWallSendBuild.h"

#include <cstring>
#include <cwchar>

namespace {

// Outer size in pixels, set again at every showing. The coordinates of kLayout and of the wall
// picture are made for it (the separator is 816 wide too), so they have to change together.
constexpr int kDialogWidth = 816;
constexpr int kDialogHeight = 544;
// Both methods are distances from IDC_SEND_VMS_REPLACE, which is 0 itself, and equal the oper
// value of a stored send set. Renumbering the radio buttons in the resources would change what
// saved models mean.
constexpr int kMethodAddRound = 1;
constexpr int kMethodSynchro = 2;
constexpr UINT kWallWndId = 1;

struct tagPlace
{
    int id;
    int x, y, w, h;   // w, h 0: the template's size
};

// The labels get room for their words; the model combo starts after its
// label and keeps its right edge at 375.
const tagPlace kLayout[] = {
    {IDC_SEND_VMS_TV_WALL_LABEL, 10, 9, 48, 0},    {IDC_SEND_VMS_TV_WALL, 60, 8, 90, 0},
    {IDC_SEND_VMS_WND_GROUP, 10, 69, 170, 129},    {IDC_SEND_VMS_CUR_WND, 20, 99, 0, 0},
    {IDC_SEND_VMS_SHOW_WND, 20, 129, 0, 0},        {IDC_SEND_VMS_ALL_WND, 20, 159, 0, 0},
    {IDC_SEND_VMS_METHOD_GROUP, 10, 239, 170, 160}, {IDC_SEND_VMS_REPLACE, 20, 269, 0, 0},
    {IDC_SEND_VMS_SYNCHRO, 20, 299, 0, 0},         {IDC_SEND_VMS_ACCEDE, 20, 329, 0, 0},
    {IDC_SEND_VMS_INTERVAL, 20, 359, 30, 20},      {IDC_SEND_VMS_INTERVAL_LABEL, 55, 360, 0, 0},
    {IDC_SEND_VMS_LINE, 0, 470, 816, 1},           {IDC_SEND_VMS_MODEL_LABEL, 10, 484, 48, 0},
    {IDC_SEND_VMS_MODEL, 60, 480, 315, 0},         {IDC_SEND_VMS_SAVE, 380, 479, 0, 0},
    {IDC_SEND_VMS_DELETE, 448, 479, 0, 0},         {IDC_SEND_VMS_OK, 668, 479, 0, 0},
    {IDC_SEND_VMS_CANCEL, 736, 479, 0, 0},
};

// The alarm centre as registered in the window table (none while it is not
// open).
CWnd* AlarmCentreWindow()
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? context->GetWindow(SLOT_ALARM) : nullptr;
}

// Null when the application object does not implement ITvWallApp, so callers test the result
// before they use the scheme.
ITvWallApp* TvWallApp()
{
    return dynamic_cast<ITvWallApp*>(AfxGetApp());
}

// Handed to BuildScreenOperations as the callback that names a channel. An unknown device, a null
// or empty id, or an unknown channel gives an empty title.
std::string ChannelTitle(const char* deviceId, int channel)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    CFLDevice* device = directory && deviceId && *deviceId ? directory->FindDevice(deviceId) : nullptr;
    if (!device)
        return {};
    // An IPC goes by its device name whatever the channel number is; other device types need the
    // channel's own node.
    if (std::strcmp(device->deviceType, "IPC") == 0)
        return device->deviceName;
    CFLChannel* node = directory->FindChannel(device, channel);
    return node ? node->channelName : "";
}

} // namespace

// The range entry covers every id from Replace to Synchro, so the method buttons share one handler
// that receives the clicked id. The Cancel button and the window's close box both end in OnClose.
BEGIN_MESSAGE_MAP(CSendtoVMSDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_SEND_VMS_MODEL, &CSendtoVMSDlg::OnModelSelChange)
    ON_CBN_SELCHANGE(IDC_SEND_VMS_TV_WALL, &CSendtoVMSDlg::OnTvWallSelChange)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SEND_VMS_REPLACE, IDC_SEND_VMS_SYNCHRO, &CSendtoVMSDlg::OnMethodClicked)
    ON_BN_CLICKED(IDC_SEND_VMS_SAVE, &CSendtoVMSDlg::OnSaveModel)
    ON_BN_CLICKED(IDC_SEND_VMS_OK, &CSendtoVMSDlg::OnSend)
    ON_BN_CLICKED(IDC_SEND_VMS_CANCEL, &CSendtoVMSDlg::OnClose)
    ON_BN_CLICKED(IDC_SEND_VMS_DELETE, &CSendtoVMSDlg::OnDeleteModel)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CSendtoVMSDlg::CSendtoVMSDlg(ITvWallSendSource* source) : CDialog(IDD), m_pSource(source) {}

// The window is destroyed while the member controls, the wall picture and this class's overrides
// still exist; by the time the base destructor runs they are gone.
CSendtoVMSDlg::~CSendtoVMSDlg()
{
    DestroyWindow();
}

// The base call comes first because it runs DoDataExchange, which attaches the combos and the edit
// field. Until then Combo returns null.
BOOL CSendtoVMSDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    m_TvWallWnd.CreateChild(this, kWallWndId, this);
    // Created once without a parent and reused: OnSaveModel names, centres and shows it, and
    // ReloadModelsAndWalls hides one left open.
    m_SaveDlg.Create(CSaveToVmsDlg::IDD, nullptr);
    return TRUE;
}

// Null while the control has no window, which lets callers work before creation. Every id other
// than the model combo's yields the wall combo.
CComboBox* CSendtoVMSDlg::Combo(int id) const
{
    CComboBox* combo = const_cast<CComboBox*>(id == IDC_SEND_VMS_MODEL ? &m_ModelCombo : &m_TvWallCombo);
    return combo->GetSafeHwnd() ? combo : nullptr;
}

void CSendtoVMSDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SEND_VMS_MODEL, m_ModelCombo);
    DDX_Control(pDX, IDC_SEND_VMS_TV_WALL, m_TvWallCombo);
    DDX_Control(pDX, IDC_SEND_VMS_INTERVAL, m_IntervalEdit);
}

// The English text is also the key handed to LangText, so rewording a message here loses its
// translation. Success messages go through here too.
void CSendtoVMSDlg::Warn(LPCTSTR text)
{
    MessageBox(LangText(text), LangText(L"System Prompt"), MB_ICONEXCLAMATION);
}

// Emptying the list drops the selection, so callers that want a model selected set it afterwards.
// Without the application interface the list stays empty.
void CSendtoVMSDlg::FillModels()
{
    CComboBox* models = Combo(IDC_SEND_VMS_MODEL);
    ITvWallApp* app = TvWallApp();
    if (!models)
        return;
    models->ResetContent();
    if (!app)
        return;
    CMonitorScheme& scheme = app->GetVmsScheme();
    for (CSchemeSend* send = scheme.GetFirstSend(); send; send = scheme.GetNextSend()) {
        // The position returned by AddString is used for the item data, since a sorted combo may
        // insert anywhere. The data holds the send set's id, by which the other handlers find it
        // again.
        const int item = models->AddString(CString(kavo::ToWide(send->name).c_str()));
        models->SetItemData(item, static_cast<DWORD_PTR>(send->id));
    }
}

// A size of 0 takes the control's present size, so repeated calls give the same result: the wall
// combo entry 60, 8, 90, 0 sets the width to 90 and keeps the height. Every listed control is also
// enabled, which undoes what ApplySelection disabled for an earlier alarm centre showing.
void CSendtoVMSDlg::LayOutControls()
{
    for (const tagPlace& place : kLayout) {
        CWnd* control = GetDlgItem(place.id);
        if (!control)
            continue;
        CRect rect;
        control->GetWindowRect(&rect);
        const int w = place.w ? place.w : rect.Width();
        const int h = place.h ? place.h : rect.Height();
        control->MoveWindow(place.x, place.y, w, h);
        control->EnableWindow(TRUE);
    }
    if (m_TvWallWnd.GetSafeHwnd())
        m_TvWallWnd.MoveWindow(186, 9, 610, 448);
}

// The order matters: the origin is stored before the window is placed and the defaults are
// applied, as both depend on it, and the controls are laid out before ApplySelection disables some
// of them.
void CSendtoVMSDlg::ReloadModelsAndWalls(int origin)
{
    CComboBox* walls = Combo(IDC_SEND_VMS_TV_WALL);
    if (walls)
        walls->ResetContent();
    SetDlgItemText(IDC_SEND_VMS_INTERVAL, L"");
    FillModels();
    // Asked before GetTvWalls is read below, so that any walls it brings are listed in this same
    // showing.
    if (m_pSource)
        m_pSource->GetVmsList(1);
    if (walls)
        for (const auto& [key, wall] : m_TvWallWnd.GetTvWalls()) {
            const int item = walls->AddString(CString(kavo::ToWide(wall.title).c_str()));
            walls->SetItemData(item, static_cast<DWORD_PTR>(key));
        }
    m_nOrigin = origin;
    if (GetSafeHwnd()) {
        // Opened from the alarm centre it stands over the alarm centre, not
        // over the live view that owns it.
        CWnd* centre = m_nOrigin == ORIGIN_ALARM_CENTRE ? AlarmCentreWindow() : nullptr;
        // The window is centred over the alarm centre, else over the source's window. With
        // neither, the rectangle has the dialog's own size and both offsets become 0, the screen's
        // top left corner. Over a window at left 100 that is 1416 wide, the left edge becomes 100
        // + (1416 - 816) / 2 = 400.
        if ((!centre || !centre->GetSafeHwnd()) && m_pSource)
            centre = m_pSource->GetCentreWindow();
        CRect around;
        if (centre && centre->GetSafeHwnd())
            centre->GetWindowRect(&around);
        else
            around = CRect(0, 0, kDialogWidth, kDialogHeight);
        SetWindowPos(nullptr, around.left + (around.Width() - kDialogWidth) / 2,
                     around.top + (around.Height() - kDialogHeight) / 2, kDialogWidth, kDialogHeight,
                     SWP_NOZORDER | SWP_SHOWWINDOW);
        LayOutControls();
    }
    // Both are positions in the wall combo, not wall keys. They stay -1, no selection, when there
    // is no wall.
    m_nRequestedWall = -1;
    m_nConfirmedWall = -1;
    if (walls && walls->GetCount() > 0) {
        walls->SetCurSel(0);
        ApplySelection(static_cast<int>(walls->GetItemData(0)), true);
        m_nRequestedWall = 0;
        m_nConfirmedWall = 0;
    }
    // Comes after LayOutControls, which would enable the controls again that this call disables
    // for the alarm centre.
    ApplySelection(-1, false);
    if (m_SaveDlg.GetSafeHwnd() && m_SaveDlg.IsWindowVisible())
        m_SaveDlg.ShowWindow(SW_HIDE);
}

// The id has two meanings: with isWall it is a key of the wall map, otherwise a send set's id or
// -1 for the defaults. A send set brings its own wall, windows, method and interval along.
void CSendtoVMSDlg::ApplySelection(int id, bool isWall)
{
    if (isWall) {
        const TvWallMap& map = m_TvWallWnd.GetTvWalls();
        if (map.find(id) == map.end())
            Warn(L"The TvWall is not exists!");
        else
            m_TvWallWnd.ShowTvWall(id, nullptr);
        return;
    }
    CWnd* interval = GetDlgItem(IDC_SEND_VMS_INTERVAL);
    // The defaults are all windows, Replace and an empty, disabled interval, since only the
    // add-round method has one.
    if (id == -1) {
        CheckRadioButton(IDC_SEND_VMS_CUR_WND, IDC_SEND_VMS_ALL_WND, IDC_SEND_VMS_ALL_WND);
        CheckRadioButton(IDC_SEND_VMS_REPLACE, IDC_SEND_VMS_SYNCHRO, IDC_SEND_VMS_REPLACE);
        if (interval) {
            interval->EnableWindow(FALSE);
            interval->SetWindowText(L"");
        }
        // For alarm windows neither Synchro nor the models are offered. They stay disabled until
        // LayOutControls runs for the next showing.
        if (m_nOrigin == ORIGIN_ALARM_CENTRE)
            for (int control : {IDC_SEND_VMS_SYNCHRO, IDC_SEND_VMS_SAVE, IDC_SEND_VMS_DELETE, IDC_SEND_VMS_MODEL})
                if (CWnd* w = GetDlgItem(control))
                    w->EnableWindow(FALSE);
        return;
    }
    ITvWallApp* app = TvWallApp();
    CSchemeSend* send = app ? app->GetVmsScheme().FindSendById(id) : nullptr;
    if (!send)
        return;
    CComboBox* walls = Combo(IDC_SEND_VMS_TV_WALL);
    // The wall must be present in the combo as well as in the map. An item of 0 or more also
    // proves that walls is not null, which the SetCurSel below relies on.
    int item = -1;
    for (int i = 0; walls && i < walls->GetCount(); ++i)
        if (static_cast<int>(walls->GetItemData(i)) == send->tvid)
            item = i;
    const TvWallMap& map = m_TvWallWnd.GetTvWalls();
    // Checked before anything is changed, so a model whose wall is gone leaves the shown wall and
    // the settings as they were.
    if (map.find(send->tvid) == map.end() || item < 0) {
        Warn(L"The TvWall resideing in The Model is not exists!");
        return;
    }
    m_TvWallWnd.ShowTvWall(send->tvid, send);
    walls->SetCurSel(item);
    // type and oper are stored as distances from the first button of their group, the same numbers
    // that GetSendSettings returns. The ids within each group therefore have to stay consecutive.
    CheckRadioButton(IDC_SEND_VMS_CUR_WND, IDC_SEND_VMS_ALL_WND, IDC_SEND_VMS_CUR_WND + send->type);
    CheckRadioButton(IDC_SEND_VMS_REPLACE, IDC_SEND_VMS_SYNCHRO, IDC_SEND_VMS_REPLACE + send->oper);
    if (!interval)
        return;
    if (send->oper == kMethodAddRound) {
        interval->EnableWindow(TRUE);
        if (send->time >= 1) {
            CString text;
            text.Format(L"%d", send->time);
            interval->SetWindowText(text);
        }
    } else {
        interval->EnableWindow(FALSE);
        interval->SetWindowText(L"");
    }
}

void CSendtoVMSDlg::OnModelSelChange()
{
    CComboBox* models = Combo(IDC_SEND_VMS_MODEL);
    const int item = models ? models->GetCurSel() : -1;
    if (item >= 0)
        ApplySelection(static_cast<int>(models->GetItemData(item)), false);
}

// The new position is only noted as requested; ConfirmRequestedWall accepts it and
// RestoreConfirmedWall takes it back.
void CSendtoVMSDlg::OnTvWallSelChange()
{
    CComboBox* walls = Combo(IDC_SEND_VMS_TV_WALL);
    const int item = walls ? walls->GetCurSel() : -1;
    if (item < 0)
        return;
    ApplySelection(static_cast<int>(walls->GetItemData(item)), true);
    // A wall picked by hand no longer matches the chosen model, so the model is deselected.
    // SetCurSel sends no selection message, and OnModelSelChange does not run.
    if (CComboBox* models = Combo(IDC_SEND_VMS_MODEL))
        models->SetCurSel(-1);
    m_nRequestedWall = item;
}

// Choosing the add-round method proposes 20 seconds, which lies within the 10 to 3600 named by
// CheckInterval's message. The other methods empty and lock the field.
void CSendtoVMSDlg::OnMethodClicked(UINT id)
{
    CWnd* interval = GetDlgItem(IDC_SEND_VMS_INTERVAL);
    if (!interval)
        return;
    const bool round = id == IDC_SEND_VMS_ACCEDE;
    interval->EnableWindow(round);
    interval->SetWindowText(round ? L"20" : L"");
}

// Each pointer may be null when the caller does not need that value. GetCheckedRadioButton returns
// 0 when no button is checked, which makes the difference negative; it is then reported as 0, the
// first button of the group. The interval is not range-checked here: text without a number gives
// 0, as does every method but add-round.
void CSendtoVMSDlg::GetSendSettings(int* wndKind, int* method, int* interval)
{
    const int kind = GetCheckedRadioButton(IDC_SEND_VMS_CUR_WND, IDC_SEND_VMS_ALL_WND) - IDC_SEND_VMS_CUR_WND;
    const int how = GetCheckedRadioButton(IDC_SEND_VMS_REPLACE, IDC_SEND_VMS_SYNCHRO) - IDC_SEND_VMS_REPLACE;
    if (wndKind)
        *wndKind = kind < 0 ? 0 : kind;
    if (method)
        *method = how < 0 ? 0 : how;
    if (interval) {
        CString text;
        GetDlgItemText(IDC_SEND_VMS_INTERVAL, text);
        *interval = how == kMethodAddRound ? static_cast<int>(std::wcstol(text.GetString(), nullptr, 10)) : 0;
    }
}

// On a bad value the field gets the focus with its whole text selected, so that typing replaces
// it. Callers stop when this returns false, since the message has already been shown.
bool CSendtoVMSDlg::CheckInterval(int* value)
{
    CString text;
    GetDlgItemText(IDC_SEND_VMS_INTERVAL, text);
    if (CheckSendInterval(kavo::ToNarrow(text.GetString()), value))
        return true;
    Warn(L"The time must between 10s and 3600s!");
    if (m_IntervalEdit.GetSafeHwnd()) {
        m_IntervalEdit.SetFocus();
        m_IntervalEdit.SetSel(0, -1);
    }
    return false;
}

// A negative result reports a failed save and leaves the list alone. Otherwise the list is read
// again and its last entry selected; an empty list gives -1, no selection. Selecting by code does
// not apply the model, so the operator's settings stay as they are.
void CSendtoVMSDlg::OnModelSaved(int result)
{
    if (result < 0) {
        Warn(L"Failed to save this VmsXml!");
        return;
    }
    FillModels();
    if (CComboBox* models = Combo(IDC_SEND_VMS_MODEL))
        models->SetCurSel(models->GetCount() - 1);
    Warn(L"Success to save this VmsXml!");
}

// Puts the combo back without reloading a wall, as SetCurSel raises no selection message. The
// requested position is reset too, or a later confirmation would accept the abandoned wall.
void CSendtoVMSDlg::RestoreConfirmedWall()
{
    if (CComboBox* walls = Combo(IDC_SEND_VMS_TV_WALL))
        walls->SetCurSel(m_nConfirmedWall);
    m_nRequestedWall = m_nConfirmedWall;
}

void CSendtoVMSDlg::ConfirmRequestedWall()
{
    m_nConfirmedWall = m_nRequestedWall;
}

// Only checks the settings and opens the name dialog; nothing is stored here. The outcome of the
// saving arrives through OnModelSaved.
void CSendtoVMSDlg::OnSaveModel()
{
    if (m_TvWallWnd.GetTvWalls().empty()) {
        Warn(L"No TvWall to Save!");
        return;
    }
    int method = 0;
    GetSendSettings(nullptr, &method, nullptr);
    int interval = 0;
    if (method == kMethodAddRound && !CheckInterval(&interval))
        return;
    ITvWallApp* app = TvWallApp();
    const CString prefix = LangText(L"Model");
    // The callback answers whether a name is already taken. Names are stored narrow, hence the
    // conversion; without the application interface every name counts as free.
    const std::wstring name = ProposeModelName(prefix.GetString(), [app](const std::wstring& n) {
        return app && app->GetVmsScheme().FindSend(kavo::ToNarrow(n).c_str()) != nullptr;
    });
    if (!m_SaveDlg.GetSafeHwnd())
        return;
    m_SaveDlg.SetModelName(CString(name.c_str()));
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* alarm = AlarmCentreWindow();
    // An open alarm centre is preferred for centring, even when this dialog was opened from the
    // live view.
    CWnd* around = alarm && alarm->GetSafeHwnd() ? alarm : this;
    CRect outer;
    around->GetWindowRect(&outer);
    CRect own;
    m_SaveDlg.GetWindowRect(&own);
    m_SaveDlg.SetWindowPos(nullptr, outer.left + (outer.Width() - own.Width()) / 2,
                           outer.top + (outer.Height() - own.Height()) / 2, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    m_SaveDlg.SetFocus();
    if (context)
        context->AddPopup(m_SaveDlg.GetSafeHwnd());
}

// Each failed check warns and returns with the dialog still open, so that the operator can correct
// the choice. The dialog closes only after the source has delivered something other than 0 or -1.
void CSendtoVMSDlg::OnSend()
{
    int wndKind = 0;
    int method = 0;
    GetSendSettings(&wndKind, &method, nullptr);
    int interval = 0;
    // The interval field is read only for the add-round method; the others send 0, so an empty
    // field does not stop them.
    if (method == kMethodAddRound && !CheckInterval(&interval))
        return;
    const std::vector<TvWallScreen> screens = m_TvWallWnd.GetSelectedScreens();
    if (screens.empty()) {
        Warn(L"Please select more than one screen!");
        return;
    }
    // A scheme of its own for this one send, so the application's stored models are not touched.
    // The result stays 0, and is reported as a failure, when there is no source to fill it.
    CMonitorScheme scheme;
    int followed = -1;
    int result = 0;
    if (m_nOrigin == ORIGIN_ALARM_CENTRE) {
        CCommonData* context = CCommonData::PeekInstance();
        if (auto* alarm = dynamic_cast<IAlarmSendSetSource*>(context ? context->GetWindow(SLOT_ALARM) : nullptr))
            result = alarm->SendToMatrix(scheme, wndKind, method);
    } else if (m_pSource) {
        result = m_pSource->FillSendTask(scheme, wndKind, &followed, method);
    }
    if (result == 0 || result == -1) {
        Warn(result == 0 ? L"Sending to vms is defeated!" : L"The data of vms can not be empty!");
        return;
    }
    // Only a result of 1 leads to requests; any other value that passed the test above just closes
    // the dialog.
    CSchemeTask* task = result == 1 ? scheme.GetFirstTask() : nullptr;
    if (task) {
        for (tagScreenOperation& out : BuildScreenOperations(*task, screens, method, interval, &ChannelTitle))
            SendTunnelRequest(*out.operation, DORVAN_TV_WALL_OPERATE, out.receiver);
        // For Synchro the live view is also given the screens, the window kind and the followed
        // value that FillSendTask returned. Alarm windows never take this path.
        if (method == kMethodSynchro && m_pSource && m_nOrigin != ORIGIN_ALARM_CENTRE)
            m_pSource->SetTvWallTargets(screens, wndKind, followed);
    }
    OnClose();
}

// The scheme is a reference to the application's own, so the send set is gone from memory before
// the scheme is saved. The list is then read again and left without a selection.
void CSendtoVMSDlg::OnDeleteModel()
{
    if (MessageBox(LangText(L"Are you sure to delete this Model?"), LangText(L"System Prompt"),
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    ITvWallApp* app = TvWallApp();
    if (!app)
        return;
    CMonitorScheme& scheme = app->GetVmsScheme();
    CComboBox* models = Combo(IDC_SEND_VMS_MODEL);
    const int item = models ? models->GetCurSel() : -1;
    if (item >= 0)
        if (CSchemeSend* send = scheme.FindSendById(static_cast<int>(models->GetItemData(item))))
            scheme.DeleteSend(send);
    if (app->SaveVmsScheme(scheme) < 0)
        return;
    FillModels();
    if (models)
        models->SetCurSel(-1);
}

// Hides the window instead of destroying it, so the next ReloadModelsAndWalls can use it again.
// The source's viewer, the current wall and the tooltips are reset first, so that none outlives
// the showing.
void CSendtoVMSDlg::OnClose()
{
    if (m_pSource)
        m_pSource->SetTvWallListViewer(-1);
    m_TvWallWnd.SetCurrentWall(-1);
    m_TvWallWnd.HideToolTips();
    ShowWindow(SW_HIDE);
}

// The base version is not called, since it would end the dialog as a modal one; Escape only hides
// it.
void CSendtoVMSDlg::OnCancel()
{
    OnClose();
}

// Enter sends. The base version is left out here as well, so a failed check keeps the dialog open.
void CSendtoVMSDlg::OnOK()
{
    OnSend();
}
