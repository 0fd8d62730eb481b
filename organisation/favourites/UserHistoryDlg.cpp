/*
 * Shows the operator's history as a tree of days and entries and keeps it in step with the
 * document m_doc. LoadHistory reads the file at login and RefillTree builds the items, each
 * carrying a pointer to its node. Because of these pointers, items are deleted before their nodes
 * are. Deleting and clearing report to m_keeper, which the timer drives through Tick. A double
 * click opens an entry's source again or starts its task or plan.
 */
#include "organisation/favourites/UserHistoryDlg.h"

#include "core/context/SkinColors.h"
#include "core/language/InitLanguage.h"
#include "core/roles/FavoriteTargets.h"
#include "organisation/favourites/FavoriteOpen.h"
#include "organisation/favourites/WithheldEntry.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "organisation/tree/TreePageSkin.h"
#include "platform/fenwa/Fenwa.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "platform/win/WinApp.h"

#include <cstdlib>

namespace {

constexpr int kImageFolder = 0;
constexpr int kImageRoot = 1;
// A device, IPC or channel entry shows its kind + 6 while its device is offline.
constexpr int kOfflineStep = 6;

// The order matters: an entry's favtype is used directly as its index here. Index 3, IDI_RECORDER,
// has its offline icon at 3 + 6 = 9, index 4 at 10 and index 5 at 11; tasks and plans sit at 7 and
// 8.
constexpr int kIcons[] = {IDI_FOLDER,  IDI_HISTORY, IDI_DEPARTMENT,       IDI_RECORDER,
                          IDI_IPC,     IDI_CHANNEL, IDI_CHANNEL,          IDI_TASK,
                          IDI_PLAN,    IDI_RECORDER_OFFLINE, IDI_IPC_OFFLINE, IDI_DEVICE_OFFLINE};

// The rows match m_buttons by index. Layout takes only the left edge from here and repeats the
// size: 78 - 11 = 67 wide, 35 - 15 = 20 high.
constexpr tagTreePageButton kButtons[] = {
    {IDC_HISTORY_DELETE, L"Delete", {11, 15, 78, 35}, {11, 500, 78, 520}},
    {IDC_HISTORY_CLEAR_ALL, L"ClearAll", {89, 15, 156, 35}, {89, 500, 156, 520}},
};

// Only these kinds have an offline icon. A task, kind 7, would get 7 + 6 = 13, past the last index
// 11.
bool ShowsDeviceState(int favtype)
{
    return favtype == FAV_DEVICE || favtype == FAV_IPC || favtype == FAV_CHANNEL;
}

} // namespace

BEGIN_MESSAGE_MAP(CUserHistoryDlg, CDialog)
    ON_BN_CLICKED(IDC_HISTORY_DELETE, &CUserHistoryDlg::OnDelete)
    ON_BN_CLICKED(IDC_HISTORY_CLEAR_ALL, &CUserHistoryDlg::OnClearAll)
    ON_NOTIFY(NM_DBLCLK, IDC_HISTORY_TREE, &CUserHistoryDlg::OnDblClkTree)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CUserHistoryDlg::CUserHistoryDlg(CWnd* pParent)
    : CDialog(IDD, pParent),
      m_keeper(m_doc, L"The file is damaged and is kept as it was!")
{
}

CUserHistoryDlg::~CUserHistoryDlg()
{
    // Changes made since the last timer tick would be lost otherwise. The document still exists
    // here, as members are destroyed after this body.
    m_keeper.Flush();
}

void CUserHistoryDlg::OnOK()
{
}

void CUserHistoryDlg::OnCancel()
{
}

BOOL CUserHistoryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CInitLanguage* language = CInitLanguage::GetInstance())
        language->TranslateWindow(this);
    // From here on other windows reach this page through its slot, as the favourites page does to
    // record what it opened.
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_USER_HISTORY, this);
    m_tree.SubclassDlgItem(IDC_HISTORY_TREE, this);
    SetSwndProp(m_tree.GetSafeHwnd(), 1, 0);

    LoadTreePageIcons(m_images, kIcons);
    // The tree control does not own the image list, so the list is a member and not a local.
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);

    tagSkinColor color;
    LoadTreeBkColor(L"MainWindow", L"HistoryTreeCtrlBK", color, &m_tree);
    LoadTreeTextColor(L"MainWindow", L"HistoryTreeCtrlTextColor", color, &m_tree);
    m_tree.MoveWindow(0, 6, 221, 391);
    CreateButtons();
    SetTimer(kSaveTimer, CHistoryFileKeeper::kWriteIntervalMs);
    return TRUE;
}

void CUserHistoryDlg::CreateButtons()
{
    CreateTreePageButtons(this, L"HistoryBg", kButtons, m_buttons);
}

