/*
 * Turns a right-click on a tree node into a context menu, carries out the commands picked from it,
 * and fills the tree's tooltips. The clicked node is selected before the menu opens, because the
 * commands read the tree's selection again instead of being handed the node. A command then calls
 * another panel through its slot or sends a request to the module. Device-time answers come in the
 * other direction: they are queued in m_deviceTimeAnswers and told from a posted message, and a
 * successful read can lead to a set request whose answer goes through the same queue.
 */
#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/ErrorMessages.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "organisation/tree/DeviceTreeMenu.h"
#include "organisation/tree/DeviceTreeOpen.h"
#include "platform/pelmar/Pelmar.h"
#include "platform/win/Cursor.h"
#include "platform/win/MessageBox.h"
#include "platform/win/SysMetrics.h"

#include <algorithm>
#include <cwchar>
#include <utility>

namespace {

// Zero-based place of the login entry in the IPC popup. It must follow any change in the order
// BuildTreeMenu gives those entries, since ShowTreeMenu reads the caption for OnLoginDevice from
// this index.
constexpr int kLoginPosition = 4;

CFLDevice* DeviceOf(CFLXmlNode* node)
{
    return NodeKind(node) == FL_NODE_DEVICE ? dynamic_cast<CFLDevice*>(node) : nullptr;
}

// Gives null for a channel whose parent is not a device, such as one under a server. Callers rely
// on this: a non-null result means channel->parent casts to CFLDevice, so they use the parent
// without testing it.
CFLChannel* DeviceChannelOf(CFLXmlNode* node)
{
    if (NodeKind(node) != FL_NODE_CHANNEL || dynamic_cast<CFLDevice*>(node->parent) == nullptr)
        return nullptr;
    return dynamic_cast<CFLChannel*>(node);
}

// Without a module the request is dropped silently.
void PostToModule(const tagLogicMsg& request)
{
    if (IDorvan* module = TreeModule())
        module->PostRequest(&request);
}

// The device of that id is in the organisation loaded now and his to control.
bool MayControlDevice(const std::string& deviceId)
{
    // With no directory loaded, or an id it does not know, the answer is no.
    COrganizationDirectory* directory = TreeDirectory();
    CFLDevice* device = directory ? directory->FindDevice(deviceId.c_str()) : nullptr;
    return device && CSourceAccess::Device(*device, SourceUse::Control);
}

} // namespace

void CDeviceTreeDlg::OnTreeRClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // The notification carries no position, so the cursor is asked. Both forms are kept: the hit
    // test needs client coordinates, the menu screen coordinates.
    CPoint screen;
    GetCursorPos(&screen);
    CPoint point = screen;
    m_tree.ScreenToClient(&point);
    UINT flags = 0;
    HTREEITEM item = m_tree.HitTest(point, &flags);
    // HitTest can also return an item for a point beside it on the same row; the flag test accepts
    // only its icon, label or state image.
    if (!item || (flags & TVHT_ONITEM) == 0)
        return;
    ShowTreeMenu(item, screen);
}

void CDeviceTreeDlg::ShowTreeMenu(HTREEITEM item, CPoint screenPoint)
{
    CFLXmlNode* node = NodeOf(item);
    if (node == nullptr)
        return;
    // Done before the busy check, so a right-click while the module is busy still moves the
    // selection but opens no menu.
    m_tree.Select(item, TVGN_CARET);
    IDorvan* module = TreeModule();
    if (module && module->IsBusy() != 0)
        return;
    tagTreeMenuSources sources;
    sources.live = LiveView();
    sources.map = TreeTarget<IPictureDlgTreeTarget>(SLOT_PICTURE);
    sources.app = TreeApp();
    const std::optional<tagTreeMenu> menu = BuildTreeMenu(node, sources);
    if (!menu)
        return;
    // The alarm popup is a ready-made member menu; the others are built afresh below from the
    // entries, with their enabled state.
    if (menu->popup == TREE_POPUP_ALARM) {
        m_alarmPopup.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
        return;
    }
    CMenu popup;
    popup.CreatePopupMenu();
    for (const tagTreeMenuEntry& entry : menu->entries)
        popup.AppendMenu(MF_STRING | (entry.enabled ? MF_ENABLED : MF_GRAYED), entry.command, LangText(entry.textKey));
    // Kept before the menu is tracked, because the popup is local and its captions can no longer
    // be read when OnLoginDevice runs.
    if (menu->popup == TREE_POPUP_IPC)
        m_strLoginText = LangText(menu->entries[kLoginPosition].textKey);
    popup.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
}

