/*
 * Shows the favourites document as a tree and keeps both in step with the file and with what the
 * user may see. LoadFavorites builds the items, and each one is linked both ways: its item data
 * holds the node, and m_nodeItems finds the item for a node. ShowWhatHeMaySee later adds and
 * removes items without a reload, and OnDeviceStateChanged only swaps images. Edits reach the file
 * through Changed, with a timer writing what the keeper held back.
 */
#include "organisation/favourites/UserFavoriteDlg.h"

#include "core/context/SkinColors.h"
#include "core/language/InitLanguage.h"
#include "organisation/favourites/WithheldEntry.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "organisation/tree/TreePageSkin.h"
#include "platform/fenwa/Fenwa.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"

namespace {

constexpr int kImageFolder = 0;
constexpr int kImageRoot = 1;
constexpr int kImageOffline = 6;
constexpr int kImageIpcOffline = 7;

// The position in this list is the image number. An entry's favtype is used directly as such a
// number while its device is online, so reordering the icons would give entries the wrong picture.
constexpr int kIcons[] = {IDI_FOLDER, IDI_FAVORITE, IDI_DEPARTMENT, IDI_RECORDER,
                          IDI_IPC,    IDI_CHANNEL,  IDI_DEVICE_OFFLINE, IDI_IPC_OFFLINE};

constexpr tagTreePageButton kButtons[] = {
    // "New Folder" ("新建文件夹") needs more than a third of the page.
    {IDC_FAV_CREATE_FOLDER, L"CreatFolder", {0, 17, 65, 37}, {0, 502, 65, 522}},
    {IDC_FAV_RENAME, L"Rename", {66, 17, 116, 37}, {66, 502, 116, 522}},
    {IDC_FAV_DELETE, L"Delete", {117, 17, 167, 37}, {117, 502, 167, 522}},
};

} // namespace

BEGIN_MESSAGE_MAP(CUserFavoriteDlg, CDialog)
    ON_BN_CLICKED(IDC_FAV_CREATE_FOLDER, &CUserFavoriteDlg::OnCreateFolder)
    ON_BN_CLICKED(IDC_FAV_RENAME, &CUserFavoriteDlg::OnRename)
    ON_BN_CLICKED(IDC_FAV_DELETE, &CUserFavoriteDlg::OnDelete)
    ON_NOTIFY(TVN_BEGINDRAG, IDC_FAVORITE_TREE, &CUserFavoriteDlg::OnBeginDrag)
    ON_NOTIFY(TVN_ENDLABELEDIT, IDC_FAVORITE_TREE, &CUserFavoriteDlg::OnEndLabelEdit)
    ON_NOTIFY(NM_DBLCLK, IDC_FAVORITE_TREE, &CUserFavoriteDlg::OnDblClkTree)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CUserFavoriteDlg::CUserFavoriteDlg(CWnd* pParent)
    : CDialog(IDD, pParent),
      m_keeper(m_doc, L"The file is damaged and is kept as it was!")
{
}

CUserFavoriteDlg::~CUserFavoriteDlg()
{
    // A change made within the last write interval may still be waiting, and no timer tick will
    // come for it any more.
    m_keeper.Flush();
    delete m_dragImage;
}

// Left empty, like OnCancel, because the base versions would close this page when Enter or Escape
// is pressed.
void CUserFavoriteDlg::OnOK()
{
}

void CUserFavoriteDlg::OnCancel()
{
}

BOOL CUserFavoriteDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CInitLanguage* language = CInitLanguage::GetInstance())
        language->TranslateWindow(this);
    // From here on the folder chooser and others can find this panel through its slot.
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_USER_FAVORITE, this);
    m_tree.SubclassDlgItem(IDC_FAVORITE_TREE, this);
    SetSwndProp(m_tree.GetSafeHwnd(), 1, 0);

    LoadTreePageIcons(m_images, kIcons);
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);

    tagSkinColor color;
    LoadTreeBkColor(L"MainWindow", L"FavoriteTreeCtrlBK", color, &m_tree);
    LoadTreeTextColor(L"MainWindow", L"FavoriteTreeCtrlTextColor", color, &m_tree);
    m_tree.MoveWindow(0, 6, 221, 391);
    CreateButtons();
    // The timer runs at the keeper's own write interval, so a change that came too soon after the
    // last write is saved by a later tick.
    SetTimer(kSaveTimer, CHistoryFileKeeper::kWriteIntervalMs);
    return TRUE;
}