void CUserHistoryDlg::LoadHistory(const CString& serverIp, const CString& userName)
{
    // The old items point at nodes of the earlier document, so they go before the load replaces
    // it.
    if (m_tree.GetSafeHwnd())
        m_tree.DeleteAllItems();
    const CCommonData* context = CCommonData::PeekInstance();
    const CString programFolder = context ? context->m_programFolder : CString();
    m_keeper.Load(programFolder + L"History", serverIp, userName);
    m_filePath = m_keeper.GetPath();
    RefillTree();

    // Set before the reopening, so that the live view finds the history loaded. The pending flag
    // is cleared first, so one request is served once.
    m_bLoaded = true;
    if (m_bReopenPending) {
        m_bReopenPending = false;
        if (auto* view = TreeTarget<IManageDlgFavoriteTarget>(SLOT_MANAGE))
            view->ReopenLastVideos();
    }
}

// The item holds a plain pointer and does not own the node; NodeOf reads it back.
HTREEITEM CUserHistoryDlg::InsertNodeItem(XMLHistoryBase* node, HTREEITEM parent, HTREEITEM after, int image)
{
    const HTREEITEM item = m_tree.InsertItem(CString(kavo::ToWide(node->name)), image, image, parent, after);
    m_tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(node));
    return item;
}

void CUserHistoryDlg::RefillTree()
{
    if (m_tree.GetSafeHwnd())
        m_tree.DeleteAllItems();
    // The root gets no item data and so stands for no node: deleting it or double-clicking it does
    // nothing.
    m_rootItem = m_tree.InsertItem(LangText(L"History"), kImageRoot, kImageRoot, TVI_ROOT, TVI_LAST);
    AddChildItems(m_doc.Nodes(), m_rootItem);
    const COrganizationDirectory* directory = TreeDirectory();
    // ShowWhatHeMaySee compares this count to see whether the tree is out of date.
    m_filledUnder = directory ? directory->ReloadCount() : 0;
}

// Refilling drops the selection, so it is done only when the reload count differs, and not before
// the first load.
void CUserHistoryDlg::ShowWhatHeMaySee()
{
    const COrganizationDirectory* directory = TreeDirectory();
    if (m_bLoaded && directory && directory->ReloadCount() != m_filledUnder)
        RefillTree();
}

void CUserHistoryDlg::AddChildItems(const std::vector<XMLHistoryBase*>& nodes, HTREEITEM parentItem)
{
    for (XMLHistoryBase* node : nodes) {
        if (!Shows(node))
            continue;
        // The folder's item is made first, as the argument of the recursive call, and becomes the
        // parent of its children.
        if (XMLFavorite* entry = AsEntry(node))
            InsertNodeItem(entry, parentItem, TVI_LAST, entry->favtype);
        else if (XMLDirectory* folder = AsFolder(node))
            AddChildItems(folder->children.Nodes(), InsertNodeItem(folder, parentItem, TVI_LAST, kImageFolder));
    }
    // Comes after the children, as an item without any cannot be expanded.
    m_tree.Expand(parentItem, TVE_EXPAND);
}

bool CUserHistoryDlg::Shows(const XMLHistoryBase* node) const
{
    return node && IsNodeShown(TreeDirectory(), *node);
}

// Walks the list and the items side by side, stepping to the next item only when it belongs to the
// current node. For the list A, B, C, N with B unshown, the items A and C match in turn and N goes
// after C.
HTREEITEM CUserHistoryDlg::PlaceOf(const std::vector<XMLHistoryBase*>& nodes, const XMLHistoryBase* node,
                                   HTREEITEM parentItem)
{
    // The shown nodes have their items in the list's order.
    HTREEITEM after = TVI_FIRST;
    HTREEITEM item = m_tree.GetChildItem(parentItem);
    for (const XMLHistoryBase* before : nodes) {
        if (before == node)
            break;
        if (item && NodeOf(item) == before) {
            after = item;
            item = m_tree.GetNextSiblingItem(item);
        }
    }
    return after;
}

// Looks for the entry's item among those of the day and acts only when its presence and Shows
// disagree, so calling it again changes nothing.
void CUserHistoryDlg::PlaceEntryItem(XMLFavorite* entry, XMLDirectory& day, HTREEITEM dayItem)
{
    HTREEITEM item = m_tree.GetChildItem(dayItem);
    while (item && NodeOf(item) != entry)
        item = m_tree.GetNextSiblingItem(item);
    const bool shown = Shows(entry);
    if (shown && !item) {
        InsertNodeItem(entry, dayItem, PlaceOf(day.children.Nodes(), entry, dayItem), entry->favtype);
        m_tree.Expand(dayItem, TVE_EXPAND);
    } else if (!shown && item) {
        m_tree.DeleteItem(item);
    }
}

XMLHistoryBase* CUserHistoryDlg::NodeOf(HTREEITEM item) const
{
    return item ? reinterpret_cast<XMLHistoryBase*>(m_tree.GetItemData(item)) : nullptr;
}

