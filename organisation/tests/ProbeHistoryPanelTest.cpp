// Blind probes of the history panel: day folders newest first, one entry per
// name and day, tasks and plans, deleting and clearing, device state images,
// the layout, the deferred reopening and starting tasks and plans again.

#include "organisation/tests/FavoriteTestWorld.h"
#include "platform/testing/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace {

const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
constexpr std::int64_t kMarch5 = 1709632800000;    // 2024-03-05 10:00 UTC
constexpr std::int64_t kMarch6 = 1709719200000;    // 2024-03-06 10:00 UTC

// Gives the child's place in the panel's client area as left,top,right,bottom: 11,500,78,520 is a
// button 67 wide and 20 high. GetWindowRect answers in screen coordinates, so without
// ScreenToClient the text would change with the panel's own place. A missing child gives a text
// that matches no place, not a crash.
std::string PlaceText(CWnd& panel, CWnd* child)
{
    if (!child)
        return "(none)";
    CRect r;
    child->GetWindowRect(&r);
    panel.ScreenToClient(&r);
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Looks through the direct children for the id. FromHandlePermanent returns just the objects
// attached to a window, not a temporary CWnd wrapper, so the cast sees the real class. Null means
// that no such child exists or that it is of another class.
CxSkinButton* SkinButton(CWnd& panel, int id)
{
    for (CWnd* child = panel.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        if (child->GetDlgCtrlID() == id)
            if (auto* button = dynamic_cast<CxSkinButton*>(CWnd::FromHandlePermanent(child->GetSafeHwnd())))
                return button;
    return nullptr;
}

class ProbeHistoryPanel : public FavoriteFixture
{
protected:
    void SetUp() override
    {
        FavoriteFixture::SetUp();
        Build(FavoriteWorld);
        // The day folders are named after this clock, so an entry recorded without a further
        // change lands in 2024-03-05.
        kavo::CClock::SetNowMs(kMarch5);
    }

    // Has to name the file that Load reads: History, the address, an underscore and the user.
    // WriteHistory must run before Load, as the file is read there.
    std::filesystem::path FilePath() const { return m_folder / "History" / "10.0.0.1_admin.xml"; }
    void WriteHistory(const std::string& body)
    {
        std::filesystem::create_directories(m_folder / "History");
        std::ofstream(FilePath(), std::ios::binary) << kHead << "<history>\n" << body << "</history>\n";
    }
    std::string ReadHistory() const
    {
        std::ifstream in(FilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Load() { m_history.LoadHistory(L"10.0.0.1", L"admin"); }
    std::vector<std::string> TreeLines() { return Lines(m_history.GetTree()); }
    std::vector<std::string> TopNames()
    {
        std::vector<std::string> names;
        for (XMLHistoryBase* node : m_history.GetDocument().Nodes())
            names.push_back(node->name);
        return names;
    }
    // number counts from 0, so ChannelOf("D1", 2) is the channel shown as Gate 3.
    CFLXmlNode* ChannelOf(const char* deviceId, int number)
    {
        return Directory().FindChannel(Directory().FindDevice(deviceId), number);
    }
    // Sends the command a click on the control gives, with its handle in lParam. SendMessage
    // returns after the handler has run, so a test can check at once. The control must exist.
    void Button(int id)
    {
        m_history.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                              HandleToLParam(m_history.GetDlgItem(id)->GetSafeHwnd()));
    }

    // Keeps the day names independent of the machine: 10:00 UTC on 5 March is already 6 March at
    // UTC+14.
    ScopedTimeZone m_utc{"UTC"};
};

} // namespace

TEST_F(ProbeHistoryPanel, EachDayGetsAFolderOnTop)
{
    WriteHistory("<favorite name=\"2024-03-04\" xmltype=\"1\">\n"
                 "  <favorite name=\"Gate\" xmltype=\"2\" favtype=\"3\" id=\"D1\" chlnum=\"0\" />\n"
                 "</favorite>\n");
    {
        // The test's own panel can be destroyed before the file is read, so the bytes below are
        // what is left on disk after a panel has gone.
        auto panel = std::make_unique<CUserHistoryDlg>();
        ASSERT_TRUE(panel->Create(CUserHistoryDlg::IDD, &m_parent));
        panel->LoadHistory(L"10.0.0.1", L"admin");
        EXPECT_EQ(panel->RecordNode(ChannelOf("D1", 2)), 0);
        // The next day starts here: the second record makes a folder of its own above the one of 5
        // March, and the folder from the file stays below both.
        kavo::CClock::SetNowMs(kMarch6);
        EXPECT_EQ(panel->RecordNode(Directory().FindDevice("C1")), 0);
        // The number in brackets is the item's image. For an entry of an online device it equals
        // the favtype: 5 for a channel, 4 for C1, 3 for D1.
        EXPECT_EQ(Lines(panel->GetTree()),
                  (std::vector<std::string>{"History [1]", "  2024-03-06 [0]", "    Lobby [4]", "  2024-03-05 [0]",
                                            "    Gate 3 [5]", "  2024-03-04 [0]", "    Gate [3]"}));
        panel->DestroyWindow();
    }
    // The other panel has been created and destroyed since set-up, so the slot is pointed back to
    // the fixture's panel before the teardown.
    m_context->SetWindow(SLOT_USER_HISTORY, &m_history);
    const std::string bytes = ReadHistory();
    const size_t six = bytes.find("name=\"2024-03-06\"");
    const size_t five = bytes.find("name=\"2024-03-05\"");
    const size_t four = bytes.find("name=\"2024-03-04\"");
    ASSERT_NE(six, std::string::npos) << bytes;
    EXPECT_LT(six, five);
    EXPECT_LT(five, four);
    EXPECT_NE(bytes.find("<favorite name=\"Gate 3\" xmltype=\"2\" favtype=\"5\" id=\"D1\" chlnum=\"2\" />"),
              std::string::npos)
        << bytes;
}

TEST_F(ProbeHistoryPanel, OneEntryPerNameAndDayKeptInPlace)
{
    Load();
    EXPECT_EQ(m_history.RecordNode(ChannelOf("D1", 0)), 0);
    EXPECT_EQ(m_history.RecordNode(Directory().FindDevice("C1")), 0);
    EXPECT_EQ(m_history.RecordNode(ChannelOf("D1", 0)), -1);
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"History [1]", "  2024-03-05 [0]", "    Gate 1 [5]",
                                                     "    Lobby [4]"}));

    // A channel bearing the camera's name updates that entry in place.
    std::snprintf(Directory().FindChannel(Directory().FindDevice("D1"), 3)->channelName, 32, "%s", "Lobby");
    // -1 again, yet the stored entry is rewritten: Lobby was camera C1 with favtype 4 and becomes
    // channel 3 of D1 with favtype 5.
    EXPECT_EQ(m_history.RecordNode(ChannelOf("D1", 3)), -1);
    XMLDirectory* today = AsFolder(m_history.GetDocument().FindByName("2024-03-05"));
    ASSERT_NE(today, nullptr);
    const XMLFavorite* lobby = AsEntry(today->FindByName("Lobby"));
    ASSERT_NE(lobby, nullptr);
    EXPECT_STREQ(lobby->id, "D1");
    EXPECT_EQ(lobby->favtype, 5);
    EXPECT_EQ(lobby->chlnum, 3);
    EXPECT_EQ(TreeLines().back(), "    Lobby [4]") << "the item is not changed";
}

