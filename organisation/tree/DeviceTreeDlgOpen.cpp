/*
 * Turns user actions on the device tree into openings in the live view, and keeps the rows' images
 * in step with playing and recording. A double click opens one node through OpenItem, while a drag
 * runs from BeginDrag through the mouse handlers to EndDrag, which opens the node through
 * OpenItemInWindows. EndDragState clears the drag's state in one place, and the fill generation
 * stored at the start of a drag voids it once the tree has been refilled. The icon setters look a
 * device up by id in both the directory and the tree, and change nothing when either does not have
 * it.
 */
#include "core/language/ErrorMessages.h"
#include "core/language/ResultNotice.h"
#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "organisation/tree/DeviceTreeOpen.h"
#include "organisation/tree/TreeImages.h"
#include "platform/win/Cursor.h"

namespace {

// Client messages of the error tables.
constexpr int kMessageNoRight = 2;
constexpr int kMessageNoWindow = 5;
// The drag image's hot spot lies this far above the cursor.
constexpr int kDragLift = 24;

bool IsDraggable(const CFLXmlNode* node)
{
    const int kind = NodeKind(node);
    return kind == FL_NODE_DEPARTMENT || kind == FL_NODE_DEVICE || kind == FL_NODE_CHANNEL;
}

} // namespace

// Opens one node and records it in the history. The no-window and stopped results return before
// AddHistory, while a node refused for lack of a right still reaches it after the message.
void CDeviceTreeDlg::OpenItem(HTREEITEM item)
{
    CFLXmlNode* node = NodeOf(item);
    IManageDlgTreeTarget* live = LiveView();
    if (node == nullptr || live == nullptr)
        return;
    switch (OpenTreeNode(node, *live, IsTaskRunning(), 0)) {
    case TREE_OPEN_NO_WINDOW:
        ShowMessageByIndex(kMessageNoWindow);
        return;
    case TREE_OPEN_STOPPED:
        return;
    case TREE_OPEN_NO_RIGHT:
        ShowMessageByIndex(kMessageNoRight);
        break;
    default:
        break;
    }
    AddHistory(node);
}

// Walks the tree's own rows depth first, so channels are gathered in the order the tree lists
// them, whether or not their branches are expanded. The same maximum is handed down at every
// level, and all levels append to the same two lists.
void CDeviceTreeDlg::CollectSubtreeChannels(HTREEITEM item, int maximum)
{
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child)) {
        CFLXmlNode* node = NodeOf(child);
        const int kind = NodeKind(node);
        if (kind == FL_NODE_ORGANIZATION || kind == FL_NODE_DEPARTMENT)
            CollectSubtreeChannels(child, maximum);
        else
            CollectOpenChannels(node, m_openIds, m_openNumbers, maximum);
    }
}

// Opens a node, or everything listed below an organization or department, in as many windows as
// the live view has left. With windowsLeft at 4 and a department of 6 channels, at most 4 pairs
// are collected.
void CDeviceTreeDlg::OpenItemInWindows(HTREEITEM item)
{
    CFLXmlNode* node = NodeOf(item);
    IManageDlgTreeTarget* live = LiveView();
    if (node == nullptr || live == nullptr)
        return;
    tagTreeOpenTarget target;
    FindOpenTarget(*live, false, false, target);
    m_nWindowsLeft = target.windowsLeft;
    // The collecting functions only append, so pairs from an earlier opening would be opened again
    // if the lists were not emptied here.
    m_openIds.clear();
    m_openNumbers.clear();
    const int kind = NodeKind(node);
    if (kind == FL_NODE_ORGANIZATION || kind == FL_NODE_DEPARTMENT)
        CollectSubtreeChannels(item, m_nWindowsLeft);
    else
        CollectOpenChannels(node, m_openIds, m_openNumbers, m_nWindowsLeft);
    if (OpenTreeNodeInWindows(node, m_openIds, m_openNumbers, *live))
        AddHistory(node);
}

// A double click can also land on empty space while an item is selected, so the selected item
// opens only if the cursor is on its row.
void CDeviceTreeDlg::OnTreeDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    HTREEITEM item = m_tree.GetSelectedItem();
    if (!item)
        return;
    CPoint point;
    GetCursorPos(&point);
    m_tree.ScreenToClient(&point);
    CRect row;
    // FALSE asks for the whole line of the row, not just its text. GetItemRect fails for an item
    // that is not visible, and then nothing opens.
    if (m_tree.GetItemRect(item, &row, FALSE) && row.PtInRect(point))
        OpenItem(item);
}

