// The screen view of the tour configuration: what the screen picked on the
// wall picture shows now, its answer applied, edits detected and sent back,
// and the stored models (configurations) of screen views.

#include "tvwall/ConfigTvWallDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/FLServer.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinApp.h"
#include "schemes/MonitorScheme.h"
#include "tvwall/TNLVMSOperate.h"
#include "tvwall/TunnelRequest.h"
#include "tvwall/TvWallHosts.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Column positions of the channel list. They have to match the enum used by the tour rows, since
// both kinds of row are written to the same control.
enum { COL_NUMBER, COL_DEPARTMENT, COL_DEVICE, COL_CHANNEL, COL_DWELL, COL_STREAM };

CString Number(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

COrganizationDirectory* Directory()
{
    return GetOrgDirectory(CCommonData::PeekInstance());
}

// Gives null when the directory is missing as well as when the server is unknown, so callers need
// one test only.
CFLServer* FindServerOf(int serverId)
{
    COrganizationDirectory* directory = Directory();
    return directory ? directory->FindServer(std::to_string(serverId).c_str()) : nullptr;
}

// Any parent that is not a department, null included, gives an empty text.
CString ParentName(CFLXmlNode* parent)
{
    if (auto* department = dynamic_cast<CFLDepartment*>(parent))
        return FieldWide(department->departmentName);
    return CString();
}

// The device's name for an "IPC" device, else the name of its channel no.
std::string ChannelTitle(const tagTvScreenChannel& channel)
{
    COrganizationDirectory* directory = Directory();
    CFLDevice* device = directory ? directory->FindDevice(channel.deviceId) : nullptr;
    if (!device)
        return {};
    if (FieldText(device->deviceType) == "IPC")
        return FieldText(device->deviceName);
    // The number is passed on unchanged here, whereas a tour entry's channel is reduced by one
    // first.
    CFLChannel* found = directory->FindChannel(device, channel.no);
    return found ? FieldText(found->channelName) : std::string();
}

// Null when the running application does not implement the interface, so each caller tests the
// result.
ITvWallApp* TvWallApp()
{
    return dynamic_cast<ITvWallApp*>(AfxGetApp());
}

} // namespace

void CConfigTvWallDlg::SetGroupTitle(const CString& title)
{
    SetDlgItemText(IDC_TVC_CHANNEL_GROUP, title);
}

// Returns to the state without a picked screen. The value -1 in the counters is what AddTreeItem,
// SendScreenOperate and OnModelSelChange test for. The working and the sent view are cleared
// together, so no difference between them is left over.
void CConfigTvWallDlg::ResetScreenView()
{
    m_nWindowCount = -1;
    m_nLoadedCount = -1;
    m_nReady = -1;
    m_listChannels.DeleteAllItems();
    m_WorkingView.clear();
    m_SentView.clear();
    // The combo box is touched only once its window exists.
    if (m_cbModel.GetSafeHwnd()) {
        m_cbModel.SetCurSel(-1);
        m_cbModel.SetWindowText(L"");
    }
    SetGroupTitle(LangText(L"TvChannelInfo"));
}

// Picks a screen on the wall picture and gives it an empty one-window view. An unknown server
// returns before anything is changed. The real layout arrives later through ApplyVmsOperate.
void CConfigTvWallDlg::SelectScreen(int screenId, int screenIndex)
{
    if (!FindServerOf(screenId))
        return;
    SetSplit(-1);
    SetGroupTitle(LangText(L"TvChannelInfo"));
    CString caption;
    if (!m_wndConfigTv.SelectScreenByServer(screenId, screenIndex, &caption))
        return;
    // The wall picture offered the previous screen's changes before it moved
    // the selection here.
    ResetScreenView();
    // Both counts start equal, so the provisional layout does not look like an edit. Setting
    // m_nReady to 0 lets channels be added from here on.
    m_nWindowCount = 1;
    m_nLoadedCount = 1;
    m_nReady = 0;
    SetSplit(1);
    SetGroupTitle(LangText(L"Tv") + caption + LangText(L"Info"));
}

// Queued drops go too, since they were waiting for the content of the screen being left.
void CConfigTvWallDlg::DropScreen()
{
    ResetScreenView();
    SetSplit(-1);
    m_PendingDrops.clear();
}

