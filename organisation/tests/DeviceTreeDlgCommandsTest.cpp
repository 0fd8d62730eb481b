/*
 * Drives the device tree panel's context menu by real right clicks and compares what each command
 * sets off with an expected list of text lines. Recording windows stand in the context's slots for
 * the bottom tool, playback and map windows and write their calls into one shared log. A table row
 * names a tree item, a command and the expected lines. Choose() clicks the item and answers the
 * menu, then Effects() joins the log with what the fakes for the device service, live view and
 * alarms recorded.
 */
#include "organisation/model/TreeNodes.h"
#include "organisation/tests/DeviceTreePanelFixture.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Both page openings answer true, so a command with a second step goes on to it: the playback case
// expects Bottom.OpenPlaybackPage first and the locate call after it.
class CBottomWnd : public CWnd, public IBottomToolTreeTarget
{
public:
    explicit CBottomWnd(Log& log) : m_log(log) {}
    bool HasRunningTask() override { return false; }
    bool IsFullScreen() const override { return false; }
    bool OpenPlaybackPage() override
    {
        m_log.push_back("Bottom.OpenPlaybackPage");
        return true;
    }
    bool OpenElectricMap() override
    {
        m_log.push_back("Bottom.OpenElectricMap");
        return true;
    }

private:
    Log& m_log;
};

class CPlaybackWnd : public CWnd, public IPlaybackDlgTreeTarget
{
public:
    explicit CPlaybackWnd(Log& log) : m_log(log) {}
    void LocateAndQuery(const char* id, int isDevice, int value1, int value2) override
    {
        // All four arguments go into the line, so a camera sent to playback reads
        // "Playback.LocateAndQuery(C1,1,0,0)".
        m_log.push_back("Playback.LocateAndQuery(" + std::string(id) + "," + std::to_string(isDevice) + ","
                        + std::to_string(value1) + "," + std::to_string(value2) + ")");
    }

private:
    Log& m_log;
};

class CLocateMapWnd : public CWnd, public IPictureDlgTreeTarget
{
public:
    explicit CLocateMapWnd(Log& log) : m_log(log) {}
    // Every camera counts as being on the map. The question itself is not logged, so it never
    // shows among the effects.
    bool FindMapCamera(const char*, int) override { return true; }
    void LocateCamera(const char* id, int channel) override
    {
        m_log.push_back("Map.LocateCamera(" + std::string(id) + "," + std::to_string(channel) + ")");
    }

private:
    Log& m_log;
};

// The panel's context commands, each chosen from the menu a right click on
// the tree opens, and what each one reaches: a request of the device
// service, a window of the live view, the playback or the map, the video
// queue, the folder chooser.
class DeviceTreeCommands : public DeviceTreePanel
{
protected:
    void SetUp() override
    {
        // The base goes first: the lines below use the context, panel and directory it prepares.
        DeviceTreePanel::SetUp();
        m_context->SetWindow(SLOT_BOTTOM_TOOL, &m_bottom);
        m_context->SetWindow(SLOT_PLAYBACK, &m_playback);
        m_context->SetWindow(SLOT_PICTURE, &m_locateMap);
        m_app.allRights = true;
        for (const char* id : {"C1", "D1", "D2"})
            Directory().FindDevice(id)->rights.rightValue11 = 1;
        m_panel.LayoutControls(0);
        // The panel and its parent are both shown, because IsWindowVisible, which Effects() relies
        // on for the chooser, is true only if a window's parents are visible too.
        m_panel.ShowWindow(SW_SHOW);
        m_parent.ShowWindow(SW_SHOW);
        m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
        m_panel.Tree().Expand(m_panel.Tree().FindItemById(FL_NODE_SERVER, "12"), TVE_EXPAND);
    }

    void TearDown() override
    {
        m_context->SetWindow(SLOT_BOTTOM_TOOL, nullptr);
        m_context->SetWindow(SLOT_PLAYBACK, nullptr);
        DeviceTreePanel::TearDown();
    }