void CUserFavoriteDlg::CreateButtons()
{
    CreateTreePageButtons(this, L"FavoriteBg", kButtons, m_buttons);
}

// The items hold plain node addresses, so this has to run while the nodes are still alive, before
// the document is loaded anew.
void CUserFavoriteDlg::ClearTree()
{
    if (m_tree.GetSafeHwnd())
        m_tree.DeleteAllItems();
    m_nodeItems.clear();
    m_rootItem = HTREEITEM();
}

void CUserFavoriteDlg::LoadFavorites(const CString& serverIp, const CString& userName)
{
    // A second login in the same run starts from an empty tree: the load
    // releases every node the old items point to.
    ClearTree();
    const CCommonData* context = CCommonData::PeekInstance();
    const CString programFolder = context ? context->m_programFolder : CString();
    // The result is not looked at: the tree shows whatever could be read, and the keeper itself
    // tells the user about a damaged file.
    m_keeper.Load(programFolder + L"Favorite", serverIp, userName);
    m_filePath = m_keeper.GetPath();

    m_rootItem = m_tree.InsertItem(LangText(L"Favorite"), kImageRoot, kImageRoot, TVI_ROOT, TVI_LAST);
    for (XMLHistoryBase* node : m_doc.Nodes()) {
        if (!Shows(node))
            continue;
        if (XMLFavorite* entry = AsEntry(node)) {
            InsertNodeItem(entry, m_rootItem, TVI_LAST, entry->favtype);
        } else if (XMLDirectory* folder = AsFolder(node)) {
            AddChildItems(folder, InsertNodeItem(folder, m_rootItem, TVI_LAST, kImageFolder));
        }
    }
    // Expanding comes after the children are in, since a tree control does not expand an item that
    // has none.
    m_tree.Expand(m_rootItem, TVE_EXPAND);
}

// Sets both directions of the link. An item added without the map entry would be missed by ItemOf
// and inserted a second time by SyncItems.
HTREEITEM CUserFavoriteDlg::InsertNodeItem(XMLHistoryBase* node, HTREEITEM parent, HTREEITEM after, int image)
{
    const HTREEITEM item = m_tree.InsertItem(CString(kavo::ToWide(node->name)), image, image, parent, after);
    m_tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(node));
    m_nodeItems[node] = item;
    return item;
}

// A folder that is not shown is skipped with its whole subtree. The folder's own item is inserted
// first, as the argument of the recursive call, and serves as parent for its children.
void CUserFavoriteDlg::AddChildItems(XMLDirectory* folder, HTREEITEM folderItem)
{
    for (XMLHistoryBase* child : folder->children.Nodes()) {
        if (!Shows(child))
            continue;
        if (XMLFavorite* entry = AsEntry(child)) {
            InsertNodeItem(entry, folderItem, TVI_LAST, StateImage(*entry));
        } else if (XMLDirectory* sub = AsFolder(child)) {
            AddChildItems(sub, InsertNodeItem(sub, folderItem, TVI_LAST, kImageFolder));
        }
    }
    m_tree.Expand(folderItem, TVE_EXPAND);
}

bool CUserFavoriteDlg::Shows(const XMLHistoryBase* node) const
{
    return node && IsNodeShown(TreeDirectory(), *node);
}

// A null container stands for the top level of the document.
XMLHistoryBase* CUserFavoriteDlg::ShownByName(const XMLDirectory* container, const char* name) const
{
    return FindShownByName(TreeDirectory(), container ? container->children.Nodes() : m_doc.Nodes(), name);
}

void CUserFavoriteDlg::ShowWhatHeMaySee()
{
    // Before the first load there is no root item and nothing to bring in step.
    if (m_rootItem)
        SyncItems(m_doc.Nodes(), m_rootItem);
}