// Takes a screen's answer: sets the window count, lays out the tabs, fills both views, then adds
// the tree items that were dropped while the answer was awaited. Other message types and unknown
// servers are ignored.
void CConfigTvWallDlg::ApplyVmsOperate(ITunnelMessage& message, int vmsId)
{
    auto* operate = dynamic_cast<CTNLVMSOperate*>(&message);
    if (!operate || !FindServerOf(vmsId))
        return;
    tagSelectedTvScreen selected;
    if (!m_wndConfigTv.GetSelectedScreen(m_wndConfigTv.GetCurrentWall(), &selected.serverId, &selected.index,
                                         nullptr))
        return;
    // The user may have picked another screen since the request, so the answer is compared with
    // the current selection before it is applied.
    if (!IsAnswerForScreen(*operate, vmsId, selected))
        return;
    m_nWindowCount = operate->WindowNum;
    m_nLoadedCount = operate->WindowNum;
    m_nReady = 0;
    SetSplit(operate->WindowNum);
    for (const auto& [window, channels] : ScreenViewOf(*operate))
        for (const tagTvScreenChannel& channel : channels)
            AddScreenChannel(channel, window);
    // The queue is taken over and emptied before the first item is added, so each drop is handled
    // once and in the order it was made.
    const std::vector<HTREEITEM> drops = std::move(m_PendingDrops);
    m_PendingDrops.clear();
    for (HTREEITEM item : drops)
        AddTreeItem(item, false);
}

// Records one channel in the working and the sent view, which keeps the two equal while an answer
// is loaded. Only window 1 also gets list rows, as SetSplit leaves the first tab selected.
void CConfigTvWallDlg::AddScreenChannel(const tagTvScreenChannel& channel, int window)
{
    if (window == 1) {
        CString department;
        CString device;
        CString name;
        COrganizationDirectory* directory = Directory();
        CFLDevice* node = directory ? directory->FindDevice(channel.deviceId) : nullptr;
        CFLXmlNode* parent = node ? directory->FindParent(node) : nullptr;
        CFLChannel* found = node && parent ? directory->FindChannel(node, channel.no) : nullptr;
        // The "IPC" case comes before the channel case, so such a device shows its name even if no
        // channel node was found.
        if (node && parent && FieldText(node->deviceType) == "IPC") {
            department = ParentName(parent);
            device = FieldWide(node->deviceName);
            name = device;
        } else if (found) {
            department = ParentName(parent);
            device = FieldWide(node->deviceName);
            name = FieldWide(found->channelName);
        } else {
            // An unknown source still gets a row so that row positions match the window's
            // channels; id 57 shows as "57" in all three columns.
            department = device = name = Number(channel.id);
        }
        const int row = m_listChannels.GetItemCount();
        m_listChannels.InsertItem(row, Number(row + 1));
        m_listChannels.SetItemText(row, COL_DEPARTMENT, department);
        m_listChannels.SetItemText(row, COL_DEVICE, device);
        m_listChannels.SetItemText(row, COL_CHANNEL, name);
        m_listChannels.SetItemText(row, COL_DWELL, Number(channel.timeSpan));
        m_listChannels.SetItemText(row, COL_STREAM, LangText(L"Major"));
        // The marker tells RowEntry that no tour entry stands behind this row.
        m_listChannels.SetItemData(row, kScreenRow);
    }
    m_WorkingView[window].push_back(channel);
    m_SentView[window].push_back(channel);
}

// Sends the working view to the picked screen once all conditions are met, and then keeps it as
// the sent view. Without a picked screen, or when a gate is closed, it returns silently and leaves
// the sent view as it was.
void CConfigTvWallDlg::SendScreenOperate()
{
    int screenId = 0;
    int screenIndex = -1;
    CString caption;
    if (m_nWindowCount == -1 || m_nReady == -1 ||
        !m_wndConfigTv.GetSelectedScreen(m_wndConfigTv.GetCurrentWall(), &screenId, &screenIndex, &caption))
        return;
    const std::string idText = std::to_string(screenId);
    COrganizationDirectory* directory = Directory();
    CFLServer* server = FindServerOf(screenId);
    ITvWallSendSource* live = LiveView();
    // The conditions are only collected here, each with its own null test, and MaySendScreen
    // decides on the whole set.
    tagScreenSendGates gates;
    gates.serverFound = server != nullptr;
    gates.serverOnline = directory && directory->GetServerState(idText.c_str()) != 0;
    gates.serverListed = server && CSourceAccess::Server(*server, SourceUse::Control);
    gates.outputRight = server && CSourceAccess::ServerChannel(*server, screenIndex);
    gates.inLiveWall = live && live->FindVmsServer(idText.c_str(), screenIndex) != 0;
    if (!MaySendScreen(gates))
        return;
    // ChannelTitle is handed over as a callback, so the names come from the directory at the time
    // of sending.
    std::unique_ptr<CTNLVMSOperate> message = MakeScreenOperate(m_WorkingView, m_nWindowCount, screenIndex,
                                                                &ChannelTitle);
    if (!message)
        return;
    SendTunnelRequest(*message, DORVAN_TV_WALL_OPERATE, screenId);
    // From here on CheckScreenChanged compares edits with the view just sent.
    m_SentView = m_WorkingView;
    SetGroupTitle(LangText(L"Tv") + caption + LangText(L"Info"));
}