void CDeviceTreeDlg::OnTreeBeginDrag(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* view = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    CPoint point(view->ptDrag);
    // The notification gives the point in the tree's client coordinates, but the drag image is
    // moved over the desktop window and needs screen coordinates.
    m_tree.ClientToScreen(&point);
    BeginDrag(view->itemNew.hItem, point);
}

void CDeviceTreeDlg::BeginDrag(HTREEITEM item, CPoint screenPoint)
{
    // State 1 means a drag is running, and a second one must not start, as it would overwrite the
    // image and item the first still holds.
    if (!IsDraggable(NodeOf(item)) || m_nDragState == 1)
        return;
    // Remembers which fill the item belongs to; a later refill may give the same row to another
    // node.
    m_nDragGeneration = m_nFillGeneration;
    // The caller owns the image list returned here; EndDragState deletes it.
    m_pDragImage = m_tree.CreateDragImage(item);
    if (m_pDragImage == nullptr)
        return;
    CRect panel;
    GetWindowRect(&panel);
    m_pDragImage->BeginDrag(0, CPoint(-panel.left, -panel.top - kDragLift));
    CImageList::DragEnter(GetDesktopWindow(), screenPoint);
    // With the capture, the dialog gets the mouse moves and the button release even when the
    // cursor is over another window, which is where a drop ends.
    SetCapture();
    m_nDragState = 1;
    m_hDragItem = item;
}

void CDeviceTreeDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    // After a refill the image stops following the mouse, but the state stays 1 until the button
    // is released, so that EndDrag can still clean up.
    if (m_nDragState == 1 && m_nDragGeneration == m_nFillGeneration) {
        CPoint screen = point;
        ClientToScreen(&screen);
        CImageList::DragMove(screen);
        // The image is hidden while the tree repaints the highlighted row; otherwise the repaint
        // and the image would leave traces of each other on the screen.
        CImageList::DragShowNolock(FALSE);
        HTREEITEM target = m_tree.HitTest(CPoint(point.x, point.y - kDragLift));
        m_tree.SelectDropTarget(target);
        CImageList::DragShowNolock(TRUE);
    }
    CDialog::OnMouseMove(nFlags, point);
}

void CDeviceTreeDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_nDragState == 1) {
        CPoint screen = point;
        ClientToScreen(&screen);
        EndDrag(screen);
    }
    CDialog::OnLButtonUp(nFlags, point);
}

// Puts the drag back to idle and may be called when none is running: the screen and capture steps
// are then skipped, and deleting a null image does nothing. DragLeave must name the same desktop
// window that DragEnter was given.
void CDeviceTreeDlg::EndDragState()
{
    if (m_nDragState == 1) {
        CImageList::DragLeave(GetDesktopWindow());
        CImageList::EndDrag();
        ReleaseCapture();
        if (m_tree.GetSafeHwnd())
            m_tree.SelectDropTarget(HTREEITEM());
    }
    delete m_pDragImage;
    m_pDragImage = nullptr;
    m_nDragState = -1;
    m_hDragItem = HTREEITEM();
}

// Finishes the drag in every case, but opens the item only if the tree was not refilled meanwhile,
// the live view exists and the point lies over one of its windows.
void CDeviceTreeDlg::EndDrag(CPoint screenPoint)
{
    if (m_nDragState != 1)
        return;
    // Both values are read before EndDragState, which clears m_hDragItem. The cleanup comes before
    // the opening, so the capture and the image are gone by the time windows change or a message
    // appears.
    const HTREEITEM item = m_hDragItem;
    const bool sameFill = m_nDragGeneration == m_nFillGeneration;
    EndDragState();
    IManageDlgTreeTarget* live = LiveView();
    if (!sameFill || live == nullptr)
        return;
    const int window = live->GetWndAtPoint(screenPoint);
    if (window < 0)
        return;
    // OpenItemInWindows takes no window argument and asks the live view for its target, so the
    // window under the cursor has to be selected first.
    live->SelectWnd(window);
    OpenItemInWindows(item);
    m_tree.SelectItem(item);
}