// Compares each node's item with whether the node is shown now. A hidden node leaves the insertion
// point alone: if A is hidden, B newly shown and C already there, B is inserted with TVI_FIRST and
// lands before C. A folder shown anew gets its children from AddChildItems, so only a folder that
// was and remains shown is walked again.
void CUserFavoriteDlg::SyncItems(const std::vector<XMLHistoryBase*>& nodes, HTREEITEM parentItem)
{
    // The shown nodes have their items in the list's order: a node shown
    // again goes right after the item of the nearest shown node before it.
    HTREEITEM after = TVI_FIRST;
    for (XMLHistoryBase* node : nodes) {
        HTREEITEM item = ItemOf(node);
        const bool shown = Shows(node);
        XMLDirectory* folder = AsFolder(node);
        if (item && !shown) {
            RemoveItem(item);
            item = HTREEITEM();
        } else if (!item && shown) {
            if (XMLFavorite* entry = AsEntry(node))
                item = InsertNodeItem(entry, parentItem, after, StateImage(*entry));
            else if (folder)
                AddChildItems(folder, item = InsertNodeItem(folder, parentItem, after, kImageFolder));
        } else if (item && folder) {
            SyncItems(folder->children.Nodes(), item);
        }
        if (item)
            after = item;
    }
}

// The map is cleaned before the item goes, because NodeOf reads the node from item data that
// DeleteItem destroys.
void CUserFavoriteDlg::RemoveItem(HTREEITEM item)
{
    ForgetItemsBelow(item);
    m_nodeItems.erase(NodeOf(item));
    m_tree.DeleteItem(item);
}

// State 1 alone counts as online. Any other state, or no directory at all, gives image 7 for an
// IPC entry and 6 for the rest.
int CUserFavoriteDlg::StateImage(int favtype, const char* deviceId)
{
    COrganizationDirectory* directory = TreeDirectory();
    if (directory && directory->GetDeviceState(deviceId) == 1)
        return favtype;
    return favtype == FAV_IPC ? kImageIpcOffline : kImageOffline;
}

int CUserFavoriteDlg::StateImage(const XMLFavorite& entry)
{
    return StateImage(entry.favtype, FieldText(entry.id).c_str());
}

// Null for the root item as well, which is inserted without item data.
XMLHistoryBase* CUserFavoriteDlg::NodeOf(HTREEITEM item) const
{
    return item ? reinterpret_cast<XMLHistoryBase*>(m_tree.GetItemData(item)) : nullptr;
}

// An empty handle means the node has no item at present; SyncItems relies on this to tell new
// nodes from old ones.
HTREEITEM CUserFavoriteDlg::ItemOf(const XMLHistoryBase* node) const
{
    const auto found = m_nodeItems.find(node);
    return found == m_nodeItems.end() ? HTREEITEM() : found->second;
}

// A null device id refreshes every entry. The loop does not stop at the first match, since several
// favourites may name the same device.
void CUserFavoriteDlg::OnDeviceStateChanged(const char* deviceId)
{
    for (const auto& [node, item] : m_nodeItems) {
        const XMLFavorite* entry = AsEntry(node);
        if (!entry || (deviceId && FieldText(entry->id) != deviceId))
            continue;
        const int image = StateImage(*entry);
        m_tree.SetItemImage(item, image, image);
    }
}

// The buttons start 17 below the tree in both modes: at height 0 with the flag set, the tree ends
// at 425 and the buttons stand at 442. Buttons not created yet are passed over.
void CUserFavoriteDlg::Layout(int height, int modeFlag)
{
    const int treeHeight = height + (modeFlag ? 425 : 427);
    const int buttonsY = height + (modeFlag ? 442 : 444);
    m_tree.MoveWindow(0, 0, 167, treeHeight);
    for (int i = 0; i < 3; ++i) {
        if (m_buttons[i].GetSafeHwnd())
            m_buttons[i].MoveWindow(kButtons[i].place.left, buttonsY,
                                    kButtons[i].place.right - kButtons[i].place.left, 20);
    }
}

void CUserFavoriteDlg::OnPaint()
{
    CPaintDC dc(this);
    PaintTreePageBackground(this, &dc);
}

BOOL CUserFavoriteDlg::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, because OnPaint draws it; erasing it here too would
    // flicker.
    return TRUE;
}

void CUserFavoriteDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kSaveTimer)
        m_keeper.Tick();
}

// To be called after an edit of the document; without it the keeper sees nothing pending and
// neither the timer nor the destructor saves the edit.
void CUserFavoriteDlg::Changed()
{
    m_keeper.Changed();
}