// Asked only while a screen is picked: with none there is nothing to send to.
void CConfigTvWallDlg::CheckScreenChanged()
{
    m_nSyn = IsDlgButtonChecked(IDC_TVC_SYN) == BST_CHECKED ? 1 : 0;
    // With the box ticked, edits such as a row move are sent as they are made, so there is nothing
    // to ask.
    if (m_nSyn)
        return;
    if (!m_wndConfigTv.GetSelectedScreen(m_wndConfigTv.GetCurrentWall(), nullptr, nullptr, nullptr))
        return;
    // Both the channels and the window count are compared, so a new split counts as a change even
    // with the same channels.
    if (!ScreenViewChanged(m_WorkingView, m_SentView, m_nWindowCount, m_nLoadedCount))
        return;
    if (Ask(L"Video data is different with before?"))
        SendScreenOperate();
}

// Refills the combo box from the stored scheme. Each item carries the configuration's id as its
// data, which is how loading and deleting find the configuration again without relying on its name
// or position.
void CConfigTvWallDlg::FillModelList()
{
    m_cbModel.ResetContent();
    ITvWallApp* app = TvWallApp();
    if (!app)
        return;
    CMonitorScheme& scheme = app->GetVmsScheme();
    for (CSchemeConfig* config = scheme.GetFirstConfig(); config; config = scheme.GetNextConfig()) {
        const int item = m_cbModel.AddString(CString(kavo::ToWide(config->name).c_str()));
        m_cbModel.SetItemData(item, static_cast<DWORD_PTR>(config->id));
    }
}

// A loaded model replaces the working view only: the view as sent stays, so
// leaving the screen offers to send the model.
void CConfigTvWallDlg::OnModelSelChange()
{
    if (m_nWindowCount == -1 || m_nReady == -1 ||
        !m_wndConfigTv.GetSelectedScreen(m_wndConfigTv.GetCurrentWall(), nullptr, nullptr, nullptr)) {
        Warn(L"Not Select any TvWall!");
        return;
    }
    const int item = m_cbModel.GetCurSel();
    if (item < 0) {
        Warn(L"Not Select any Config!");
        return;
    }
    m_listChannels.DeleteAllItems();
    m_WorkingView.clear();
    m_nReady = 0;
    ITvWallApp* app = TvWallApp();
    CSchemeConfig* config = app ? app->GetVmsScheme().FindConfigById(static_cast<int>(m_cbModel.GetItemData(item)))
                                : nullptr;
    if (config) {
        m_nWindowCount = config->windows;
        SetSplit(m_nWindowCount);
        // AddScreenChannel appends to both views, so the sent one is copied here and put back
        // after the loop. Without that the loaded model would count as already sent.
        const TvScreenView sent = m_SentView;
        // The window count comes from the stored configuration, so the slot limit keeps the index
        // inside m_Windows.
        for (int i = 0; i < m_nWindowCount && i < kSchemeWindowSlots; ++i) {
            CSchemeWindow* window = config->m_Windows[i];
            for (XMLChannel* c = window ? window->GetFirstChannel() : nullptr; c; c = window->GetNextChannel()) {
                tagTvScreenChannel channel;
                channel.id = c->id;
                channel.subStream = c->subStream;
                channel.timeSpan = c->timeSpan;
                channel.presetPos = c->presetPos;
                // The whole array is copied and its last byte set to zero, so the id is terminated
                // whatever the stored bytes are.
                std::memcpy(channel.deviceId, c->deviceId, sizeof(channel.deviceId));
                channel.deviceId[sizeof(channel.deviceId) - 1] = '\0';
                channel.no = c->no;
                channel.devType = c->devType;
                // Slots count from 0 and windows from 1, so slot 0 fills window 1, the one that
                // also gets rows.
                AddScreenChannel(channel, i + 1);
            }
        }
        m_SentView = sent;
        SetGroupTitle(LangText(L"TvMode") + CString(kavo::ToWide(config->name).c_str()) + LangText(L"Info"));
    }
    m_nSyn = IsDlgButtonChecked(IDC_TVC_SYN) == BST_CHECKED ? 1 : 0;
    if (m_nSyn)
        SendScreenOperate();
}

