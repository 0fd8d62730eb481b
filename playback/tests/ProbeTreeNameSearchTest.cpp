/*
 * Checks the name search that steps through tree items and remembers the texts that found
 * something. Each test starts with three indexed names, then calls FindNext as repeated presses of
 * a search button would; index order decides which hit comes first. The search object carries its
 * position and history from one call to the next.
 */
#include "playback/TreeNameSearch.h"

#include <gtest/gtest.h>

#include <string>

// The tree name search: hits in index order ignoring case, the history of ten.

namespace {

HTREEITEM Item(std::uint32_t n) { return HTREEITEM::FromValue(n); }

std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text[i]));
    return out;
}

class ProbeTreeNameSearch : public testing::Test
{
protected:
    void SetUp() override
    {
        // Two names share a beginning in different case, for searches with several hits; the third
        // gives a single hit.
        search.IndexItem(Item(1), L"Cam1");
        search.IndexItem(Item(2), L"CAM2");
        search.IndexItem(Item(3), L"Door");
    }
    CTreeNameSearch search;
};

TEST_F(ProbeTreeNameSearch, IndexRecordsCarryKindTwo)
{
    ASSERT_EQ(search.Index().size(), 3u);
    for (const tagPbSearchItem& record : search.Index())
        EXPECT_EQ(record.kind, 2);
    EXPECT_EQ(Narrow(search.Index()[1].name), "CAM2");
}

// With one match, the next press wraps round to the same item, and a change of case makes no
// difference.
TEST_F(ProbeTreeNameSearch, SingleHitIsSelectedAgainOnEveryPress)
{
    EXPECT_EQ(search.FindNext(L"door"), Item(3));
    EXPECT_EQ(search.FindNext(L"door"), Item(3));
    EXPECT_EQ(search.FindNext(L"DOOR"), Item(3));
}

TEST_F(ProbeTreeNameSearch, EmptyTextAndNoHitFindNothingAndStayOutOfTheHistory)
{
    EXPECT_EQ(search.FindNext(L""), HTREEITEM());
    EXPECT_EQ(search.FindNext(L"gate"), HTREEITEM());
    EXPECT_TRUE(search.History().empty());
}

TEST_F(ProbeTreeNameSearch, HistoryKeepsTenExactTextsOldestFirst)
{
    for (int i = 1; i <= 11; ++i)
    {
        search.IndexItem(Item(100 + i), CString((L"Name" + std::to_wstring(i)).c_str()));
        // Each search has to succeed, since a text without a hit would not enter the history and
        // the count would fall short.
        ASSERT_NE(search.FindNext(CString((L"Name" + std::to_wstring(i)).c_str())), HTREEITEM());
    }
    ASSERT_EQ(search.History().size(), 10u);
    EXPECT_EQ(Narrow(search.History().front()), "Name2") << "the eleventh text removes the oldest";
    EXPECT_EQ(Narrow(search.History().back()), "Name11");

    search.FindNext(L"Name5");
    EXPECT_EQ(search.History().size(), 10u) << "a text already there is not added again";
    // This finds the item Name5 but counts as a new text, so it is appended and pushes out Name2,
    // leaving Name3 as the oldest.
    search.FindNext(L"NAME5");
    EXPECT_EQ(Narrow(search.History().back()), "NAME5") << "the history compares with case";
    EXPECT_EQ(Narrow(search.History().front()), "Name3");
}

TEST_F(ProbeTreeNameSearch, ReloadDropsTheOldHits)
{
    EXPECT_EQ(search.FindNext(L"cam"), Item(1));
    // Clearing must also forget the position reached for "cam"; otherwise the next press could
    // carry on from the old hits and miss item 7.
    search.ClearIndex();
    search.IndexItem(Item(7), L"Cam7");
    search.IndexItem(Item(8), L"Cam8");
    EXPECT_EQ(search.FindNext(L"cam"), Item(7)) << "the same text starts over after a reload";
    EXPECT_EQ(search.FindNext(L"cam"), Item(8));
}

} // namespace
