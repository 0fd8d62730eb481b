/*
 * Drives the history panel against a small made-up organisation under a set clock, and checks
 * return codes, the tree as lines of text and the document behind it. SetUp builds the
 * organisation and puts the clock at noon on 1 May 2024, because the clock decides which day
 * folder an entry goes into. The panel takes entries once LoadBoth has run, so a test that needs a
 * history file or a pending request prepares it before that call. In the expected rows two spaces
 * stand for one level, and the number in brackets is the item's image.
 */
#include "organisation/tests/FavoriteTestWorld.h"
#include "organisation/tests/RoutedEvents.h"

#include "platform/win/Time.h"

#include <cstdio>
#include <fstream>

namespace {

using Rows = std::vector<std::string>;

class UserHistoryDlgTest : public FavoriteFixture
{
protected:
    void SetUp() override
    {
        FavoriteFixture::SetUp();
        Build(FavoriteWorld);
        SetDay(2024, 5, 1);
    }

    void SetDay(int year, int month, int day)
    {
        // Noon keeps the set time well away from both ends of the day, so a small clock step stays
        // on the same date. CTime reads the fields as local time and counts seconds, hence the
        // factor 1000 for the millisecond clock.
        SYSTEMTIME noon{};
        noon.wYear = static_cast<WORD>(year);
        noon.wMonth = static_cast<WORD>(month);
        noon.wDay = static_cast<WORD>(day);
        noon.wHour = 12;
        kavo::CClock::SetNowMs(CTime(noon).GetTime() * 1000);
    }