void CDeviceTreeDlg::OnTreeItemExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* view = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    CFLXmlNode* node = NodeOf(view->itemNew.hItem);
    COrganizationDirectory* directory = TreeDirectory();
    if (directory == nullptr)
        return;
    // A result of 1 stops the row from expanding. A device, channel or server needs a non-zero
    // state and the matching right; other kinds stay allowed.
    bool allowed = true;
    switch (NodeKind(node)) {
    case FL_NODE_DEVICE: {
        auto* device = dynamic_cast<CFLDevice*>(node);
        allowed = device && directory->GetDeviceState(FieldText(device->deviceId).c_str()) != 0 &&
                  CSourceAccess::Device(*device, SourceUse::Live);
        break;
    }
    case FL_NODE_CHANNEL: {
        auto* channel = dynamic_cast<CFLChannel*>(node);
        // State and rights are asked per device, so a channel takes its device from the parent row
        // and is refused if that row holds none.
        auto* device = dynamic_cast<CFLDevice*>(NodeOf(m_tree.GetParentItem(view->itemNew.hItem)));
        allowed = channel && device && directory->GetDeviceState(FieldText(device->deviceId).c_str()) != 0 &&
                  CSourceAccess::Channel(*device, channel->channelNumber, SourceUse::Live);
        break;
    }
    case FL_NODE_SERVER: {
        auto* server = dynamic_cast<CFLServer*>(node);
        allowed = server && directory->GetServerState(FieldText(server->serverId).c_str()) != 0 &&
                  CSourceAccess::Server(*server, SourceUse::See);
        break;
    }
    default:
        break;
    }
    *pResult = allowed ? 0 : 1;
}

void CDeviceTreeDlg::SetItemImages(HTREEITEM item, int image)
{
    if (item)
        m_tree.SetItemImage(item, image, image);
}

// A non-zero arg1 is reported as a failed operation and leaves the icon alone; otherwise arg2 is
// the channel whose row gets the playing image.
void CDeviceTreeDlg::UpdateChannelIcon(const tagLogicMsg& event)
{
    if (event.arg1 != 0) {
        tagResultNotice notice{};
        notice.nRequester = tagResultNotice::LIVE_VIEW;
        notice.nStatus = 3;
        notice.pEvent = &event;
        ShowOperationResult(notice);
        return;
    }
    SetChannelPlayIcon(event.GetDeviceId(), event.arg2, 1);
}

// Sets the image of the channel's row if the directory knows the channel, else that of the
// device's row. Recording and online state are asked afresh, since one image shows all of them
// together.
void CDeviceTreeDlg::SetChannelPlayIcon(const std::string& id, int channel, int playing)
{
    COrganizationDirectory* directory = TreeDirectory();
    if (directory == nullptr || m_tree.GetCount() == 0)
        return;
    // During a sliced fill a device not yet reached is not found and nothing is set; the fill
    // reads the current state when it gets there.
    HTREEITEM deviceItem = m_tree.FindItemById(FL_NODE_DEVICE, id.c_str());
    CFLDevice* device = directory->FindDevice(id.c_str());
    if (!deviceItem || device == nullptr)
        return;
    const int recording = channel >= 0 ? directory->IsChannelRecording(channel, id.c_str()) : 0;
    const int online = directory->GetDeviceState(id.c_str());
    if (CFLChannel* node = directory->FindChannel(device, channel))
        SetItemImages(m_tree.FindDeviceSubItem(channel, device, FL_NODE_CHANNEL),
                      GetChannelImage(recording, playing, online, node->channelType));
    else
        SetItemImages(deviceItem, GetDeviceImage(recording, playing, online, device->deviceType));
}

void CDeviceTreeDlg::OnChannelClosed(const tagLogicMsg& event)
{
    const std::string id = event.GetDeviceId();
    IManageDlgTreeTarget* live = LiveView();
    // The same channel may still be shown in another window, and a non-zero answer then keeps the
    // playing image.
    if (live && live->FindChannelWnd(id.c_str(), event.arg2) != 0)
        return;
    SetChannelPlayIcon(id, event.arg2, 0);
}

namespace {

// Answers the state of the first play entry, or 0 when the directory returns none.
int FirstPlayState(COrganizationDirectory& directory, const char* deviceId, int channel)
{
    std::vector<tagPlayInfo> entries;
    directory.GetChannelPlayInfo(deviceId, channel, 1, entries);
    return entries.empty() ? 0 : entries.front().state;
}

} // namespace