    // Right click on the item's label with the cursor there, choosing the command.
    void Choose(HTREEITEM item, UINT command)
    {
        // An ASSERT here leaves only Choose(), not the calling test. m_menuIds then stays empty,
        // so the caller's search for the command fails as well.
        ASSERT_TRUE(item);
        m_panel.Tree().EnsureVisible(item);
        CRect label;
        ASSERT_TRUE(m_panel.Tree().GetItemRect(item, &label, TRUE));
        CPoint screen = label.CenterPoint();
        m_panel.Tree().ClientToScreen(&screen);
        // The click message carries client coordinates only; moving the real cursor makes code
        // that reads the cursor position find the same item.
        SetCursorPos(screen.x, screen.y);
        // Set up before the click, since an open popup menu runs its own message loop and would
        // wait for a choice.
        kavo::test::CScopedMenuAnswer menu(command);
        kavo::test::RightClick(m_panel.Tree().GetSafeHwnd(), POINT{label.CenterPoint().x, label.CenterPoint().y});
        // Messages posted by the click or the menu are handled here, before the effects are read.
        kavo::test::PumpEvents();
        // Also guards the index below: with no menu there is no first entry to read.
        ASSERT_EQ(menu.Menus().size(), 1U) << "one menu opened";
        m_menuIds = menu.Menus()[0].ids;
    }

    // What the device service got and what the live view, the video queue
    // and the windows around were asked, as lines.
    Log Effects()
    {
        // Lines are grouped by source, not by time. Only the window calls in m_log keep their true
        // order; a Request line ahead of an Alarm line does not prove that the request went out
        // first.
        Log effects = m_log;
        for (const tagLogicMsg& request : m_module.Requests())
            effects.push_back("Request(" + std::to_string(request.code) + "," + request.GetDeviceId() + ")");
        for (const auto& login : m_module.logins)
            effects.push_back("LoginDevice(" + login.first + "," + std::to_string(login.second) + ")");
        for (const auto& talk : m_live.talks)
            effects.push_back("Live.ToggleVoiceTalk(" + talk.first + "," + std::to_string(talk.second) + ")");
        for (const tagVideoRequest& job : Jobs())
            effects.push_back("Open(" + std::string(job.deviceId) + "," + std::to_string(job.channel) + ",stream "
                              + std::to_string(job.stream) + ",pane " + std::to_string(job.windowKey) + ")");
        for (const auto& removed : m_alarm.removed)
            effects.push_back("Alarm.RemoveAlarmTvEntry(" + std::to_string(removed.first) + ")");
        if (m_panel.FolderChooser().IsWindowVisible())
            effects.push_back("Chooser shown");
        return effects;
    }

public:
    // Public because the lambdas in kCommands call these from outside the class.
    HTREEITEM Camera() { return DeviceItem("C1"); }
    HTREEITEM Recorder() { return DeviceItem("D2"); }
    HTREEITEM GateChannel(int n) { return Channel("D1", n); }
    HTREEITEM Server() { return m_panel.Tree().FindItemById(FL_NODE_SERVER, "12"); }
    HTREEITEM ServerChannel() { return m_panel.Tree().FindIndexEntry(TREE_INDEX_SERVER_CHANNELS, L"12|1"); }
    HTREEITEM Department() { return m_panel.Tree().GetRootItem(); }

protected:
    // Declared before the windows that hold a reference to it, so it is built first and destroyed
    // last.
    Log m_log;
    CBottomWnd m_bottom{m_log};
    CPlaybackWnd m_playback{m_log};
    CLocateMapWnd m_locateMap{m_log};
    std::vector<UINT> m_menuIds;
};

struct CommandCase
{
    const char* name;
    // A function, not an item: the table is built before any fixture exists, and the tree's items
    // come only with SetUp().
    std::function<HTREEITEM(DeviceTreeCommands&)> item;
    UINT command;
    Log effects;
    // Optional change to the fake service, made after SetUp() and before the click.
    std::function<void(CTreeFakeDorvan&)> before = {};
};

class DeviceTreeCommandTable : public DeviceTreeCommands, public ::testing::WithParamInterface<CommandCase>
{
};