// Deletes the chosen configuration after a confirmation and saves the scheme. The list is refilled
// only if saving did not return a negative value.
void CConfigTvWallDlg::OnDeleteModel()
{
    if (!Ask(L"Are you sure to delete this Mode?"))
        return;
    const int item = m_cbModel.GetCurSel();
    if (item < 0) {
        Warn(L"Not Select any Config!");
        return;
    }
    ITvWallApp* app = TvWallApp();
    if (!app)
        return;
    CMonitorScheme& scheme = app->GetVmsScheme();
    if (CSchemeConfig* config = scheme.FindConfigById(static_cast<int>(m_cbModel.GetItemData(item))))
        scheme.DeleteConfig(config);
    if (app->SaveVmsScheme(scheme) < 0)
        return;
    FillModelList();
    // Refilling leaves the box without a choice, and the text is cleared as well so the deleted
    // name does not remain in it.
    m_cbModel.SetCurSel(-1);
    m_cbModel.SetWindowText(L"");
}

// Stores the working view under a new name: a configuration is added, its windows are filled, the
// scheme is saved and the list is refilled. A failure to add or to save is reported to the user.
void CConfigTvWallDlg::SaveAsConfig(const std::string& ansiName)
{
    ITvWallApp* app = TvWallApp();
    CSchemeConfig* config = app ? app->GetVmsScheme().AddConfig(ansiName.c_str(), m_nWindowCount, 0, 0, 0, 0)
                                : nullptr;
    if (!config) {
        Warn(L"Failed to save this VmsXml!");
        return;
    }
    config->SetWindowCount(m_nWindowCount);
    // View keys start at 1 and slots at 0, so window 3 goes to slot 2. A window without channels
    // has no key in the view and is skipped.
    for (int w = 1; w <= m_nWindowCount && w <= kSchemeWindowSlots; ++w) {
        const auto window = m_WorkingView.find(w);
        CSchemeWindow* target = config->m_Windows[w - 1];
        if (window == m_WorkingView.end() || !target)
            continue;
        for (const tagTvScreenChannel& entry : window->second) {
            XMLChannel* channel =
                target->AddChannel(entry.id, entry.subStream, entry.timeSpan, entry.presetPos, entry.devType);
            // AddChannel does not take the device id or the channel number, so both are set on the
            // new channel afterwards.
            channel->SetDeviceId(entry.deviceId);
            channel->no = entry.no;
        }
    }
    if (app->SaveVmsScheme(app->GetVmsScheme()) < 0) {
        Warn(L"Failed to save this VmsXml!");
        return;
    }
    FillModelList();
    m_cbModel.SetCurSel(m_cbModel.GetCount() - 1);
    Warn(L"Success to save this VmsXml!");
}

// Menu 217: the last dwell text edited goes to every entry of the current
// window (or of all windows) of the working view and to every row.
void CConfigTvWallDlg::ApplyLastDwell(bool allWindows)
{
    if (m_strLastDwell.IsEmpty())
        return;
    const int dwell = std::atoi(kavo::ToNarrow(m_strLastDwell.GetString()).c_str());
    // Raised by one to match the view's keys: the second tab has index 1 and key 2.
    const int current = std::max(0, m_tabWindows.GetCurSel()) + 1;
    bool changed = false;
    for (auto& [window, channels] : m_WorkingView) {
        if (!allWindows && window != current)
            continue;
        for (tagTvScreenChannel& channel : channels) {
            // Stays false when the entries concerned already had this dwell time, in which case
            // nothing is sent below.
            changed = changed || channel.timeSpan != dwell;
            channel.timeSpan = dwell;
        }
    }
    for (int row = 0; row < m_listChannels.GetItemCount(); ++row)
        m_listChannels.SetItemText(row, COL_DWELL, m_strLastDwell);
    m_nSyn = IsDlgButtonChecked(IDC_TVC_SYN) == BST_CHECKED ? 1 : 0;
    if (changed && m_nSyn)
        SendScreenOperate();
}
