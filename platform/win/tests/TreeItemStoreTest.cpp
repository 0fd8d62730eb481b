/*
 * Checks the item store behind the tree with no window involved. Items go in by parent, place and
 * text; the tests then look at handles, the list of visible rows, sibling links and the count. An
 * item pointer serves until the item is removed, while a handle may still be looked up afterwards
 * and then finds nothing.
 */
#include "platform/win/detail/TreeItemStore.h"

#include "platform/win/CommCtrl.h"

#include <gtest/gtest.h>

#include <vector>

using kavo::win::CTreeItemStore;
using kavo::win::TreeItem;
using Place = CTreeItemStore::Place;

namespace {

// Lists the visible rows from top to bottom, so one comparison covers both their order and which
// items are hidden.
std::vector<std::wstring> Texts(CTreeItemStore& store)
{
    std::vector<std::wstring> out;
    for (TreeItem* t : store.VisibleRows())
        out.push_back(t->text);
    return out;
}

} // namespace

TEST(TreeItemStore, HandlesSurviveRefillOfSiblings)
{
    CTreeItemStore store;
    TreeItem* dept = store.Insert(nullptr, Place::Last, nullptr, L"Dept");
    TreeItem* a = store.Insert(dept, Place::Last, nullptr, L"A");
    TreeItem* b = store.Insert(dept, Place::Last, nullptr, L"B");
    TreeItem* keep = store.Insert(nullptr, Place::Last, nullptr, L"Keep");
    // Both handles are copied before anything is removed, since a must not be read once its item
    // is gone.
    const auto keepHandle = keep->handle;
    const auto aHandle = a->handle;

    store.Remove(a, nullptr);
    store.Remove(b, nullptr);
    TreeItem* a2 = store.Insert(dept, Place::Last, nullptr, L"A");
    store.Insert(dept, Place::First, nullptr, L"Z");

    EXPECT_EQ(store.Find(keepHandle), keep);
    EXPECT_EQ(store.Find(aHandle), nullptr) << "a deleted item's handle never resolves again";
    EXPECT_NE(a2->handle, aHandle);
    // Dept, Keep, the new A and Z.
    EXPECT_EQ(store.Count(), 4u);
}

TEST(TreeItemStore, InsertPlacesAndVisibleRowsFollowExpansion)
{
    CTreeItemStore store;
    TreeItem* root = store.Insert(nullptr, Place::Last, nullptr, L"root");
    TreeItem* m = store.Insert(root, Place::Sorted, nullptr, L"m");
    store.Insert(root, Place::Sorted, nullptr, L"B");
    store.Insert(root, Place::Sorted, nullptr, L"z");
    // The sorted children stand as B, m, z at this point; this one goes directly behind m, and the
    // next goes ahead of them all.
    store.Insert(root, Place::After, m, L"after-m");
    store.Insert(root, Place::First, nullptr, L"first");

    EXPECT_EQ(Texts(store), (std::vector<std::wstring>{L"root"}));
    store.SetExpanded(root, true);
    EXPECT_EQ(Texts(store), (std::vector<std::wstring>{L"root", L"first", L"B", L"m", L"after-m", L"z"}));
    // Rows count from 0 and include the root: root 0, first 1, B 2, m 3.
    EXPECT_EQ(store.RowOf(m), 3);
    store.SetExpanded(root, false);
    // An item under a collapsed parent has no row.
    EXPECT_EQ(store.RowOf(m), -1);
    // Collapsing does not clear this bit; it records that the item was open at some time.
    EXPECT_TRUE(root->state & TVIS_EXPANDEDONCE);
    // The null parent asks for the top level, but m is a child of root, so the insert is refused.
    EXPECT_EQ(store.Insert(nullptr, Place::After, m, L"x"), nullptr) << "after an item of another parent";
}

TEST(TreeItemStore, RemoveTakesTheSubtreeChildrenFirst)
{
    CTreeItemStore store;
    TreeItem* root = store.Insert(nullptr, Place::Last, nullptr, L"root");
    TreeItem* child = store.Insert(root, Place::Last, nullptr, L"child");
    store.Insert(child, Place::Last, nullptr, L"grandchild");
    TreeItem* other = store.Insert(nullptr, Place::Last, nullptr, L"other");

    std::vector<std::wstring> removed;
    // The callback still gets a readable item, and a parent is reported after its descendants.
    store.Remove(root, [&](TreeItem& t) { removed.push_back(t.text); });
    EXPECT_EQ(removed, (std::vector<std::wstring>{L"grandchild", L"child", L"root"}));
    EXPECT_EQ(store.FirstRoot(), other);
    // The new first root must not keep a link to the removed one.
    EXPECT_EQ(other->prev, nullptr);
    EXPECT_EQ(store.Count(), 1u);
}

TEST(TreeItemStore, DeepChainRemovesWithoutRecursion)
{
    CTreeItemStore store;
    TreeItem* parent = nullptr;
    TreeItem* top = nullptr;
    // Each item becomes the parent of the next, giving a chain 200000 levels deep. Removal with
    // one call per level could exhaust the stack.
    for (int i = 0; i < 200000; ++i) {
        parent = store.Insert(parent, Place::Last, nullptr, L"n");
        if (!top)
            top = parent;
    }
    // A null callback is accepted when nobody needs to hear about the removed items.
    store.Remove(top, nullptr);
    EXPECT_EQ(store.Count(), 0u);
}
