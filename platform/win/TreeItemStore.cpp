/*
 * Keeps tree items as linked siblings under their parents and works out which of them are on show
 * and in which row. Items live in a pool and are found from outside by number through m_items.
 * Inserting, removing, expanding and sorting change links or state and mark the flat row list
 * stale. VisibleRows rebuilds that list when next asked, and RowOf then renews its item-to-row
 * index. A null parent stands for the root level.
 */
#include "platform/win/detail/TreeItemStore.h"

#include "platform/win/CommCtrl.h"

#include <algorithm>
#include <atomic>
#include <cwctype>

namespace kavo::win {

namespace {

// Handles never reach the values reserved for TVI_ROOT .. TVI_SORT.
std::uint32_t NextHandle()
{
    // One counter serves every store. The highest number given out is 0xFFFEFFFF; the step after
    // it starts over at 1, so 0 is never a handle.
    static std::atomic<std::uint32_t> counter{0};
    for (;;) {
        std::uint32_t h = ++counter;
        if (h != 0 && h < 0xFFFF0000u)
            return h;
        counter = 0;
    }
}

int CompareNoCase(const std::wstring& a, const std::wstring& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = std::towlower(static_cast<wint_t>(a[i]));
        const auto cb = std::towlower(static_cast<wint_t>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // When one text is the start of the other, the shorter sorts first: "ab" comes before "ABC".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

CTreeItemStore::~CTreeItemStore()
{
    std::pmr::polymorphic_allocator<TreeItem> items(&m_pool);
    for (auto& [handle, item] : m_items)
        items.delete_object(item);
}

TreeItem* CTreeItemStore::Insert(TreeItem* parent, Place place, TreeItem* after, std::wstring text)
{
    TreeItem* prevSibling = nullptr;
    switch (place) {
    case Place::First:
        break;
    case Place::Last:
        prevSibling = LastOf(parent);
        break;
    case Place::After:
        if (!after || after->parent != parent)
            return nullptr;
        prevSibling = after;
        break;
    case Place::Sorted:
        // After the last sibling that sorts before or equal to the new text.
        for (TreeItem* s = FirstOf(parent); s; s = s->next) {
            // With siblings "a" and "C", the text "b" stops at "C" and goes in after "a". This
            // relies on the siblings being in order already.
            if (CompareNoCase(s->text, text) > 0)
                break;
            prevSibling = s;
        }
        break;
    }
    TreeItem* item = std::pmr::polymorphic_allocator<TreeItem>(&m_pool).new_object<TreeItem>();
    item->handle = NextHandle();
    item->text = std::move(text);
    item->level = parent ? parent->level + 1 : 0;
    m_items.emplace(item->handle, item);
    Link(parent, item, prevSibling);
    // An item under a collapsed ancestor has no row, so the cached list stays valid.
    if (IsReachable(item))
        m_rowsDirty = true;
    return item;
}

void CTreeItemStore::Link(TreeItem* parent, TreeItem* item, TreeItem* after)
{
    item->parent = parent;
    item->prev = after;
    TreeItem*& first = FirstOf(parent);
    TreeItem*& last = LastOf(parent);
    // The follower must be read before first or after->next is overwritten below.
    item->next = after ? after->next : first;
    if (item->next)
        item->next->prev = item;
    else
        last = item;
    if (after)
        after->next = item;
    else
        first = item;
}

void CTreeItemStore::Unlink(TreeItem* item)
{
    TreeItem*& first = FirstOf(item->parent);
    TreeItem*& last = LastOf(item->parent);
    if (item->prev)
        item->prev->next = item->next;
    else
        first = item->next;
    if (item->next)
        item->next->prev = item->prev;
    else
        last = item->prev;
    item->prev = item->next = nullptr;
}

void CTreeItemStore::Remove(TreeItem* item, const std::function<void(TreeItem&)>& onRemove)
{
    if (!item)
        return;
    const bool wasShown = IsReachable(item);
    // Children first, without recursion: a deep chain must not exhaust the stack.
    std::vector<TreeItem*> order;
    // The stack lists a parent before its children, and the reversed walk below frees descendants
    // first. For A with children B and C the order is A, C, B, so removal runs B, C, A and
    // onRemove still sees a live parent.
    std::vector<TreeItem*> stack{item};
    while (!stack.empty()) {
        TreeItem* t = stack.back();
        stack.pop_back();
        order.push_back(t);
        for (TreeItem* c = t->firstChild; c; c = c->next)
            stack.push_back(c);
    }
    Unlink(item);
    std::pmr::polymorphic_allocator<TreeItem> items(&m_pool);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (onRemove)
            onRemove(**it);
        m_items.erase((*it)->handle);
        items.delete_object(*it);
    }
    if (wasShown)
        m_rowsDirty = true;
    m_rowIndexDirty = true;
}

void CTreeItemStore::Clear(const std::function<void(TreeItem&)>& onRemove)
{
    while (m_firstRoot)
        Remove(m_firstRoot, onRemove);
    // The cached rows still point at freed items, so they are dropped at once.
    m_rows.clear();
    m_rowsDirty = true;
}

TreeItem* CTreeItemStore::Find(std::uint32_t handle) const
{
    auto it = m_items.find(handle);
    return it == m_items.end() ? nullptr : it->second;
}

void CTreeItemStore::SetExpanded(TreeItem* item, bool expanded)
{
    if (!item || IsExpanded(item) == expanded)
        return;
    // TVIS_EXPANDEDONCE survives a later collapse.
    if (expanded)
        item->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else
        item->state &= ~TVIS_EXPANDED;
    if (IsReachable(item))
        m_rowsDirty = true;
}

bool CTreeItemStore::IsExpanded(const TreeItem* item)
{
    return item && (item->state & TVIS_EXPANDED) != 0;
}

// A positive childrenFlag gives a button to an item without children, so they can be added when it
// is opened.
bool CTreeItemStore::HasButton(const TreeItem* item)
{
    return item && (item->firstChild || item->childrenFlag > 0);
}

// Looks at the ancestors alone: a root is reachable, and the item's own expansion does not matter.
bool CTreeItemStore::IsReachable(const TreeItem* item)
{
    for (const TreeItem* p = item ? item->parent : nullptr; p; p = p->parent)
        if (!IsExpanded(p))
            return false;
    return true;
}

const std::vector<TreeItem*>& CTreeItemStore::VisibleRows()
{
    if (!m_rowsDirty)
        return m_rows;
    m_rows.clear();
    std::vector<TreeItem*> stack;
    // Pushed last to first, so they pop in display order. With A open over B and C, followed by
    // root D, the rows come out as A, B, C, D.
    for (TreeItem* r = m_lastRoot; r; r = r->prev)
        stack.push_back(r);
    while (!stack.empty()) {
        TreeItem* t = stack.back();
        stack.pop_back();
        m_rows.push_back(t);
        if (IsExpanded(t))
            for (TreeItem* c = t->lastChild; c; c = c->prev)
                stack.push_back(c);
    }
    m_rowsDirty = false;
    m_rowIndexDirty = true;
    return m_rows;
}

int CTreeItemStore::RowOf(TreeItem* item)
{
    // Must come first: a rebuild of the rows also marks the index stale.
    VisibleRows();
    if (m_rowIndexDirty) {
        m_rowIndex.clear();
        m_rowIndex.reserve(m_rows.size());
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            m_rowIndex.emplace(m_rows[i], static_cast<int>(i));
        m_rowIndexDirty = false;
    }
    auto it = m_rowIndex.find(item);
    return it == m_rowIndex.end() ? -1 : it->second;
}

TreeItem* CTreeItemStore::NextInOrder(const TreeItem* item)
{
    if (!item)
        return nullptr;
    if (item->firstChild)
        return item->firstChild;
    // With no child, climb until some ancestor-or-self has a next sibling. Expansion is ignored,
    // so hidden items are visited too.
    for (const TreeItem* t = item; t; t = t->parent)
        if (t->next)
            return t->next;
    return nullptr;
}

void CTreeItemStore::SortChildren(TreeItem* parent,
                                  const std::function<bool(const TreeItem&, const TreeItem&)>& before)
{
    std::vector<TreeItem*> kids;
    for (TreeItem* c = FirstOf(parent); c; c = c->next)
        kids.push_back(c);
    std::stable_sort(kids.begin(), kids.end(), [&](TreeItem* a, TreeItem* b) { return before(*a, *b); });
    // With both ends empty, Link appends the sorted children one by one.
    FirstOf(parent) = nullptr;
    LastOf(parent) = nullptr;
    TreeItem* prev = nullptr;
    for (TreeItem* k : kids) {
        k->next = nullptr;
        Link(parent, k, prev);
        prev = k;
    }
    m_rowsDirty = true;
}

} // namespace kavo::win