TEST_F(ProbeHistoryPanel, DepartmentsTasksAndPlans)
{
    Load();
    EXPECT_EQ(m_history.RecordNode(Directory().FindDepartment(2)), 0);
    EXPECT_EQ(m_history.AddTaskHistory(L"Round", 7, 3), 0);
    // Differs from RecordNode on a known name: the entry is left as it was, so Round keeps favtype
    // 7 and id 3 below, not 8 and 4.
    EXPECT_EQ(m_history.AddTaskHistory(L"Round", 8, 4), -1) << "names are unique within the day";
    EXPECT_EQ(m_history.AddTaskHistory(L"Night", 8, 12), 0);
    EXPECT_EQ(m_history.AddTaskHistory(L"", 7, 1), -1);
    EXPECT_EQ(m_history.RecordNode(nullptr), -1);
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"History [1]", "  2024-03-05 [0]", "    Yard [2]",
                                                     "    Round [7]", "    Night [8]"}));
    XMLDirectory* today = AsFolder(m_history.GetDocument().FindByName("2024-03-05"));
    ASSERT_NE(today, nullptr);
    const XMLFavorite* yard = AsEntry(today->FindByName("Yard"));
    ASSERT_NE(yard, nullptr);
    EXPECT_STREQ(yard->id, "2");
    EXPECT_EQ(yard->favtype, 2);
    const XMLFavorite* round = AsEntry(today->FindByName("Round"));
    ASSERT_NE(round, nullptr);
    EXPECT_STREQ(round->id, "3");
    EXPECT_EQ(round->favtype, 7);
    EXPECT_EQ(round->chlnum, 0);
}

