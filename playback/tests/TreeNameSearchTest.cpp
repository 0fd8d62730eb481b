/*
 * Exercises the name search over tree items: texts are indexed with their item handles, and
 * repeated FindNext calls walk the matches in index order and start over after the last. The
 * handles are made-up numbers that are compared but not used as real tree items. Successful texts
 * also enter a bounded history, which the second test fills past its limit.
 */
#include "playback/TreeNameSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Item(0) is the null handle, which FindNext returns when nothing matches.
HTREEITEM Item(uintptr_t n)
{
    return HTREEITEM(n);
}

class TreeNameSearchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_search.IndexItem(Item(1), L"Cam1");
        m_search.IndexItem(Item(2), L"Door");
        m_search.IndexItem(Item(3), L"CAM2");
    }
    CTreeNameSearch m_search;
};

TEST_F(TreeNameSearchTest, PressesWalkTheHits)
{
    struct Case
    {
        const char* label;
        std::vector<const wchar_t*> texts;
        std::vector<uintptr_t> hits;   // 0: nothing found
    };
    const Case cases[] = {
        {"ignores case and cycles", {L"cam", L"cam", L"cam"}, {1, 3, 1}},
        {"other letter case keeps the position", {L"cam", L"CAM"}, {1, 3}},
        {"a single hit again each press", {L"door", L"door"}, {2, 2}},
        {"no match", {L"gate"}, {0}},
        {"empty text", {L""}, {0}},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps the index from SetUp but starts with no walk position and no
        // history, so no case sees the presses of another.
        CTreeNameSearch search = m_search;
        for (size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ(search.FindNext(c.texts[i]), Item(c.hits[i])) << c.label << " press " << i;
        if (c.hits.back() == 0) {
            EXPECT_TRUE(search.History().empty()) << c.label << ": a text that finds nothing is not kept";
        }
    }
    for (const tagPbSearchItem& record : m_search.Index())
        EXPECT_EQ(record.kind, 2) << "index records are of kind 2";
}

TEST_F(TreeNameSearchTest, TheEleventhTextPushesTheOldestOut)
{
    for (int i = 0; i < 11; ++i) {
        m_search.IndexItem(Item(100 + i), CString(L"n") + std::to_wstring(i).c_str());
        ASSERT_NE(m_search.FindNext(CString(L"n") + std::to_wstring(i).c_str()), Item(0));
    }
    // Searching the newest text again must not add a second n10. Eleven texts, n0 to n10, have
    // then left ten: n0 is gone and n1 is the oldest.
    m_search.FindNext(L"n10");
    ASSERT_EQ(m_search.History().size(), CTreeNameSearch::kHistorySize);
    EXPECT_EQ(std::wstring(m_search.History().front().GetString()), L"n1");
    EXPECT_EQ(std::wstring(m_search.History().back().GetString()), L"n10");

    m_search.IndexItem(Item(200), L"N5");
    m_search.FindNext(L"n5");
    EXPECT_EQ(std::wstring(m_search.History().front().GetString()), L"n1") << "a text already kept is not added";
    m_search.FindNext(L"N5");
    EXPECT_EQ(std::wstring(m_search.History().back().GetString()), L"N5") << "the history compares with case";
    EXPECT_EQ(std::wstring(m_search.History().front().GetString()), L"n2");
}

TEST_F(TreeNameSearchTest, AReloadDropsTheOldHits)
{
    EXPECT_EQ(m_search.FindNext(L"cam"), Item(1));
    m_search.ClearIndex();
    m_search.IndexItem(Item(7), L"cam7");
    // Item 7 shows that the walk restarted on the new index. Had the earlier hits been kept, this
    // second press would have returned Item 3.
    EXPECT_EQ(m_search.FindNext(L"cam"), Item(7));
}

} // namespace
