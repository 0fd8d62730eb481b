#include "core/language/InitLanguage.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "platform/win/MessageBox.h"

// Over the whole tree, made when a search first needs it after a reload:
// the refill of a large organisation (100,000 items) is not followed by a
// pass over all of it on the interface thread.
void CDeviceTreeDlg::RebuildSearchIndex()
{
    m_search.Reset();
    m_searchIndex.clear();
    m_searchIndexStale = true;
}

const std::vector<tagSearchItem>& CDeviceTreeDlg::SearchIndex()
{
    if (!m_searchIndexStale || !m_tree.GetSafeHwnd())
        return m_searchIndex;
    // A fill under way is finished first; one that cannot be (asked from
    // within its own slice) leaves the index to the next search.
    m_tree.FinishFilling();
    if (m_tree.IsFilling())
        return m_searchIndex;
    for (HTREEITEM item = m_tree.GetRootItem(); item; item = m_tree.GetNextSiblingItem(item))
        IndexSubtree(item);
    m_searchIndexStale = false;
    return m_searchIndex;
}

void CDeviceTreeDlg::IndexSubtree(HTREEITEM item)
{
    AddSearchItem(item);
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child))
        IndexSubtree(child);
}

void CDeviceTreeDlg::AddSearchItem(HTREEITEM item)
{
    CFLXmlNode* node = NodeOf(item);
    CString name;
    switch (NodeKind(node)) {
    case FL_NODE_DEPARTMENT:
        if (auto* department = dynamic_cast<CFLDepartment*>(node))
            name = FieldWide(department->departmentName);
        break;
    case FL_NODE_DEVICE:
        if (auto* device = dynamic_cast<CFLDevice*>(node))
            name = FieldWide(device->deviceName);
        break;
    case FL_NODE_CHANNEL:
        if (auto* channel = dynamic_cast<CFLChannel*>(node))
            name = FieldWide(channel->channelName);
        break;
    default:
        return;
    }
    m_searchIndex.push_back(tagSearchItem{tagSearchItem::KIND_NAME, item, name});
}

CString CDeviceTreeDlg::GetSearchText() const
{
    CString text;
    if (m_cbxSearch.GetSafeHwnd())
        m_cbxSearch.GetWindowText(text);
    return text;
}

void CDeviceTreeDlg::SetSearchText(const CString& text)
{
    if (m_cbxSearch.GetSafeHwnd())
        m_cbxSearch.SetWindowText(text);
}

void CDeviceTreeDlg::RefillSearchBox()
{
    if (!m_cbxSearch.GetSafeHwnd())
        return;
    m_cbxSearch.ResetContent();
    for (const CString& text : m_search.Recent())
        m_cbxSearch.AddString(text);
}

void CDeviceTreeDlg::RunSearch()
{
    m_tree.FinishFilling();
    const CString text = GetSearchText();
    auto notFound = [this] {
        MessageBox(LangText(L"Can't find next!"), LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
    };
    // An empty box asks for a name, as every tree's find of the program does.
    if (text.IsEmpty()) {
        MessageBox(LangText(L"SearchName cann't empty!"), LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
        if (m_cbxSearch.GetSafeHwnd())
            m_cbxSearch.SetFocus();
        return;
    }
    // Channels of offline devices are no hits; a channel the directory does not know stays one.
    auto offlineChannel = [this](const tagSearchItem& entry) {
        auto* channel = dynamic_cast<CFLChannel*>(NodeOf(entry.item));
        COrganizationDirectory* directory = TreeDirectory();
        if (channel == nullptr || channel->nodeType != FL_NODE_CHANNEL || directory == nullptr)
            return false;
        CFLXmlNode* parent = nullptr;
        CFLXmlNode* node = nullptr;
        const std::string key = std::to_string(channel->channelId);
        if (directory->FindNodeWithParent(key.c_str(), FL_NODE_CHANNEL, &parent, &node) != 1)
            return false;
        auto* device = dynamic_cast<CFLDevice*>(parent);
        return device && directory->GetDeviceState(FieldText(device->deviceId).c_str()) == 0;
    };
    HTREEITEM hit = m_search.FindNext(text, SearchIndex(), offlineChannel);
    if (!hit) {
        notFound();
        return;
    }
    m_tree.Select(hit, TVGN_CARET);
    m_tree.Select(hit, TVGN_FIRSTVISIBLE);
    m_search.AddRecent(text);
    RefillSearchBox();
    SetSearchText(text);
}

void CDeviceTreeDlg::OnSearchButton()
{
    RunSearch();
}

void CDeviceTreeDlg::OnSearchDropDown()
{
    WidenDropDown(&m_cbxSearch);
}
