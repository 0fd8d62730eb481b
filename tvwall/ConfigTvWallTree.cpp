// The device tree of the tour configuration (refills, state refreshes,
// expansion, dragging a channel onto a wall screen) and the split layout
// with its window tabs.

#include "tvwall/ConfigTvWallDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "platform/win/Dc.h"
#include "platform/win/ImageList.h"
#include "tvwall/ScreenSplitButton.h"

#include <cwchar>

namespace {

// The drag image is lifted above the pointer.
constexpr int kDragLift = 24;

// The order has to match m_SplitButtons, as CreateSplitButtons uses one index for both; there must
// be at least as many texts as buttons.
const wchar_t* const kSplitTips[] = {L"OneScreen",     L"FourScreen",       L"NineScreen",
                                     L"SixteenScreen", L"TwentyFiveScreen", L"ThirtySixScreen"};

// Channels can be dragged, and so can an "IPC" device, which stands for its single picture. Other
// devices and the groups above them cannot.
bool IsDraggable(CFLXmlNode* node)
{
    if (NodeKind(node) == FL_NODE_CHANNEL)
        return true;
    auto* device = dynamic_cast<CFLDevice*>(node);
    return NodeKind(node) == FL_NODE_DEVICE && device && FieldText(device->deviceType) == "IPC";
}

} // namespace

// Refills the whole tree. Old item handles become useless, so the item index, the fill generation
// and the queued drops are all renewed along with it.
LRESULT CConfigTvWallDlg::OnRefreshTree(WPARAM, LPARAM)
{
    m_treeDevices.ClearItemIndex();
    if (m_treeDevices.GetSafeHwnd()) {
        // The fill takes no arguments and reads these shared settings, so they have to be set
        // before it starts.
        GetTreeFillSettings() = TreeFillSettings{&m_treeDevices, TREE_MODE_NO_CHANNEL_RIGHTS, 1, 256, -1, -1};
        FillDeviceTreeInSlices();
    }
    // A drag that began in the old tree still holds the earlier number, which lets OnMouseMove and
    // EndDrag recognise its item as outdated.
    NextFillGeneration();
    // Items queued for a screen's answer are gone with the old tree.
    m_PendingDrops.clear();
    m_wndConfigTv.UpdateOnlineStates();
    return 0;
}

// The first parameter carries a pointer to the device id as text, so the sender has to keep that
// text alive until the handler returns. Zero means there is nothing to refresh.
LRESULT CConfigTvWallDlg::OnRefreshDevice(WPARAM deviceId, LPARAM)
{
    if (deviceId)
        RefreshDeviceTreeItem(TREE_MODE_PLAYBACK, 1, 256, &m_treeDevices, reinterpret_cast<const char*>(deviceId));
    return 0;
}

// Updates the states on the existing items without a refill. The generation is therefore left
// alone, and a drag in progress stays valid.
LRESULT CConfigTvWallDlg::OnRefreshStates(WPARAM, LPARAM)
{
    GetTreeFillSettings() = TreeFillSettings{&m_treeDevices, TREE_MODE_PLAYBACK, 1, 256, -1, -1};
    if (m_treeDevices.GetSafeHwnd())
        m_treeDevices.RefreshDeviceStates(TREE_MODE_PLAYBACK, 256);
    m_wndConfigTv.UpdateOnlineStates();
    return 0;
}

void CConfigTvWallDlg::OnTreeItemExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* view = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    CFLXmlNode* node = NodeOfData(m_treeDevices.GetItemData(view->itemNew.hItem));
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (!directory)
        return;
    // Nodes that are neither devices nor channels, such as departments, may be expanded freely.
    bool allowed = true;
    if (NodeKind(node) == FL_NODE_DEVICE) {
        auto* device = dynamic_cast<CFLDevice*>(node);
        // A device opens only if its state is not zero and the user may view it live.
        allowed = device && directory->GetDeviceState(FieldText(device->deviceId).c_str()) != 0 &&
                  CSourceAccess::Device(*device, SourceUse::Live);
    } else if (NodeKind(node) == FL_NODE_CHANNEL) {
        auto* channel = dynamic_cast<CFLChannel*>(node);
        const HTREEITEM parent = m_treeDevices.GetParentItem(view->itemNew.hItem);
        // The state and the rights of a channel are looked up through its device, which is the
        // parent item in the tree. Without such a parent the expansion is refused.
        auto* device = dynamic_cast<CFLDevice*>(parent ? NodeOfData(m_treeDevices.GetItemData(parent)) : nullptr);
        allowed = channel && device && directory->GetDeviceState(FieldText(device->deviceId).c_str()) != 0 &&
                  CSourceAccess::Channel(*device, channel->channelNumber, SourceUse::Live);
    }
    *pResult = allowed ? 0 : 1;
}