void CDeviceTreeDlg::OnVoiceTalk()
{
    CFLXmlNode* node = SelectedNode();
    IManageDlgTreeTarget* live = LiveView();
    if (live == nullptr)
        return;
    // A whole device is addressed with channel 0 if it is an IPC and with -1 otherwise; a channel
    // node passes its own number, so channel 3 gives its device's id and 3.
    if (CFLDevice* device = DeviceOf(node)) {
        live->ToggleVoiceTalk(FieldText(device->deviceId).c_str(), IsIpcDevice(device) ? 0 : -1, 0);
    } else if (CFLChannel* channel = DeviceChannelOf(node)) {
        auto* parent = static_cast<CFLDevice*>(dynamic_cast<CFLDevice*>(channel->parent));
        live->ToggleVoiceTalk(FieldText(parent->deviceId).c_str(), channel->channelNumber, 0);
    }
}

void CDeviceTreeDlg::OnAddToFavorite()
{
    CFLXmlNode* node = SelectedNode();
    if (node == nullptr || !m_folderChooser.GetSafeHwnd())
        return;
    auto* channel = NodeKind(node) == FL_NODE_CHANNEL ? dynamic_cast<CFLChannel*>(node) : nullptr;
    // A channel is offered with flag 1 and its name as the initial text; any other node goes in
    // with 0 and an empty name.
    m_folderChooser.Setup(channel ? 1 : 0, 1, node, channel ? FieldWide(channel->channelName) : CString());
    CRect chooserRect;
    m_folderChooser.GetWindowRect(&chooserRect);
    // The screen is the fallback area; the live view's rectangle replaces it only when neither
    // panel reports full screen and the window exists.
    CRect around(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    IManageDlgTreeTarget* live = LiveView();
    auto* bottom = TreeTarget<IBottomToolTreeTarget>(SLOT_BOTTOM_TOOL);
    const bool fullScreen = (live && live->IsFullScreen()) || (bottom && bottom->IsFullScreen());
    if (!fullScreen) {
        if (CWnd* liveWnd = TreeSlotWindow(SLOT_MANAGE))
            liveWnd->GetWindowRect(&around);
    }
    // Centres the chooser: 400 wide in an area from 100 to 1100 gives 100 + (1000 - 400) / 2 =
    // 400.
    const int x = around.left + (around.Width() - chooserRect.Width()) / 2;
    const int y = around.top + (around.Height() - chooserRect.Height()) / 2;
    m_folderChooser.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_folderChooser.ShowWindow(SW_SHOW);
}

void CDeviceTreeDlg::OnGoToPlayback()
{
    CFLXmlNode* node = SelectedNode();
    std::string id;
    int isDevice = 0;
    // The id changes meaning with the flag: an IPC passes its device id with 1, a channel its
    // channelId as decimal text with 0, so channelId 57 becomes "57". A device that is not an IPC
    // ends in the final return.
    if (CFLDevice* device = DeviceOf(node); device && IsIpcDevice(device)) {
        id = FieldText(device->deviceId);
        isDevice = 1;
    } else if (CFLChannel* channel = DeviceChannelOf(node)) {
        id = std::to_string(channel->channelId);
    } else {
        return;
    }
    auto* bottom = TreeTarget<IBottomToolTreeTarget>(SLOT_BOTTOM_TOOL);
    if (!bottom || !bottom->OpenPlaybackPage())
        return;
    if (auto* playback = TreeTarget<IPlaybackDlgTreeTarget>(SLOT_PLAYBACK))
        playback->LocateAndQuery(id.c_str(), isDevice, 0, 0);
}

void CDeviceTreeDlg::OnGoToEMap()
{
    CFLXmlNode* node = SelectedNode();
    std::string id;
    int channelNumber = 0;
    // The map is searched by device id plus channel number. An IPC node keeps number 0, while a
    // channel supplies its parent's id and its own number.
    if (CFLDevice* device = DeviceOf(node); device && IsIpcDevice(device)) {
        id = FieldText(device->deviceId);
    } else if (CFLChannel* channel = DeviceChannelOf(node)) {
        id = FieldText(dynamic_cast<CFLDevice*>(channel->parent)->deviceId);
        channelNumber = channel->channelNumber;
    } else {
        return;
    }
    CWnd* mapWnd = TreeSlotWindow(SLOT_PICTURE);
    // The page is opened only when the map is not already showing; if it cannot be opened, nothing
    // is located.
    if (mapWnd == nullptr || !mapWnd->IsWindowVisible()) {
        auto* bottom = TreeTarget<IBottomToolTreeTarget>(SLOT_BOTTOM_TOOL);
        if (!bottom || !bottom->OpenElectricMap())
            return;
    }
    if (auto* map = TreeTarget<IPictureDlgTreeTarget>(SLOT_PICTURE))
        map->LocateCamera(id.c_str(), channelNumber);
}

void CDeviceTreeDlg::OnGetDeviceTime()
{
    if (CFLDevice* device = DeviceOf(SelectedNode()); device && CSourceAccess::Device(*device, SourceUse::Control))
        PostToModule(MakeDeviceRequest(417, FieldText(device->deviceId)));
}

void CDeviceTreeDlg::OnRebootDevice()
{
    CFLDevice* device = DeviceOf(SelectedNode());
    if (!device || !CSourceAccess::Device(*device, SourceUse::Control))
        return;
    const int answer = MessageBox(LangText(L"Are you sure to reboot the device?"), LangText(L"System Prompt"),
                                  MB_YESNO | MB_ICONQUESTION);
    // The question is modal: the selection may have moved on meanwhile.
    if (answer != IDYES || DeviceOf(SelectedNode()) != device)
        return;
    PostToModule(MakeDeviceRequest(416, FieldText(device->deviceId)));
}

// The answers are told after the drain tick that routed them: a box inside
// it would hold every record behind them, alarms included, until he answered.
void CDeviceTreeDlg::OnDeviceTimeResult(tagLogicMsg& record)
{
    // The needed fields are copied out here, because the telling happens after this call has
    // returned the record to its router.
    TellDeviceTimeAfter(
        {DORVAN_GET_DEVICE_TIME, record.arg1, record.GetDeviceId(), record.GetInt64(DeviceTimeField::kTime)});
}

void CDeviceTreeDlg::OnSetDeviceTimeResult(tagLogicMsg& record)
{
    TellDeviceTimeAfter({DORVAN_SET_DEVICE_TIME, record.arg1, record.GetDeviceId(), 0});
}

void CDeviceTreeDlg::TellDeviceTimeAfter(tagDeviceTimeAnswer answer)
{
    // Queued before posting, so the handler finds it. If two answers arrive before the first
    // message is handled, that message tells both and the second finds an empty list.
    m_deviceTimeAnswers.push_back(std::move(answer));
    PostMessage(WM_KAVO_DEVICE_TIME_TOLD);
}

LRESULT CDeviceTreeDlg::OnDeviceTimeTold(WPARAM, LPARAM)
{
    // The list is emptied before any box opens. A modal box keeps dispatching messages, so new
    // answers can be pushed meanwhile; they land in the fresh member list and do not disturb this
    // loop.
    for (const tagDeviceTimeAnswer& answer : std::exchange(m_deviceTimeAnswers, {})) {
        if (answer.code == DORVAN_GET_DEVICE_TIME)
            AskToSetDeviceTime(answer);
        else
            TellDeviceTimeSet(answer);
    }
    return 0;
}

void CDeviceTreeDlg::AskToSetDeviceTime(const tagDeviceTimeAnswer& answer)
{
    if (answer.result != 0) {
        MessageBox(LangText(L"Failed to get device time!"), LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Setting the clock is the device's control, asked of the device the
    // answer names: without it the operator is not offered the setting.
    if (!MayControlDevice(answer.deviceId))
        return;
    CString question = LangText(L"Device Time:");
    question += FormatDeviceTime(answer.deviceTime);
    question += L"\r\n";
    question += LangText(L"Are you sure to verify the device time?");
    if (MessageBox(question, LangText(L"System Prompt"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The organisation may have been loaded again under the question: the
    // device is found again by its id.
    if (!MayControlDevice(answer.deviceId)) {
        MessageBox(LangText(L"The device is no longer yours to control; its time was not set."),
                   LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The request names only the device and carries no time from here; its result returns through
    // OnSetDeviceTimeResult.
    PostToModule(MakeDeviceRequest(DORVAN_SET_DEVICE_TIME, answer.deviceId));
}

void CDeviceTreeDlg::TellDeviceTimeSet(const tagDeviceTimeAnswer& answer)
{
    LPCTSTR text = answer.result == 0 ? L"Success to verify the device time!" : L"Failed to verify the device time!";
    MessageBox(LangText(text), LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
}

void CDeviceTreeDlg::OnLoginDevice()
{
    CFLDevice* device = DeviceOf(SelectedNode());
    IDorvan* module = TreeModule();
    if (device == nullptr || module == nullptr)
        return;
    // The direction comes from the caption ShowTreeMenu last stored for an IPC: 1 if it was the
    // "Login" text, 0 otherwise. Both sides go through LangText, so the comparison holds in a
    // translated interface.
    module->LoginDevice(FieldText(device->deviceId).c_str(), m_strLoginText == LangText(L"Login") ? 1 : 0);
}

void CDeviceTreeDlg::OnRemoteConfig()
{
    CFLDevice* device = DeviceOf(SelectedNode());
    CCommonData* context = CCommonData::PeekInstance();
    if (device && context)
        Kavo_Config_RemoteDvr(context->m_configHandle, FieldText(device->deviceId).c_str());
}

void CDeviceTreeDlg::OnPlayBySub()
{
    CFLXmlNode* node = SelectedNode();
    IManageDlgTreeTarget* live = LiveView();
    // Only the node kind is tested, so a channel under a server is accepted here too, unlike in
    // the talk, playback and map commands.
    if (NodeKind(node) != FL_NODE_CHANNEL || live == nullptr)
        return;
    if (OpenTreeNode(node, *live, IsTaskRunning(), 1) == TREE_OPEN_NO_WINDOW)
        ShowMessageByIndex(5);
}

void CDeviceTreeDlg::OnStopServerOutput()
{
    CFLXmlNode* node = SelectedNode();
    CFLServer* server = nullptr;
    // One byte for each output, 0 to 31: a server node sets all 32, a channel only its own, so
    // channelNumber 5 sets mask[5]. The range test below keeps the write inside the array.
    BYTE mask[32] = {};
    if (NodeKind(node) == FL_NODE_SERVER) {
        server = dynamic_cast<CFLServer*>(node);
        for (BYTE& byte : mask)
            byte = 1;
    } else if (NodeKind(node) == FL_NODE_CHANNEL && (server = dynamic_cast<CFLServer*>(node->parent)) != nullptr) {
        const int number = dynamic_cast<CFLChannel*>(node)->channelNumber;
        if (number >= 0 && number < 32)
            mask[number] = 1;
    }
    // Also ends the command for a channel under a device, whose parent cast gave null.
    if (server == nullptr)
        return;
    const std::string id = FieldText(server->serverId);
    // An id that is not a number names no stored entry: clearing entry 0 in
    // its place would touch another server's setting.
    const std::optional<int> number = ParseServerId(id);
    if (!number)
        return;
    // The stored entry is cleared by the numeric id, while the module's request takes the id as
    // text; both use the same mask.
    if (auto* alarm = TreeTarget<IAlarmDlgTreeTarget>(SLOT_ALARM))
        alarm->RemoveAlarmTvEntry(*number, mask);
    if (IDorvan* module = TreeModule()) {
        const tagLogicMsg request = MakeStopOutputRequest(id, mask);
        module->PostRequest(&request);
    }
}

void CDeviceTreeDlg::OnTreeGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* tip = reinterpret_cast<NMTVGETINFOTIP*>(pNMHDR);
    CString text;
    if (tip->pszText == nullptr || tip->cchTextMax <= 0 || !m_tree.GetDeviceTipText(text, tip->hItem))
        return;
    // cchTextMax counts the terminator, which wmemcpy does not add. With room for 80 and a text of
    // 100, 79 characters are copied and the zero goes to index 79.
    const int length = std::min(text.GetLength(), tip->cchTextMax - 1);
    wmemcpy(tip->pszText, text.GetString(), static_cast<size_t>(length));
    tip->pszText[length] = L'\0';
}