TEST_F(ProbeHistoryPanel, ADayFolderIsKnownByItsTextWhereverItStands)
{
    // Today's folder is already there, behind an entry and an older day. The record has to go into
    // it, with no second folder made and no change of order.
    WriteHistory("<favorite name=\"Loose\" xmltype=\"2\" favtype=\"3\" id=\"D1\" chlnum=\"0\" />\n"
                 "<favorite name=\"2024-03-01\" xmltype=\"1\" />\n"
                 "<favorite name=\"2024-03-05\" xmltype=\"1\" />\n");
    Load();
    EXPECT_EQ(m_history.RecordNode(Directory().FindDevice("D2")), 0);
    EXPECT_EQ(TopNames(), (std::vector<std::string>{"Loose", "2024-03-01", "2024-03-05"}));
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"History [1]", "  Loose [3]", "  2024-03-01 [0]",
                                                     "  2024-03-05 [0]", "    Yard DVR [3]"}));
}

TEST_F(ProbeHistoryPanel, ClearAllAndDelete)
{
    WriteHistory("<favorite name=\"Loose\" xmltype=\"2\" favtype=\"3\" id=\"D1\" chlnum=\"0\" />\n"
                 "<favorite name=\"2024-03-01\" xmltype=\"1\">\n"
                 "  <favorite name=\"Gate\" xmltype=\"2\" favtype=\"3\" id=\"D1\" chlnum=\"0\" />\n"
                 "  <favorite name=\"Lobby\" xmltype=\"2\" favtype=\"4\" id=\"C1\" chlnum=\"0\" />\n"
                 "</favorite>\n"
                 "<favorite name=\"2024-03-02\" xmltype=\"1\">\n"
                 "  <favorite name=\"Gate\" xmltype=\"2\" favtype=\"3\" id=\"D1\" chlnum=\"0\" />\n"
                 "</favorite>\n");
    Load();
    CTreeCtrl& tree = m_history.GetTree();
    // Four deletions are asked for and two take effect, the entry in a day and the whole day. With
    // the root selected nothing happens.
    tree.SelectItem(FindItem(tree, L"Lobby"));
    Button(IDC_HISTORY_DELETE);
    tree.SelectItem(FindItem(tree, L"Loose")); // a top-level entry is not deleted
    Button(IDC_HISTORY_DELETE);
    tree.SelectItem(m_history.GetRootItem());
    Button(IDC_HISTORY_DELETE);
    tree.SelectItem(FindItem(tree, L"2024-03-02"));
    Button(IDC_HISTORY_DELETE);
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"History [1]", "  Loose [3]", "  2024-03-01 [0]", "    Gate [3]"}));
    EXPECT_EQ(TopNames(), (std::vector<std::string>{"Loose", "2024-03-01"}));
    EXPECT_EQ(AsFolder(m_history.GetDocument().FindByName("2024-03-01"))->children.Nodes().size(), 1u);

    // Clearing also takes Loose, which deleting leaves alone, and a record made afterwards has to
    // build today's folder anew.
    Button(IDC_HISTORY_CLEAR_ALL);
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"History [1]"}));
    EXPECT_TRUE(m_history.GetDocument().Nodes().empty());
    EXPECT_EQ(m_history.RecordNode(ChannelOf("D2", 1)), 0);
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"History [1]", "  2024-03-05 [0]", "    Yard DVR 2 [5]"}));
}