    CTreeCtrl& Tree() { return m_history.GetTree(); }
    CFLChannel* Channel(const char* device, int number)
    {
        return Directory().FindChannel(Directory().FindDevice(device), number);
    }
};

TEST_F(UserHistoryDlgTest, RecordsOneEntryPerNamePerDayNewestDayFirst)
{
    // Before the load nothing is recorded and the answer is -1; the same call after LoadBoth gives
    // 0, so the early call left no entry behind.
    EXPECT_EQ(m_history.RecordNode(Channel("D1", 0)), -1);
    LoadBoth();
    EXPECT_EQ(m_history.RecordNode(Channel("D1", 0)), 0);
    EXPECT_EQ(m_history.RecordNode(Directory().FindDevice("C1")), 0);
    EXPECT_EQ(m_history.RecordNode(Channel("D1", 0)), -1);
    EXPECT_EQ(m_history.RecordNode(Directory().FindDepartment(2)), 0);
    EXPECT_EQ(m_history.AddTaskHistory(L"Patrol", 7, 12), 0);
    // The name alone decides: a second Patrol on the same day gives -1 although its numbers
    // differ, and its row below keeps image 7 from the first call.
    EXPECT_EQ(m_history.AddTaskHistory(L"Patrol", 8, 3), -1);
    EXPECT_EQ(m_history.RecordNode(nullptr), -1);
    SetDay(2024, 5, 2);
    EXPECT_EQ(m_history.RecordNode(Channel("D1", 1)), 0);
    EXPECT_EQ(Lines(Tree()), (Rows{"History [1]", "  2024-05-02 [0]", "    Gate 2 [5]", "  2024-05-01 [0]",
                                    "    Gate 1 [5]", "    Lobby [4]", "    Yard [2]", "    Patrol [7]"}));
    // A department is stored under its number as text, so department 2 gets the id "2".
    const XMLFavorite* yard = AsEntry(AsFolder(m_history.GetDocument().FindByName("2024-05-01"))->FindByName("Yard"));
    EXPECT_STREQ(yard->id, "2");
    EXPECT_EQ(m_history.GetDocument().Nodes()[0]->name, std::string("2024-05-02"));

    // The file holds it all after the next write; a new run reads it back.
    kavo::CClock::Advance(CHistoryFileKeeper::kWriteIntervalMs);
    // The clock has just moved on by the write interval, so a write is due at this tick and the
    // second panel can read the result from disk.
    m_history.GetKeeper().Tick();
    CUserHistoryDlg again;
    ASSERT_TRUE(again.Create(CUserHistoryDlg::IDD, &m_parent));
    again.LoadHistory(L"10.0.0.1", L"admin");
    EXPECT_EQ(Lines(again.GetTree()), Lines(Tree()));
    again.DestroyWindow();
    // The second panel is gone; the slot is pointed at the fixture's own panel again, so lookups
    // through the table do not end at a destroyed window.
    m_context->SetWindow(SLOT_USER_HISTORY, &m_history);
}

// A name recorded again the same day updates its entry where it stands; the
// item keeps its text and image.
TEST_F(UserHistoryDlgTest, ANameRecordedAgainUpdatesItsEntryInPlace)
{
    LoadBoth();
    EXPECT_EQ(m_history.RecordNode(Directory().FindDevice("C1")), 0);
    EXPECT_EQ(m_history.RecordNode(Channel("D1", 0)), 0);
    // Channel 3 now bears the same name as device C1, which is already in today's folder. The
    // answer is -1, as for a repeat, yet the entry's id, type and channel number become those of
    // the channel.
    std::snprintf(Channel("D1", 3)->channelName, sizeof(CFLChannel::channelName), "%s", "Lobby");
    EXPECT_EQ(m_history.RecordNode(Channel("D1", 3)), -1);
    const XMLFavorite* lobby = AsEntry(AsFolder(m_history.GetDocument().FindByName("2024-05-01"))->FindByName("Lobby"));
    ASSERT_NE(lobby, nullptr);
    EXPECT_STREQ(lobby->id, "D1");
    EXPECT_EQ(lobby->favtype, FAV_CHANNEL);
    EXPECT_EQ(lobby->chlnum, 3);
    EXPECT_EQ(Lines(Tree()), (Rows{"History [1]", "  2024-05-01 [0]", "    Lobby [4]", "    Gate 1 [5]"}));
}

// Today's folder is known by its text wherever it stands among the top level.
TEST_F(UserHistoryDlgTest, TodaysFolderIsFoundWhereverItStands)
{
    std::filesystem::create_directories(m_folder / "History");
    // The file has to exist before LoadBoth. Its name is made of the address and the user name,
    // the same two values LoadHistory takes.
    std::ofstream(m_folder / "History" / "10.0.0.1_admin.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<history>\n"
           "<favorite name=\"Loose\" xmltype=\"2\" favtype=\"3\" id=\"D1\" chlnum=\"0\" />\n"
           "<favorite name=\"2024-04-30\" xmltype=\"1\" />\n"
           "<favorite name=\"2024-05-01\" xmltype=\"1\" />\n</history>\n";
    LoadBoth();
    EXPECT_EQ(m_history.RecordNode(Directory().FindDevice("D2")), 0);
    EXPECT_EQ(Lines(Tree()), (Rows{"History [1]", "  Loose [3]", "  2024-04-30 [0]", "  2024-05-01 [0]",
                                    "    Yard DVR [3]"}));
    // Still three top-level nodes: the entry went into the existing folder, which was neither
    // doubled nor moved to the front.
    EXPECT_EQ(m_history.GetDocument().Nodes().size(), 3U);
}

TEST_F(UserHistoryDlgTest, DeletesClearsAndFollowsDeviceState)
{
    LoadBoth();
    m_history.RecordNode(Channel("D1", 0));
    m_history.RecordNode(Directory().FindDevice("D2"));
    m_history.RecordNode(Directory().FindDepartment(1));
    m_module.deviceStates["D1"] = 0;
    m_history.OnDeviceStateChanged("D1");
    EXPECT_EQ(Lines(Tree()), (Rows{"History [1]", "  2024-05-01 [0]", "    Gate 1 [11]", "    Yard DVR [3]",
                                    "    HQ [2]"}));
    m_module.deviceStates["D2"] = 0;
    // A null id refreshes the rows of every device: D2 changed its state above without an event,
    // and its image goes from 3 to 9 here.
    m_history.OnDeviceStateChanged(nullptr);
    EXPECT_EQ(Lines(Tree())[3], "    Yard DVR [9]");

    Tree().SelectItem(FindItem(Tree(), L"Gate 1"));
    m_history.OnDelete();
    Tree().SelectItem(m_history.GetRootItem());
    // Deleting with the root selected changes nothing: five rows less Gate 1 leave four, both
    // before and after this call.
    m_history.OnDelete();
    EXPECT_EQ(Lines(Tree()).size(), 4U);
    m_history.OnClearAll();
    EXPECT_EQ(Lines(Tree()), (Rows{"History [1]"}));
    EXPECT_TRUE(m_history.GetDocument().Nodes().empty());
    // Clearing took today's folder away too, so the next entry has to create a new one rather than
    // use a remembered item.
    m_history.AddTaskHistory(L"Night", 8, 4);
    EXPECT_EQ(Lines(Tree()), (Rows{"History [1]", "  2024-05-01 [0]", "    Night [8]"}));
}

TEST_F(UserHistoryDlgTest, ReopensWhatTheLiveViewAskedForBeforeTheLoad)
{
    // The request is set before the load, when there is no history to reopen from. Loading carries
    // it out once and drops the flag.
    m_history.m_bReopenPending = true;
    LoadBoth();
    EXPECT_TRUE(m_history.m_bLoaded);
    EXPECT_FALSE(m_history.m_bReopenPending);
    EXPECT_EQ(m_view.reopens, 1);
}

// The device-state event reaches both panels through the routing table:
// one device by its id, or every device.
TEST_F(UserHistoryDlgTest, DeviceStateEventsReachTheHistoryAndTheFavourites)
{
    CRoutedEvents events(*m_context, [] { return 0; });
    LoadBoth();
    m_history.RecordNode(Channel("D1", 0));
    m_history.RecordNode(Directory().FindDevice("D2"));
    m_favorites.GetDocument().AddFavorite("yard", 2, "D2", FAV_DEVICE, 0);
    ReloadFavorites();
    // Both states change before the first event, so an event for D1 that refreshed too much would
    // show up in the rows of D2.
    m_module.deviceStates["D1"] = 0;
    m_module.deviceStates["D2"] = 0;

    events.Report(DORVAN_DEVICE_STATE, 1, 0, "D1");
    EXPECT_EQ(Lines(Tree()), (Rows{"History [1]", "  2024-05-01 [0]", "    Gate 1 [11]", "    Yard DVR [3]"}));
    EXPECT_EQ(Lines(m_favorites.GetTree())[1], "  yard [3]") << "another device's event leaves it";

    events.Report(DORVAN_DEVICE_STATE, 0, 0, "");
    EXPECT_EQ(Lines(Tree())[3], "    Yard DVR [9]");
    EXPECT_EQ(Lines(m_favorites.GetTree())[1], "  yard [6]");
}

} // namespace
