// The history panel: what each node type records, state images by level and
// kind, deletes, the reopening after load, file paths and the double click.

#include "core/context/SkinColors.h"
#include "organisation/favourites/FavoriteOpen.h"
#include "organisation/state/DevStateShowDlg.h"
#include "organisation/state/DeviceState.h"
#include "organisation/tests/FavoritePanelWorld.h"
#include "organisation/tests/RoutedEvents.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Sets the clock to noon on 2024-05-01 once the base world is up, so the folder for today has a
// known name and whole trees can be compared as text.
class HistoryPanel : public FavoritePanelWorld
{
protected:
    void SetUp() override
    {
        FavoritePanelWorld::SetUp();
        SYSTEMTIME noon{};
        noon.wYear = 2024;
        noon.wMonth = 5;
        noon.wDay = 1;
        noon.wHour = 12;
        // GetTime counts seconds and the clock takes milliseconds, hence the factor of 1000.
        kavo::CClock::SetNowMs(CTime(noon).GetTime() * 1000);
    }
    CTreeCtrl& HTree() { return m_history.GetTree(); }
};

TEST_F(HistoryPanel, RecordsByNodeType)
{
    // A server records nothing but today's folder is made.
    EXPECT_EQ(m_history.RecordNode(Directory().FindServer("S1")), 0);
    // Each row is a tree item, indented two spaces per level, with its image number in brackets: 1
    // for the root, 0 for a day folder.
    EXPECT_EQ(Lines(HTree()), (Rows{"History [1]", "  2024-05-01 [0]"}));
    EXPECT_EQ(m_history.RecordNode(Directory().FindDevice("L1")), 0);
    EXPECT_EQ(m_history.RecordNode(Directory().FindDevice("C1")), 0);
    EXPECT_EQ(m_history.RecordNode(Directory().FindDevice("D1")), 0);
    EXPECT_EQ(m_history.RecordNode(Directory().FindChannel(Directory().FindDevice("D2"), 1)), 0);
    // Here -1 means that no entry was added, not that nothing changed. The department is called
    // Lower like the entry of L1, so that entry is overwritten in the document with the type and
    // id of the department, while its tree row keeps the device image 3.
    EXPECT_EQ(m_history.RecordNode(Directory().FindDepartment(7)), -1) << "a department named as a recorded device";
    EXPECT_EQ(Lines(HTree()), (Rows{"History [1]", "  2024-05-01 [0]", "    Lower [3]", "    Lobby [4]", "    Gate [3]",
                                     "    Yard DVR 2 [5]"}));
    XMLDirectory* today = AsFolder(m_history.GetDocument().FindByName("2024-05-01"));
    // The tree shows only name and image, so the document is asked for the rest: a channel entry
    // keeps the id of its device and its own number apart.
    const XMLFavorite* channel = AsEntry(today->FindByName("Yard DVR 2"));
    ASSERT_NE(channel, nullptr);
    EXPECT_STREQ(channel->id, "D2");
    EXPECT_EQ(channel->chlnum, 1);
    EXPECT_EQ(AsEntry(today->FindByName("Lower"))->favtype, FAV_DEPARTMENT) << "updated in place";
    EXPECT_STREQ(AsEntry(today->FindByName("Lower"))->id, "7");
}

TEST_F(HistoryPanel, ANameTakenByAFolderInTheDayIsNotRecorded)
{
    // This first record makes today's folder, which the next line needs to find. D2 is used
    // because D1 is the device named Gate, and that name must still be free.
    m_history.RecordNode(Directory().FindDevice("D2"));
    AsFolder(m_history.GetDocument().FindByName("2024-05-01"))->AddFolder("Gate", 1);
    EXPECT_EQ(m_history.RecordNode(Directory().FindDevice("D1")), -1);
    // The name check holds for tasks as well as devices, and an empty name is refused in the same
    // way.
    EXPECT_EQ(m_history.AddTaskHistory(L"Gate", FAV_TASK, 3), -1);
    EXPECT_EQ(m_history.AddTaskHistory(L"", FAV_TASK, 3), -1);
    EXPECT_NE(AsFolder(AsFolder(m_history.GetDocument().FindByName("2024-05-01"))->FindByName("Gate")), nullptr);
    EXPECT_EQ(m_history.AddTaskHistory(L"Night", FAV_PLAN, 42), 0);
    const XMLFavorite* plan =
        AsEntry(AsFolder(m_history.GetDocument().FindByName("2024-05-01"))->FindByName("Night"));
    ASSERT_NE(plan, nullptr);
    // A plan has no device, so its number 42 is stored as text in the id field.
    EXPECT_STREQ(plan->id, "42");
    EXPECT_EQ(plan->favtype, FAV_PLAN);
    EXPECT_EQ(Lines(HTree()).back(), "    Night [8]");
}