void CDeviceTreeDlg::OnRecordStarted(const char* deviceId, int channel)
{
    COrganizationDirectory* directory = TreeDirectory();
    if (directory == nullptr || deviceId == nullptr || m_tree.GetCount() == 0)
        return;
    CFLDevice* device = directory->FindDevice(deviceId);
    HTREEITEM deviceItem = m_tree.FindItemById(FL_NODE_DEVICE, deviceId);
    if (device == nullptr || !deviceItem)
        return;
    const int playing = FirstPlayState(*directory, deviceId, channel);
    // The device's row shows recording as soon as one channel records, so it is set even when the
    // directory does not know the channel. Both rows are drawn as online.
    SetItemImages(deviceItem, GetDeviceImage(1, playing, 1, device->deviceType));
    if (CFLChannel* node = directory->FindChannel(device, channel))
        SetItemImages(m_tree.FindDeviceSubItem(channel, device, FL_NODE_CHANNEL),
                      GetChannelImage(1, playing, 1, node->channelType));
}

void CDeviceTreeDlg::OnRecordStopped(const char* deviceId, int channel)
{
    COrganizationDirectory* directory = TreeDirectory();
    if (directory == nullptr || deviceId == nullptr || m_tree.GetCount() == 0)
        return;
    CFLDevice* device = directory->FindDevice(deviceId);
    HTREEITEM deviceItem = m_tree.FindItemById(FL_NODE_DEVICE, deviceId);
    if (device == nullptr || !deviceItem || directory->GetDeviceState(deviceId) == 0)
        return;
    // The channel may still be recording, and then neither row may lose its recording image.
    if (channel >= 0 && directory->IsChannelRecording(channel, deviceId))
        return;
    const int playing = FirstPlayState(*directory, deviceId, channel);
    CFLChannel* node = directory->FindChannel(device, channel);
    if (node == nullptr) {
        SetItemImages(deviceItem, GetDeviceImage(0, playing, 1, device->deviceType));
        return;
    }
    bool anyRecording = false;
    // The device's row loses its recording image only when no channel the user may view live still
    // records. If channels 1 and 2 record and 2 stops, channel 1 keeps the device's image and only
    // the row of channel 2 changes.
    for (const auto& [index, other] : device->channels) {
        if (CSourceAccess::Channel(*device, other->channelNumber, SourceUse::Live) &&
            directory->IsChannelRecording(other->channelNumber, deviceId))
            anyRecording = true;
    }
    if (!anyRecording)
        SetItemImages(deviceItem, GetDeviceImage(0, playing, 1, device->deviceType));
    SetItemImages(m_tree.FindDeviceSubItem(channel, device, FL_NODE_CHANNEL),
                  GetChannelImage(0, playing, 1, node->channelType));
}

void CDeviceTreeDlg::SelectChannelItem(const char* deviceId, int channel)
{
    COrganizationDirectory* directory = TreeDirectory();
    if (directory == nullptr || deviceId == nullptr || m_tree.GetCount() == 0)
        return;
    // Items a sliced fill has not reached are missing from the indexes, so the fill is completed
    // before the lookup.
    m_tree.FinishFilling();
    HTREEITEM item = m_tree.FindItemById(FL_NODE_DEVICE, deviceId);
    CFLDevice* device = directory->FindDevice(deviceId);
    if (device && directory->FindChannel(device, channel)) {
        // The device's item stays the choice when the channel has no row of its own, for instance
        // because the user lacks the right to it.
        if (HTREEITEM channelItem = m_tree.FindDeviceSubItem(channel, device, FL_NODE_CHANNEL))
            item = channelItem;
    }
    if (!item)
        return;
    m_tree.Select(item, TVGN_CARET);
    m_tree.Select(item, TVGN_FIRSTVISIBLE);
}

void CDeviceTreeDlg::OpenChannelByNumber(int number)
{
    if (number < 0)
        return;
    CString key;
    key.Format(L"%d", number);
    m_tree.FinishFilling();
    // The number serves as a text key, 7 becoming "7". Channels are tried first, so a device is
    // opened only if no channel has that key.
    HTREEITEM item = m_tree.FindChannelItemByKey(key);
    if (!item)
        item = m_tree.FindDeviceItemByKey(key);
    if (item)
        OpenItem(item);
}
