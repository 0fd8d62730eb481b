/*
 * Checks two finders over a hand-made list of entries, each a kind, a tree item and a text,
 * without a tree window. Both match a part of the text, go on from the last hit while the question
 * stays the same, and start over after the last one. CTreeSearch ignores case and takes a skip
 * test; CKindSearch respects case and takes a mask of kinds.
 */
#include "organisation/tree/TreeSearch.h"

#include <gtest/gtest.h>

namespace {

// No tree exists here, so a handle is just a number to compare.
HTREEITEM Item(uint32_t value)
{
    return HTREEITEM::FromValue(value);
}

// Kind k answers to mask bit 1 << (k - 1): kinds 1, 2 and 3 are asked for as 1, 2 and 4.
std::vector<tagSearchItem> Index()
{
    return {{2, Item(1), L"Gate"},   {2, Item(2), L"gate 1"}, {2, Item(3), L"Yard"},
            {2, Item(4), L"GATE 2"}, {1, Item(5), L"gate-id"}, {3, Item(6), L"10.0.0.1"}};
}

// The spelling changes between calls and the find still goes on: items 1 and 2, then 5 because the
// test rejects 4, then 1 again.
TEST(TreeSearch, IgnoresCaseWrapsAndSkips)
{
    CTreeSearch search;
    const auto index = Index();
    auto skipFour = [](const tagSearchItem& e) { return e.item == Item(4); };
    EXPECT_EQ(search.FindNext(L"GATE", index, skipFour), Item(1));
    EXPECT_EQ(search.FindNext(L"gate", index, skipFour), Item(2));
    EXPECT_EQ(search.FindNext(L"Gate", index, skipFour), Item(5));
    EXPECT_EQ(search.FindNext(L"gate", index, skipFour), Item(1));
    EXPECT_EQ(search.FindNext(L"yard", index, nullptr), Item(3));
    EXPECT_EQ(search.FindNext(L"yard", index, nullptr), Item(3));
    EXPECT_FALSE(search.FindNext(L"nothing", index, nullptr));
}

// Eleven texts, each added twice, leave ten: a repeat adds nothing, and text 0, the oldest, falls
// out.
TEST(TreeSearch, RecentListKeepsTenDistinctTexts)
{
    CTreeSearch search;
    for (int n = 0; n < 11; ++n) {
        CString text;
        text.Format(L"text %d", n);
        search.AddRecent(text);
        search.AddRecent(text);
    }
    ASSERT_EQ(search.Recent().size(), 10U);
    EXPECT_EQ(search.Recent().front(), CString(L"text 1"));
    EXPECT_EQ(search.Recent().back(), CString(L"text 10"));
}

TEST(KindSearch, MatchesCaseAndChosenKindsOnly)
{
    CKindSearch search;
    const auto index = Index();
    EXPECT_EQ(search.FindNext(L"GATE", 2, index), Item(4));
    EXPECT_EQ(search.FindNext(L"GATE", 2, index), Item(4));
    EXPECT_EQ(search.FindNext(L"gate", 2, index), Item(2));
    EXPECT_EQ(search.FindNext(L"gate", 2, index), Item(2));
    // Id and address only.
    EXPECT_EQ(search.FindNext(L"gate", 1 | 4, index), Item(5));
    EXPECT_EQ(search.FindNext(L"10.", 1 | 4, index), Item(6));
    EXPECT_EQ(search.FindNext(L"a", 2, index), Item(1));
    // With the same mask Yard, item 3, would be the next hit.
    EXPECT_EQ(search.FindNext(L"a", 2, index), Item(2));
    // Changing only the kinds starts again from the first hit.
    EXPECT_EQ(search.FindNext(L"a", 2 | 1, index), Item(1));
}

// Entries whose item is gone (a device the tree does not show) are no hits:
// the finds answer nothing, or the hits that have an item.
TEST(KindSearch, EntriesWithoutATreeItemAreNoHits)
{
    const std::vector<tagSearchItem> index = {{1, HTREEITEM(), L"D100"}, {3, HTREEITEM(), L"10.0.0.5"},
                                              {2, HTREEITEM(), L"Gate"}, {2, Item(7), L"Gate 7"}};
    CKindSearch search;
    EXPECT_FALSE(search.FindNext(L"0", 1 | 4, index));
    EXPECT_EQ(search.FindNext(L"Gate", 2, index), Item(7));
    EXPECT_EQ(search.FindNext(L"Gate", 2, index), Item(7));
    CTreeSearch panel;
    EXPECT_FALSE(panel.FindNext(L"10.0", index, nullptr));
    EXPECT_EQ(panel.FindNext(L"gate", index, nullptr), Item(7));
}

} // namespace