// Only entries two levels below the root follow the device state, by kind: 3, 4, 5 and + 6 offline.
TEST_F(HistoryPanel, DeviceStateImagesByKindAndLevel)
{
    XMLHistoryFile& doc = m_history.GetDocument();
    // D9 begins offline and D1 online. The entry "top" sits directly under the root to show that
    // level alone keeps an entry from following its device.
    doc.AddFavorite("top", 2, "D9", FAV_DEVICE, 0);
    XMLDirectory* day = doc.AddFolder("2024-04-30", 1);
    day->AddFavorite("dev", 2, "D9", FAV_DEVICE, 0);
    day->AddFavorite("ipc", 2, "D9", FAV_IPC, 0);
    day->AddFavorite("chl", 2, "D9", FAV_CHANNEL, 1);
    day->AddFavorite("dept", 2, "D9", FAV_DEPARTMENT, 0);
    day->AddFavorite("task", 2, "D9", FAV_TASK, 0);
    day->AddFavorite("on", 2, "D1", FAV_CHANNEL, 1);
    // The entries were put straight into the document, so the keeper is told of the change and
    // flushed before the history is loaded again.
    m_history.GetKeeper().Changed();
    m_history.GetKeeper().Flush();
    m_history.LoadHistory(L"10.0.0.1", L"admin");
    EXPECT_EQ(Lines(HTree()), (Rows{"History [1]", "  top [3]", "  2024-04-30 [0]", "    dev [3]", "    ipc [4]",
                                     "    chl [5]", "    dept [2]", "    task [7]", "    on [5]"}))
        << "no state test while loading";
    // A null id refreshes the entries of all devices. For D9, 3, 4 and 5 become 9, 10 and 11; the
    // department and task entries have no offline image, and the entry of D1 stays at 5.
    m_history.OnDeviceStateChanged(nullptr);
    EXPECT_EQ(Lines(HTree()), (Rows{"History [1]", "  top [3]", "  2024-04-30 [0]", "    dev [9]", "    ipc [10]",
                                     "    chl [11]", "    dept [2]", "    task [7]", "    on [5]"}));
    m_module.deviceStates["D9"] = 1;
    // D9 is online by now, but a change reported for D1 must not refresh its rows, so the old
    // image 9 remains until D9 itself is reported.
    m_history.OnDeviceStateChanged("D1");
    EXPECT_EQ(Lines(HTree())[3], "    dev [9]") << "another id leaves it";
    m_history.OnDeviceStateChanged("D9");
    EXPECT_EQ(Lines(HTree())[3], "    dev [3]");
}

TEST_F(HistoryPanel, DeleteLeavesTheRootAndTopLevelEntries)
{
    XMLHistoryFile& doc = m_history.GetDocument();
    doc.AddFavorite("top", 2, "D1", FAV_DEVICE, 0);
    doc.AddFolder("2024-04-30", 1)->AddFavorite("e", 2, "D1", FAV_DEVICE, 0);
    m_history.GetKeeper().Changed();
    m_history.GetKeeper().Flush();
    m_history.LoadHistory(L"10.0.0.1", L"admin");
    const Rows before = Lines(HTree());
    // OnDelete works on the selected item, so each item that must survive is selected first. The
    // document is checked as well as the tree, since either could lose the entry alone.
    for (HTREEITEM item : {m_history.GetRootItem(), FindItem(HTree(), L"top")}) {
        HTree().SelectItem(item);
        m_history.OnDelete();
    }
    EXPECT_EQ(Lines(HTree()), before);
    EXPECT_NE(doc.FindByName("top"), nullptr);
    HTree().SelectItem(FindItem(HTree(), L"e"));
    m_history.OnDelete();
    // Deleting the last entry of a day leaves its empty folder in place.
    EXPECT_EQ(Lines(HTree()), (Rows{"History [1]", "  top [3]", "  2024-04-30 [0]"}));
}