void CConfigTvWallDlg::OnTreeGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* tip = reinterpret_cast<NMTVGETINFOTIP*>(pNMHDR);
    CString text;
    if (!tip->pszText || tip->cchTextMax <= 0 || !m_treeDevices.GetDeviceTipText(text, tip->hItem))
        return;
    // wcsncpy writes no terminator when the text fills the space, so the last place is set by
    // hand. With room for 80 characters, at most 79 are copied and index 79 gets the zero.
    std::wcsncpy(tip->pszText, text.GetString(), static_cast<size_t>(tip->cchTextMax) - 1);
    tip->pszText[tip->cchTextMax - 1] = L'\0';
}

void CConfigTvWallDlg::OnTreeBeginDrag(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* view = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    CPoint point(view->ptDrag);
    // The notification gives the point in the tree's client coordinates, while BeginDrag expects
    // screen coordinates.
    m_treeDevices.ClientToScreen(&point);
    BeginDrag(view->itemNew.hItem, point);
}

// Starts a drag unless one is running or the item cannot be dragged. The drag flag and the item
// are set last, so a failed image leaves no half-started drag behind.
void CConfigTvWallDlg::BeginDrag(HTREEITEM item, CPoint screenPoint)
{
    if (m_nDragging == 1 || !item || !IsDraggable(NodeOfData(m_treeDevices.GetItemData(item))))
        return;
    // Remembered so that a refill during the drag can be noticed before the item handle is used
    // again.
    m_nDragGeneration = CurrentFillGeneration();
    // The caller owns the returned image list; EndDragState deletes it.
    m_pDragImage = m_treeDevices.CreateDragImage(item);
    if (!m_pDragImage)
        return;
    CRect window;
    GetWindowRect(&window);
    // The negative hot spot adds the dialog's position to later client points. With the dialog at
    // (100, 200), a move to (10, 20) draws the image at (110, 244), the 24 being kDragLift.
    m_pDragImage->BeginDrag(0, CPoint(-window.left, -window.top - kDragLift));
    CImageList::DragEnter(GetDesktopWindow(), screenPoint);
    // With the mouse captured, moves and the button release reach this dialog even when the
    // pointer is outside it.
    SetCapture();
    m_nDragging = 1;
    m_hDragItem = item;
}

void CConfigTvWallDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nDragging == 1 && m_nDragGeneration == CurrentFillGeneration()) {
        // The hot spot turns this client point into the screen, the image
        // riding just below the pointer.
        CImageList::DragMove(point);
        // The image is hidden while the tree repaints its highlight, as drawing beneath a visible
        // drag image would leave traces.
        CImageList::DragShowNolock(FALSE);
        CPoint inTree = point;
        ClientToScreen(&inTree);
        m_treeDevices.ScreenToClient(&inTree);
        m_treeDevices.SelectDropTarget(m_treeDevices.HitTest(CPoint(inTree.x, inTree.y - kDragLift)));
        CImageList::DragShowNolock(TRUE);
    }
    CDialog::OnMouseMove(nFlags, point);
}

void CConfigTvWallDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_nDragging == 1) {
        // The mouse point is relative to the dialog, but EndDrag looks for the wall screen by
        // screen coordinates.
        CPoint screen = point;
        ClientToScreen(&screen);
        EndDrag(screen);
    }
    CDialog::OnLButtonUp(nFlags, point);
}

// Ends the drag display and resets the drag members. It may be called with no drag running: the
// block is then skipped and deleting a null image does nothing.
void CConfigTvWallDlg::EndDragState()
{
    if (m_nDragging == 1) {
        // The image is taken off the desktop and the drag ended before the image list behind it is
        // deleted.
        CImageList::DragLeave(GetDesktopWindow());
        CImageList::EndDrag();
        ReleaseCapture();
        if (m_treeDevices.GetSafeHwnd())
            m_treeDevices.SelectDropTarget(HTREEITEM());
    }
    delete m_pDragImage;
    m_pDragImage = nullptr;
    m_nDragging = -1;
    m_hDragItem = HTREEITEM();
}

// A drop on a usable screen picks it: another screen first asks for its
// content and the item waits for the answer; on the picked screen the item is
// added at once, unless earlier drops still wait (order is kept).
void CConfigTvWallDlg::EndDrag(CPoint screenPoint)
{
    if (m_nDragging != 1)
        return;
    // The item and the generation check are taken first, because EndDragState clears the item.
    const HTREEITEM item = m_hDragItem;
    const bool sameTree = m_nDragGeneration == CurrentFillGeneration();
    EndDragState();
    if (!sameTree)
        return;
    const ScreenDropResult result = m_wndConfigTv.SelectScreenAt(m_wndConfigTv.GetCurrentWall(), screenPoint);
    if (result == SCREEN_DROP_NONE)
        return;
    m_treeDevices.SelectItem(item);
    if (result == SCREEN_DROP_PICKED) {
        // Another screen was picked, so drops still waiting belong to the previous one and are
        // discarded before this item starts a new queue.
        m_PendingDrops.clear();
        m_PendingDrops.push_back(item);
    } else if (!m_PendingDrops.empty()) {
        m_PendingDrops.push_back(item);
    } else {
        AddTreeItem(item, false);
    }
}