TEST_F(ProbeHistoryPanel, DeviceStateImagesInEveryDayButNotDepartmentsOrTheTopLevel)
{
    // D1 is named by an entry outside the days, by a device, a channel and a department entry and
    // again in a second day, so that the lines show which of them follow the device's state.
    WriteHistory("<favorite name=\"Loose\" xmltype=\"2\" favtype=\"3\" id=\"D1\" chlnum=\"0\" />\n"
                 "<favorite name=\"2024-03-01\" xmltype=\"1\">\n"
                 "  <favorite name=\"Gate\" xmltype=\"2\" favtype=\"3\" id=\"D1\" chlnum=\"0\" />\n"
                 "  <favorite name=\"Gate 2\" xmltype=\"2\" favtype=\"5\" id=\"D1\" chlnum=\"1\" />\n"
                 "  <favorite name=\"D1 dept\" xmltype=\"2\" favtype=\"2\" id=\"D1\" chlnum=\"0\" />\n"
                 "  <favorite name=\"Lobby\" xmltype=\"2\" favtype=\"4\" id=\"C1\" chlnum=\"0\" />\n"
                 "</favorite>\n"
                 "<favorite name=\"2024-03-02\" xmltype=\"1\">\n"
                 "  <favorite name=\"Gate again\" xmltype=\"2\" favtype=\"3\" id=\"D1\" chlnum=\"0\" />\n"
                 "</favorite>\n");
    Load();
    m_module.deviceStates["D1"] = 0;
    m_module.deviceStates["C1"] = 0;
    // C1 is offline too, but the call names D1, so Lobby keeps 4 until the null id refreshes the
    // rest. Offline adds 6 to the image: 3 becomes 9, 5 becomes 11 and 4 becomes 10.
    m_history.OnDeviceStateChanged("D1");
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"History [1]", "  Loose [3]", "  2024-03-01 [0]", "    Gate [9]",
                                                     "    Gate 2 [11]", "    D1 dept [2]", "    Lobby [4]",
                                                     "  2024-03-02 [0]", "    Gate again [9]"}));
    m_history.OnDeviceStateChanged(nullptr);
    EXPECT_EQ(TreeLines()[6], "    Lobby [10]");
    m_module.deviceStates["D1"] = 1;
    m_history.OnDeviceStateChanged("D1");
    EXPECT_EQ(TreeLines()[3], "    Gate [3]");
}

TEST_F(ProbeHistoryPanel, PlacesAndLayout)
{
    CxSkinButton* remove = SkinButton(m_history, IDC_HISTORY_DELETE);
    CxSkinButton* clear = SkinButton(m_history, IDC_HISTORY_CLEAR_ALL);
    ASSERT_NE(remove, nullptr);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(PlaceText(m_history, &m_history.GetTree()), "0,6,221,397");
    EXPECT_EQ(PlaceText(m_history, remove), "11,500,78,520");
    EXPECT_EQ(PlaceText(m_history, clear), "89,500,156,520");
    EXPECT_EQ(m_context->GetWindow(SLOT_USER_HISTORY), &m_history);

    // The second argument moves the lower edge: with 1 the tree ends at 525 and the buttons start
    // at 540, with 0 at 527 and 542. The buttons keep their size of 67 by 20.
    m_history.Layout(100, 1);
    EXPECT_EQ(PlaceText(m_history, &m_history.GetTree()), "0,0,167,525");
    EXPECT_EQ(PlaceText(m_history, remove), "11,540,78,560");
    EXPECT_EQ(PlaceText(m_history, clear), "89,540,156,560");
    m_history.Layout(100, 0);
    EXPECT_EQ(PlaceText(m_history, &m_history.GetTree()), "0,0,167,527");
    EXPECT_EQ(PlaceText(m_history, clear), "89,542,156,562");
}

TEST_F(ProbeHistoryPanel, AReopeningAskedBeforeTheLoadRunsAfterIt)
{
    EXPECT_FALSE(m_history.m_bLoaded);
    // Stands for a reopening asked for too early. The load carries it out once and clears the
    // flag, so that it isn't repeated.
    m_history.m_bReopenPending = true;
    Load();
    EXPECT_TRUE(m_history.m_bLoaded);
    EXPECT_FALSE(m_history.m_bReopenPending);
    EXPECT_EQ(m_view.reopens, 1);
}