// Entries lie two levels down, under their day. A null deviceId updates the entries of all
// devices; state 1 counts as online, any other value as offline.
void CUserHistoryDlg::OnDeviceStateChanged(const char* deviceId)
{
    COrganizationDirectory* directory = TreeDirectory();
    if (!m_rootItem || !directory)
        return;
    for (HTREEITEM day = m_tree.GetChildItem(m_rootItem); day; day = m_tree.GetNextSiblingItem(day)) {
        for (HTREEITEM item = m_tree.GetChildItem(day); item; item = m_tree.GetNextSiblingItem(item)) {
            const XMLFavorite* entry = AsEntry(NodeOf(item));
            if (!entry || !ShowsDeviceState(entry->favtype) || (deviceId && FieldText(entry->id) != deviceId))
                continue;
            const bool online = directory->GetDeviceState(FieldText(entry->id).c_str()) == 1;
            const int image = online ? entry->favtype : entry->favtype + kOfflineStep;
            m_tree.SetItemImage(item, image, image);
        }
    }
}

void CUserHistoryDlg::OnDelete()
{
    const HTREEITEM selected = m_tree.GetSelectedItem();
    XMLHistoryBase* node = NodeOf(selected);
    if (!node)
        return;
    // For a day, RemoveShownNodes tells whether the folder itself may go too; if not, it stays in
    // the document with its unshown entries.
    if (XMLDirectory* folder = AsFolder(node); folder && folder->xmltype == XMLHistoryBase::kFolder && !node->parent) {
        m_tree.DeleteItem(selected);
        if (RemoveShownNodes(TreeDirectory(), *folder))
            m_doc.RemoveNode(folder);
    } else if (AsEntry(node) && node->parent) {
        m_tree.DeleteItem(selected);
        node->parent->RemoveNode(node);
    } else {
        // Returns before Changed, as nothing was removed.
        return;
    }
    m_keeper.Changed();
}

void CUserHistoryDlg::OnClearAll()
{
    if (!m_rootItem)
        return;
    while (const HTREEITEM child = m_tree.GetChildItem(m_rootItem))
        m_tree.DeleteItem(child);
    // A copy, because RemoveNode changes the list being walked.
    const std::vector<XMLHistoryBase*> nodes = m_doc.Nodes();
    for (XMLHistoryBase* node : nodes) {
        XMLDirectory* folder = AsFolder(node);
        if (folder ? RemoveShownNodes(TreeDirectory(), *folder) : Shows(node))
            m_doc.RemoveNode(node);
    }
    m_keeper.Changed();
}

void CUserHistoryDlg::OnDblClkTree(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    XMLFavorite* entry = AsEntry(NodeOf(m_tree.GetSelectedItem()));
    if (!entry)
        return;
    // Tasks and plans have no video source: their id is a number kept as text, so "12" becomes 12.
    // The plan file is loaded first if it was not yet, and the last argument is 1 for a plan, 0
    // for a task.
    if (entry->favtype == FAV_PLAN || entry->favtype == FAV_TASK) {
        if (auto* app = dynamic_cast<IFavoriteApp*>(AfxGetApp()); app && !app->IsPlanLoaded())
            app->LoadPlanFile();
        if (auto* bar = TreeTarget<IBottomToolFavoriteTarget>(SLOT_BOTTOM_TOOL))
            bar->StartTaskOrPlan(std::atoi(entry->id), CString(kavo::ToWide(entry->name)),
                                 entry->favtype == FAV_PLAN ? 1 : 0);
        return;
    }
    OpenHistoryEntry(entry);
}

// What opens is recorded again under today; an entry that does not open leaves the history as it
// is.
void CUserHistoryDlg::OpenHistoryEntry(XMLFavorite* entry)
{
    if (!entry)
        return;
    if (CFLXmlNode* node = OpenFavoriteEntry(*entry, false, m_channelIds, m_channelNumbers))
        AddHistory(node);
}

// The buttons start 15 below the tree in both modes. With height 100 and modeFlag 0 the tree is
// 527 high and the buttons stand at 542.
void CUserHistoryDlg::Layout(int height, int modeFlag)
{
    m_tree.MoveWindow(0, 0, 167, height + (modeFlag ? 425 : 427));
    const int buttonsY = height + (modeFlag ? 440 : 442);
    for (int i = 0; i < 2; ++i) {
        // A button without a window, as before OnInitDialog, is skipped.
        if (m_buttons[i].GetSafeHwnd())
            m_buttons[i].MoveWindow(kButtons[i].place.left, buttonsY, 67, 20);
    }
}

void CUserHistoryDlg::OnPaint()
{
    CPaintDC dc(this);
    PaintTreePageBackground(this, &dc);
}

// Reports the background as done, since OnPaint draws it; erasing it first would flicker.
BOOL CUserHistoryDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CUserHistoryDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kSaveTimer)
        m_keeper.Tick();
}