void CConfigTvWallDlg::CreateSplitButtons()
{
    CClientDC dc(this);
    for (int k = 0; k < static_cast<int>(m_SplitButtons.size()); ++k) {
        CreateScreenSplitButton(k, this, &dc, &m_SplitButtons[static_cast<size_t>(k)], nullptr, RGB(0, 0, 0));
        m_SplitButtons[static_cast<size_t>(k)].SetToolTipText(LangText(kSplitTips[k]));
    }
}

// Sets buttons and tabs for a split of n windows. The buttons are first disabled and unchecked; -1
// leaves them so and shows a single tab, and a number missing from the table leaves them so
// without touching the tabs.
void CConfigTvWallDlg::SetSplit(int n)
{
    for (CxSkinButton& button : m_SplitButtons) {
        if (!button.GetSafeHwnd())
            continue;
        button.EnableWindow(FALSE);
        button.m_bChecked = FALSE;
        button.Invalidate();
    }
    if (n == -1) {
        SetWindowTabs(1);
        return;
    }
    int index = -1;
    // The position in the table is also the button's index, so both have to keep the same order.
    for (int k = 0; k < kScreenSplitButtonCount; ++k)
        if (ScreenSplitButtonTable[static_cast<size_t>(k)].split == n)
            index = k;
    if (index < 0)
        return;
    for (CxSkinButton& button : m_SplitButtons)
        if (button.GetSafeHwnd())
            button.EnableWindow(TRUE);
    CxSkinButton& checked = m_SplitButtons[static_cast<size_t>(index)];
    if (checked.GetSafeHwnd()) {
        checked.m_bChecked = TRUE;
        checked.Invalidate();
    }
    SetWindowTabs(n);
}

// Rebuilds the tabs, numbered from 1, and moves the list below them. It does nothing while the tab
// control has no window.
void CConfigTvWallDlg::SetWindowTabs(int count)
{
    if (!m_tabWindows.GetSafeHwnd())
        return;
    m_tabWindows.DeleteAllItems();
    for (int tab = 0; tab < count; ++tab) {
        CString text;
        text.Format(L"%d", tab + 1);
        m_tabWindows.InsertItem(tab, text);
    }
    // The list sits below the lowest row of tabs, keeping its other edges.
    int bottom = 0;
    // Tabs can wrap into several rows, so the lowest edge of them all is needed and not that of
    // the last tab alone.
    for (int tab = 0; tab < m_tabWindows.GetItemCount(); ++tab) {
        CRect place;
        if (m_tabWindows.GetItemRect(tab, &place))
            bottom = std::max(bottom, static_cast<int>(place.bottom));
    }
    CRect tabs;
    m_tabWindows.GetWindowRect(&tabs);
    ScreenToClient(&tabs);
    CRect list;
    m_listChannels.GetWindowRect(&list);
    ScreenToClient(&list);
    // Only the top edge moves. With tabs.top 40, bottom 44 and the list ending at 300, the list
    // starts at 84 and is 216 high; the limit of 0 prevents a negative height.
    m_listChannels.MoveWindow(list.left, tabs.top + bottom, list.Width(), std::max<LONG>(0, list.bottom - tabs.top - bottom));
    // The loop ends on tab 0, so the first window is the selected one. SetCurSel sends no change
    // notification, so the rows are not reloaded here.
    for (int tab = count - 1; tab >= 0; --tab)
        m_tabWindows.SetCurSel(tab);
}

void CConfigTvWallDlg::OnSplitButton(UINT id)
{
    // Four windows are assumed if the id is not in the table.
    int count = 4;
    for (const tagScreenSplitButton& row : ScreenSplitButtonTable)
        if (row.id == LOWORD(id))
            count = row.split;
    // m_nLoadedCount keeps the earlier number, which is how CheckScreenChanged can tell that the
    // split was changed.
    m_nWindowCount = count;
    SetSplit(count);
    UpdateData(FALSE);
}

void CConfigTvWallDlg::OnTabChange(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    OnWindowTabChange();
}

void CConfigTvWallDlg::OnWindowTabChange()
{
    // After a tab change the rows are the stored tour entries of that window, not the channels of
    // m_WorkingView.
    ShowWindowRows();
}
