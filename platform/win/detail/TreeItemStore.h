#pragma once

// The items of a tree control, apart from any window: stable handles, the
// sibling chains, expansion and the list of visible rows. Handles are drawn
// from one process-wide counter and never reused, so a handle kept by the
// system stays valid (or plainly invalid) whatever happens to other items.

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <vector>

namespace kavo::win {

struct TreeItem
{
    std::uint32_t handle = 0;
    TreeItem* parent = nullptr;
    TreeItem* firstChild = nullptr;
    TreeItem* lastChild = nullptr;
    TreeItem* prev = nullptr;
    TreeItem* next = nullptr;
    std::wstring text;
    int image = 0;
    int selectedImage = 0;
    UINT state = 0;
    int childrenFlag = 0; // cChildren as given; the item shows a button when > 0 or it has children
    LPARAM param = 0;
    int level = 0;
};

class CTreeItemStore
{
public:
    CTreeItemStore() = default;
    ~CTreeItemStore();
    CTreeItemStore(const CTreeItemStore&) = delete;
    CTreeItemStore& operator=(const CTreeItemStore&) = delete;

    // Where a new item goes among its parent's children.
    enum class Place { First, Last, Sorted, After };

    // Inserts an item; parent null is the root level. Returns null when
    // `after` is not a child of `parent`.
    TreeItem* Insert(TreeItem* parent, Place place, TreeItem* after, std::wstring text);
    // Removes an item with its whole subtree; `onRemove` sees every removed
    // item, children before their parent.
    void Remove(TreeItem* item, const std::function<void(TreeItem&)>& onRemove);
    void Clear(const std::function<void(TreeItem&)>& onRemove);

    TreeItem* Find(std::uint32_t handle) const;
    TreeItem* FirstRoot() const { return m_firstRoot; }
    std::size_t Count() const { return m_items.size(); }

    // Expanded state as the visible rows see it.
    void SetExpanded(TreeItem* item, bool expanded);
    static bool IsExpanded(const TreeItem* item);
    static bool HasButton(const TreeItem* item);
    // True when every ancestor of the item is expanded.
    static bool IsReachable(const TreeItem* item);

    // Rows shown when the tree is scrolled to the top, in display order.
    const std::vector<TreeItem*>& VisibleRows();
    // Row of an item in VisibleRows, -1 when hidden under a collapsed parent.
    int RowOf(TreeItem* item);
    // The next item in display order, also into collapsed branches.
    static TreeItem* NextInOrder(const TreeItem* item);

    // Sorts the children of a parent (null: the root level) with a strict
    // ordering "a before b"; the order of equal items is kept.
    void SortChildren(TreeItem* parent, const std::function<bool(const TreeItem&, const TreeItem&)>& before);

    void MarkLayoutDirty() { m_rowsDirty = true; }

private:
    void Link(TreeItem* parent, TreeItem* item, TreeItem* after);
    void Unlink(TreeItem* item);
    TreeItem*& FirstOf(TreeItem* parent) { return parent ? parent->firstChild : m_firstRoot; }
    TreeItem*& LastOf(TreeItem* parent) { return parent ? parent->lastChild : m_lastRoot; }

    // Items and their handle entries come from blocks of the store's own: a
    // large tree holds one of each per item, and taking them one by one from
    // the heap cost more than the rest of an insert.
    std::pmr::unsynchronized_pool_resource m_pool;
    std::pmr::unordered_map<std::uint32_t, TreeItem*> m_items{&m_pool};
    TreeItem* m_firstRoot = nullptr;
    TreeItem* m_lastRoot = nullptr;
    std::vector<TreeItem*> m_rows;
    std::unordered_map<const TreeItem*, int> m_rowIndex;
    bool m_rowsDirty = true;
    bool m_rowIndexDirty = true;
};

} // namespace kavo::win