TEST_F(HistoryPanel, ReopenAfterLoadOnlyWhenPending)
{
    for (bool pending : {false, true}) {
        m_view.reopens = 0;
        // Loading uses up the flag: a pending reopen is carried out once and the flag is false
        // afterwards, so a later load does not repeat it.
        m_history.m_bReopenPending = pending;
        m_history.LoadHistory(L"10.0.0.1", L"admin");
        EXPECT_EQ(m_view.reopens, pending ? 1 : 0) << pending;
        EXPECT_FALSE(m_history.m_bReopenPending);
        EXPECT_TRUE(m_history.m_bLoaded);
    }
}

// Day folders and the root are open after loading; today's item opens when it receives an entry.
TEST_F(HistoryPanel, DaysOpenAfterLoadAndWhenTheyReceive)
{
    // The folder gets an entry because a tree item without children cannot be shown as expanded.
    m_history.GetDocument().AddFolder("2024-04-30", 1)->AddFavorite("old", 2, "D1", FAV_DEVICE, 0);
    m_history.GetKeeper().Changed();
    m_history.GetKeeper().Flush();
    m_history.LoadHistory(L"10.0.0.1", L"admin");
    auto open = [&](HTREEITEM item) { return (HTree().GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
    EXPECT_TRUE(open(m_history.GetRootItem()));
    EXPECT_TRUE(open(FindItem(HTree(), L"2024-04-30")));
    m_history.RecordNode(Directory().FindDevice("D2"));
    const HTREEITEM today = FindItem(HTree(), L"2024-05-01");
    EXPECT_TRUE(open(today));
    // Collapsing before each further record makes sure the next check sees the item opened by that
    // record and not left open from the one before.
    HTree().Expand(today, TVE_COLLAPSE);
    m_history.AddTaskHistory(L"Patrol", FAV_TASK, 1);
    EXPECT_TRUE(open(today)) << "a task";
    HTree().Expand(today, TVE_COLLAPSE);
    m_history.RecordNode(Directory().FindDevice("C1"));
    EXPECT_TRUE(open(today)) << "a device";
}

// A top-level entry named with today's date is not today's folder: a new folder goes on top.
TEST_F(HistoryPanel, TodaysFolderMustBeAFolder)
{
    m_history.GetDocument().AddFavorite("2024-05-01", 2, "D1", FAV_DEVICE, 0);
    m_history.GetKeeper().Changed();
    m_history.GetKeeper().Flush();
    m_history.LoadHistory(L"10.0.0.1", L"admin");
    EXPECT_EQ(m_history.RecordNode(Directory().FindDevice("C1")), 0);
    EXPECT_EQ(Lines(HTree()), (Rows{"History [1]", "  2024-05-01 [0]", "    Lobby [4]", "  2024-05-01 [3]"}));
    // Two top-level nodes now carry the same name, so the new folder is taken by its position at
    // the front rather than by name.
    XMLDirectory* day = AsFolder(m_history.GetDocument().Nodes()[0]);
    ASSERT_NE(day, nullptr);
    EXPECT_NE(day->FindByName("Lobby"), nullptr);
}

// Both files lie in their folder of the program folder, named after the login.
TEST_F(HistoryPanel, FilePathsByPanelAndLogin)
{
    m_favorites.LoadFavorites(L"10.0.0.9", L"night");
    m_history.LoadHistory(L"10.0.0.9", L"night");
    EXPECT_EQ(std::filesystem::path(m_favorites.GetKeeper().GetPath().GetString()),
              m_folder / "Favorite" / "10.0.0.9_night.xml");
    EXPECT_EQ(std::filesystem::path(m_history.GetKeeper().GetPath().GetString()),
              m_folder / "History" / "10.0.0.9_night.xml");
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "Favorite"));
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "History"));
}