// Found by the test library through the argument's namespace; failures then print the case name
// instead of raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// Cameras act as channel 0, recorder channels by their number: GateChannel(1) talks as (D1,1).
// Login and logout share one command: C1 gives (C1,1), but (C1,0) once it is in loggedIn. Playback
// takes a channel by its own id with isDevice 0, so the 12 there is channel 1 of D1, while the 12
// in the stop cases is the server.
const CommandCase kCommands[] = {
    {"TalkOnACamera", [](DeviceTreeCommands& t) { return t.Camera(); }, ID_TREE_VOICE_TALK, {"Live.ToggleVoiceTalk(C1,0)"}},
    {"TalkOnAChannel", [](DeviceTreeCommands& t) { return t.GateChannel(1); }, ID_TREE_VOICE_TALK, {"Live.ToggleVoiceTalk(D1,1)"}},
    {"CameraTime", [](DeviceTreeCommands& t) { return t.Camera(); }, ID_TREE_IPC_TIME, {"Request(417,C1)"}},
    {"RecorderTime", [](DeviceTreeCommands& t) { return t.Recorder(); }, ID_TREE_DEPART_TIME, {"Request(417,D2)"}},
    {"CameraReboot", [](DeviceTreeCommands& t) { return t.Camera(); }, ID_TREE_IPC_REBOOT, {"Request(416,C1)"}},
    {"CameraLogin", [](DeviceTreeCommands& t) { return t.Camera(); }, ID_TREE_LOGIN, {"LoginDevice(C1,1)"}},
    {"CameraLogout", [](DeviceTreeCommands& t) { return t.Camera(); }, ID_TREE_LOGIN, {"LoginDevice(C1,0)"},
     [](CTreeFakeDorvan& m) { m.loggedIn.insert("C1"); }},
    {"CameraToPlayback", [](DeviceTreeCommands& t) { return t.Camera(); }, ID_TREE_GO_PLAYBACK,
     {"Bottom.OpenPlaybackPage", "Playback.LocateAndQuery(C1,1,0,0)"}},
    {"ChannelToPlaybackByItsId", [](DeviceTreeCommands& t) { return t.GateChannel(1); }, ID_TREE_GO_PLAYBACK,
     {"Bottom.OpenPlaybackPage", "Playback.LocateAndQuery(12,0,0,0)"}},
    {"CameraOnTheHiddenMap", [](DeviceTreeCommands& t) { return t.Camera(); }, ID_TREE_GO_EMAP,
     {"Bottom.OpenElectricMap", "Map.LocateCamera(C1,0)"}},
    {"ChannelOnTheMap", [](DeviceTreeCommands& t) { return t.GateChannel(2); }, ID_TREE_GO_EMAP,
     {"Bottom.OpenElectricMap", "Map.LocateCamera(D1,2)"}},
    {"SubStream", [](DeviceTreeCommands& t) { return t.GateChannel(1); }, ID_TREE_PLAY_BY_SUB,
     {"Open(D1,1,stream 1,pane 100)"}},
    {"StopServer", [](DeviceTreeCommands& t) { return t.Server(); }, ID_TREE_STOP_OUTPUT,
     {"Request(902,12)", "Alarm.RemoveAlarmTvEntry(12)"}},
    {"StopServerChannel", [](DeviceTreeCommands& t) { return t.ServerChannel(); }, ID_TREE_STOP_OUTPUT,
     {"Request(902,12)", "Alarm.RemoveAlarmTvEntry(12)"}},
    {"DepartmentToFavourites", [](DeviceTreeCommands& t) { return t.Department(); }, ID_TREE_ADD_FAVORITE, {"Chooser shown"}},
    {"ChannelToFavourites", [](DeviceTreeCommands& t) { return t.GateChannel(0); }, ID_TREE_ADD_FAVORITE, {"Chooser shown"}},
};

TEST_P(DeviceTreeCommandTable, MenuCommandReachesItsEffect)
{
    const CommandCase& c = GetParam();
    if (c.before)
        c.before(m_module);
    // Queued ahead, because a modal confirmation opened by the command would otherwise hold up
    // Choose().
    m_boxes.QueueMessageBoxAnswer(IDYES);
    Choose(c.item(*this), c.command);
    EXPECT_NE(std::find(m_menuIds.begin(), m_menuIds.end(), c.command), m_menuIds.end())
        << "the command is on the menu";
    // The whole list is compared, so an additional effect fails the case just as a missing one
    // does.
    EXPECT_EQ(Effects(), c.effects);
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Commands, DeviceTreeCommandTable, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// Without the device service the stop cannot go out, but the server's
// entry leaves the alarm configuration all the same.
TEST_F(DeviceTreeCommands, StopWithoutTheDeviceServiceStillClearsTheAlarmEntry)
{
    // No click picks the item here, so the selection tells the panel which server is meant.
    m_panel.Tree().SelectItem(Server());
    IDorvan* module = m_context->m_dorvan;
    m_context->m_dorvan = nullptr;
    m_panel.SendMessage(WM_COMMAND, ID_TREE_STOP_OUTPUT);
    // SendMessage returns only after the command is handled, so the service is absent for exactly
    // that call and back for the teardown.
    m_context->m_dorvan = module;
    EXPECT_EQ(Effects(), (Log{"Alarm.RemoveAlarmTvEntry(12)"}));
}

} // namespace