namespace {

class CPlanApp : public CWinApp, public IDeviceTreeApp, public IFavoriteApp
{
public:
    bool loaded = false;
    int loads = 0;
    CString GetTreeLevel() const override { return L"0"; }
    bool HasUserRight(int) const override { return true; }
    bool IsPlanLoaded() const override { return loaded; }
    // LoadPlanFile sets the answer of IsPlanLoaded, so a caller that asks first loads the file
    // once; loads counts the calls.
    void LoadPlanFile() override
    {
        ++loads;
        loaded = true;
    }
};

// Keeps the starts asked for. Whether the plans were loaded is noted during the call itself, since
// afterwards the order of loading and starting could no longer be told.
class CBottomStarter : public CWnd, public IBottomToolFavoriteTarget
{
public:
    std::vector<std::tuple<int, std::string, int>> started;
    bool appLoadedAtStart = false;
    CPlanApp* app = nullptr;
    void StartTaskOrPlan(int id, const CString& name, int plan) override
    {
        started.emplace_back(id, kavo::ToNarrow(name.GetString()), plan);
        appLoadedAtStart = app && app->loaded;
    }
};

class ProbeHistoryStart : public testing::Test
{
protected:
    void SetUp() override
    {
        InitCommonControls();
        m_context = CTestContextBuilder().Directory().Module(&m_module).Build();
        m_folder = std::filesystem::temp_directory_path() / ("kavo_probe_start_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "History");
        m_context->m_programFolder = CString((m_folder.wstring() + L"/").c_str());
        m_bottom.app = &m_app;
        m_context->SetWindow(SLOT_BOTTOM_TOOL, &m_bottom);
        std::ofstream(m_folder / "History" / "10.0.0.1_admin.xml", std::ios::binary)
            << kHead
            << "<history>\n<favorite name=\"2024-03-01\" xmltype=\"1\">\n"
               "  <favorite name=\"Night plan\" xmltype=\"2\" favtype=\"8\" id=\"12\" chlnum=\"0\" />\n"
               "  <favorite name=\"Round\" xmltype=\"2\" favtype=\"7\" id=\"3\" chlnum=\"0\" />\n"
               "</favorite>\n</history>\n";
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"panel", WS_POPUP, CRect(0, 0, 400, 600), nullptr,
                                      0));
        ASSERT_TRUE(m_history.Create(CUserHistoryDlg::IDD, &m_parent));
        m_history.LoadHistory(L"10.0.0.1", L"admin");
    }
    // The windows go while the context is still alive. The slots are emptied next so that the
    // context holds no pointer to members of the fixture, and the folder is removed when nothing
    // uses it any more.
    void TearDown() override
    {
        m_history.DestroyWindow();
        m_parent.DestroyWindow();
        m_context->SetWindow(SLOT_BOTTOM_TOOL, nullptr);
        m_context->SetWindow(SLOT_USER_HISTORY, nullptr);
        m_context.reset();
        std::filesystem::remove_all(m_folder);
    }
    // Looks one level below the day folders, so a top-level entry would not be found. The
    // notification carries no item, which is why the entry is selected before it is sent.
    void DoubleClick(const wchar_t* text)
    {
        CTreeCtrl& tree = m_history.GetTree();
        HTREEITEM item = HTREEITEM();
        for (HTREEITEM day = tree.GetChildItem(m_history.GetRootItem()); day && !item; day = tree.GetNextSiblingItem(day))
            for (HTREEITEM entry = tree.GetChildItem(day); entry; entry = tree.GetNextSiblingItem(entry))
                if (tree.GetItemText(entry) == text)
                    item = entry;
        ASSERT_TRUE(item);
        tree.SelectItem(item);
        NMHDR hdr{};
        hdr.hwndFrom = tree.GetSafeHwnd();
        hdr.idFrom = IDC_HISTORY_TREE;
        hdr.code = NM_DBLCLK;
        m_history.SendMessage(WM_NOTIFY, IDC_HISTORY_TREE, reinterpret_cast<LPARAM>(&hdr));
    }

    CTreeFakeDorvan m_module;
    CPlanApp m_app;
    CTestContext m_context;
    std::filesystem::path m_folder;
    CBottomStarter m_bottom;
    CWnd m_parent;
    CUserHistoryDlg m_history;
};

} // namespace

TEST_F(ProbeHistoryStart, PlansAndTasksStartAgainFromTheHistory)
{
    // favtype 8 starts as a plan, seen in the last value 1, and 7 as a task with 0. The stored id
    // text 12 arrives as a number.
    DoubleClick(L"Night plan");
    EXPECT_EQ(m_app.loads, 1);
    EXPECT_TRUE(m_bottom.appLoadedAtStart) << "the plan scheme is loaded before the start";
    DoubleClick(L"Round");
    EXPECT_EQ(m_app.loads, 1) << "loaded once";
    EXPECT_EQ(m_bottom.started,
              (std::vector<std::tuple<int, std::string, int>>{{12, "Night plan", 1}, {3, "Round", 0}}));
}