// The application object and the bottom bar as the history's double click reaches them.
class CHistoryTestApp : public CWinApp, public IDeviceTreeApp, public IFavoriteApp
{
public:
    // The answer to IsPlanLoaded; the test sets it before each double click, and LoadPlanFile
    // turns it true.
    bool loaded = false;
    int loads = 0;
    CString GetTreeLevel() const override { return L"0"; }
    bool HasUserRight(int) const override { return true; }
    bool IsPlanLoaded() const override { return loaded; }
    void LoadPlanFile() override
    {
        ++loads;
        loaded = true;
    }
};

class CHistoryTestBottomBar : public CWnd, public IBottomToolFavoriteTarget
{
public:
    std::vector<std::tuple<int, std::wstring, int>> starts;
    // The number of plan loads at the moment of the start, which proves the order: 1 means the
    // scheme was loaded before the start and not after it. It is -1 until something starts.
    int loadsAtStart = -1;
    // Must be set before the first start, which reads the load count through it.
    CHistoryTestApp* app = nullptr;
    void StartTaskOrPlan(int id, const CString& name, int plan) override
    {
        starts.emplace_back(id, std::wstring(name.GetString()), plan);
        loadsAtStart = app->loads;
    }
};

// A plan or task entry loads the plan scheme first when it is not loaded,
// then starts as a plan (1) or a task (0).
TEST_F(HistoryPanel, DoubleClickStartsTasksAndPlans)
{
    CHistoryTestApp app;
    // Constructing a CWinApp makes it the object AfxGetApp returns. Were another one returned, the
    // flags and counts set below would have no effect.
    ASSERT_EQ(AfxGetApp(), &app) << "the test's application object is the one asked";
    CHistoryTestBottomBar bottom;
    bottom.app = &app;
    ASSERT_TRUE(bottom.CreateEx(0, AfxRegisterWndClass(0), L"bottom", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    m_context->SetWindow(SLOT_BOTTOM_TOOL, &bottom);
    m_history.AddTaskHistory(L"Night", FAV_PLAN, 42);
    m_history.AddTaskHistory(L"Patrol", FAV_TASK, 12);
    m_parent.ShowWindow(SW_SHOW);
    m_history.ShowWindow(SW_SHOW);
    // An ASSERT inside the lambda leaves only the lambda, not the test; the check on the number of
    // starts after the call then stops the test.
    auto doubleClick = [&](const wchar_t* text) {
        const HTREEITEM item = FindItem(HTree(), text);
        ASSERT_TRUE(item);
        // GetItemRect fails for an item that is scrolled out of view, so the item is brought into
        // view before its label is measured.
        HTree().EnsureVisible(item);
        CRect label;
        ASSERT_TRUE(HTree().GetItemRect(item, &label, TRUE));
        kavo::test::DoubleClick(HTree().GetSafeHwnd(), POINT{label.CenterPoint().x, label.CenterPoint().y});
        kavo::test::PumpEvents();
    };
    struct Case
    {
        const wchar_t* item;
        bool loadedBefore;
        std::tuple<int, std::wstring, int> start;
        int loadsAtStart;
    };
    // Night is plan 42 and Patrol is task 12. With the scheme not loaded, the double click raises
    // loads from 0 to 1 and then starts; with it loaded, the start comes with loads still at 0.
    const Case cases[] = {{L"Night", false, {42, L"Night", 1}, 1},
                          {L"Night", true, {42, L"Night", 1}, 0},
                          {L"Patrol", false, {12, L"Patrol", 0}, 1},
                          {L"Patrol", true, {12, L"Patrol", 0}, 0}};
    for (const Case& c : cases) {
        app.loaded = c.loadedBefore;
        // The counts and starts begin afresh for each case, so one double click must account for
        // exactly one start.
        app.loads = 0;
        bottom.starts.clear();
        doubleClick(c.item);
        ASSERT_EQ(bottom.starts.size(), 1U) << kavo::ToNarrow(c.item);
        EXPECT_EQ(bottom.starts[0], c.start) << kavo::ToNarrow(c.item);
        EXPECT_EQ(bottom.loadsAtStart, c.loadsAtStart) << kavo::ToNarrow(c.item) << " loaded " << c.loadedBefore;
    }
    EXPECT_TRUE(Jobs().empty());
    // The bar is a local object, so its slot is emptied before the window goes and the context
    // keeps no pointer to it.
    m_context->SetWindow(SLOT_BOTTOM_TOOL, nullptr);
    bottom.DestroyWindow();
}

} // namespace
