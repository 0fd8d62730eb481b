// Sending windows to TV walls: the shares of the usable screens, the follow
// rule, the VMS-operate text each screen gets, and a list that cannot be read.

#include "liveview/tests/LiveTestWorld.h"

#include "core/events/EventRouting.h"
#include "liveview/TvWallSend.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/World.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/tolbex/TolbexTest.h"
#include "platform/win/FileApi.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/marlet/GridMouse.h"
#include "platform/win/UiHook.h"
#include "tvwall/ConfigTvWnd.h"
#include "tvwall/TNLVMSOperate.h"
#include "tvwall/VmsChannelButton.h"

#include <cstring>
#include "tvwall/VmsLogins.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace livetest {
namespace {

TEST(TvWallSend, WindowsAreSharedOverTheTargetsInOrder)
{
    struct Case { int windows; int targets; std::vector<int> shares; };
    // The remainder goes to the first targets, one each: 7 over 3 is 2 each with 1 left, hence 3,
    // 2, 2. A target without a window keeps its 0, so the result has one share per target, and no
    // targets give an empty list.
    const Case cases[] = {
        {7, 3, {3, 2, 2}}, {1, 3, {1, 0, 0}}, {2, 3, {1, 1, 0}}, {6, 3, {2, 2, 2}}, {5, 0, {}}, {0, 2, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitTvWallShares(c.windows, c.targets), c.shares) << c.windows << "/" << c.targets;
}

TEST(TvWallSend, FollowRuleAndTargets)
{
    struct Case { int mode; int followed; int window; bool sends; };
    // Mode -1 sends nothing, even for the followed window. Mode 0 compares the window with the
    // followed one, while modes 1 and 2 send with no window followed.
    const Case cases[] = {
        {-1, 3, 3, false}, {0, 3, 5, false}, {0, 3, 3, true}, {1, -1, 5, true}, {2, -1, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FollowRuleSends(c.mode, c.followed, c.window), c.sends) << c.mode << "," << c.followed << "," << c.window;
    // The arguments are the mode, the followed window and the number of targets. A mode that is
    // switched off or an empty target list is enough for a no.
    EXPECT_FALSE(HasTvWallTargets(-1, 0, 1));
    EXPECT_FALSE(HasTvWallTargets(1, 0, 0));
    EXPECT_FALSE(HasTvWallTargets(0, -1, 1)) << "mode 0 needs a followed window";
    EXPECT_TRUE(HasTvWallTargets(0, 2, 1));
    EXPECT_TRUE(HasTvWallTargets(1, -1, 1));
}

TEST(TvWallSend, MakerCodesAndScreenPositions)
{
    EXPECT_EQ(TvWallMakerCode("axhk"), 5);
    EXPECT_EQ(TvWallMakerCode("tvt"), 12);
    EXPECT_EQ(TvWallMakerCode("acme"), 0);
    EXPECT_EQ(TvWallMakerCode("hikvision"), 0) << "the whole tag must match";
    int x = -1;
    int y = -1;
    SplitScreenPosition("160:120", &x, &y);
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 120);
    // Without a colon the whole text is x, and y is written as 0 instead of keeping the 120 from
    // the call before.
    SplitScreenPosition("40", &x, &y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 0);
}

TEST(VmsLogins, LostLoginFromAnotherThreadIsRenewedAtTheNextRelogin)
{
    CVmsLogins logins;
    logins.AddServer("10.0.0.9", 9100);
    logins.AddServer("10.0.0.8", 9100);
    // Address and port together identify a server, so this repeat adds no third entry.
    logins.AddServer("10.0.0.9", 9100);
    ASSERT_EQ(logins.Entries().size(), 2u);
    int next = 0;
    const auto login = [&](const char* address, int, int* value) {
        // The list is free while a login runs.
        EXPECT_EQ(logins.Entries().size(), 2u);
        *value = 7;
        // The first server gets handles 1, 2 and so on, and the other one fails each time. A
        // handle above zero is a login; the -3 must not turn up in any list of handles below.
        return std::string(address) == "10.0.0.9" ? ++next : -3;
    };
    // The result holds just the handles gained in this call, so the failed server leaves no trace
    // in it.
    EXPECT_EQ(logins.Relogin(login), std::vector<int>{1});
    EXPECT_EQ(logins.Relogin(login), std::vector<int>{}) << "a valid login is kept";

    EXPECT_FALSE(logins.OnDisconnect("10.0.0.9", 9101, 1)) << "another port is another server";
    // The loss is reported from a thread of its own, as a network client would do it. It only
    // marks the entry as logged out; the new login waits for the next Relogin. Joining first makes
    // sure the mark is set before the checks go on.
    std::thread client([&] { EXPECT_TRUE(logins.OnDisconnect("10.0.0.9", 9100, 1)); });
    client.join();
    EXPECT_FALSE(logins.OnDisconnect("10.0.0.9", 9100, 1)) << "only the entry with that handle";
    // The handle is 2 and not 3, which shows that the second Relogin above did not call the login
    // for the server that was still connected.
    EXPECT_EQ(logins.Relogin(login), std::vector<int>{2});
    // Taking the handles also clears them in the entries, so the same login cannot be handed out
    // twice for logging out.
    EXPECT_EQ(logins.TakeHandles(), std::vector<int>{2});
    EXPECT_EQ(logins.Entries()[0].handle, 0);
}

// Three screens of one server side by side. The num attribute counts from 1, while the targets in
// the tests count screens from 0.
const char* kWallList = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root serverurl="" serverur2="">
  <TvWall id="1" title="Main" pic="" pic_width="640" pic_height="120" order="1">
    <VmsChannel sid="9001" num="1" name="A" type="1" pos="0:0" width="160" height="120" order="1"/>
    <VmsChannel sid="9001" num="2" name="B" type="1" pos="160:0" width="160" height="120" order="2"/>
    <VmsChannel sid="9001" num="3" name="C" type="1" pos="320:0" width="160" height="120" order="3"/>
  </TvWall>
</Root>)";

// Gives the panel an organization with two devices and two VMS servers, lets a test set what each
// window plays, and reads back the operations the panel sent. Nothing leaves the process: the
// module records the requests, and the text of an operation sits in a memory block that the
// request names by a handle.
class TvWallPanelTest : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        // The fixture's two devices and a VMS server in one department.
        module.fill = [](IFLXmlNode* root) {
            // The root node doubles as the factory for the nodes hung below it, hence the cast
            // across to the other interface.
            auto* factory = dynamic_cast<IFLOrganization*>(root);
            IFLXmlNode* department = factory->CreateNode(FL_NODE_DEPARTMENT);
            dynamic_cast<IFLDepartment*>(department)->departmentId = 1;
            root->AddDepartment(0, department);
            AddDevice(factory, department, "N1", "NVR", "NVR 1", {"Gate", "Lobby"});
            AddDevice(factory, department, "C1", "IPC", "Cam 1", {"Cam 1"});
            IFLXmlNode* node = factory->CreateNode(FL_NODE_SERVER);
            if (auto* server = dynamic_cast<IFLServer*>(node)) {
                SetField(server->serverId, "9001");
                SetField(server->serverType, "VMS");
                // The user's wall, every screen enabled.
                server->rights.listed = 1;
                std::memset(server->rights.serverChannelRight, 1, sizeof server->rights.serverChannelRight);
                department->AddServer(0, node);
            }
            // A server whose id is no number, as a platform may name one.
            IFLXmlNode* named = factory->CreateNode(FL_NODE_SERVER);
            if (auto* server = dynamic_cast<IFLServer*>(named)) {
                SetField(server->serverId, "VMS-B");
                SetField(server->serverType, "VMS");
                server->rights.listed = 1;
                std::memset(server->rights.serverChannelRight, 1, sizeof server->rights.serverChannelRight);
                department->AddServer(1, named);
            }
        };
        // The fill function has to be set before this reload, and the panel comes last so that it
        // starts with the servers already known.
        GetOrgDirectory(m_context.get())->Reload();
        CreatePanel();
    }
    void TearDown() override
    {
        // The recorded requests still refer to their memory blocks, and no receiver is there to
        // release them. This must run before the base class tears down, while the handles can
        // still be read from the module. The third argument is a 32-bit handle, not a pointer, and
        // has to be turned back into an address first.
        for (const tagLogicMsg& request : module.Requests())
            if (request.code == DORVAN_TV_WALL_OPERATE)
                DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(request.arg3)));
        LiveViewFixture::TearDown();
    }
    // A target names a screen by server id and zero-based index. Tests that need another server
    // overwrite the id afterwards.
    static tagTvWallTarget Screen(int index)
    {
        tagTvWallTarget target{};
        SetField(target.serverId, "9001");
        target.screen = index;
        return target;
    }
    // The operations sent, parsed back.
    std::vector<std::unique_ptr<CTNLVMSOperate>> Sent()
    {
        std::vector<std::unique_ptr<CTNLVMSOperate>> sent;
        for (const tagLogicMsg& request : module.Requests()) {
            // The module records other requests too, so they are passed over here. The blocks are
            // only read and not released, which lets a test call this twice for the same requests.
            if (request.code != DORVAN_TV_WALL_OPERATE)
                continue;
            EXPECT_EQ(request.arg1, 9001) << "the target id";
            auto operation = std::make_unique<CTNLVMSOperate>();
            EXPECT_TRUE(operation->Parse(static_cast<const char*>(DorvanBlockFromHandle(static_cast<uint32_t>(request.arg3)))));
            sent.push_back(std::move(operation));
        }
        return sent;
    }
    // Sets the playing state directly in the module and sends nothing. The window's list is
    // replaced by this single stream, and state 1 marks it as live, where 0 means it is still
    // opening.
    void Play(int window, const char* deviceId, int channel)
    {
        const PaneHandle pane = Pane(VIDEO_CTRL_PANEL, window);
        tagPlayInfo entry{};
        SetField(entry.deviceId, deviceId);
        entry.channel = channel;
        entry.window = static_cast<int32_t>(pane);
        entry.state = 1;
        module.windows[static_cast<int>(pane)] = {entry};
    }
};

TEST_F(TvWallPanelTest, SevenWindowsGoToThreeScreensAsThreeTwoAndTwo)
{
    panel.OnTvWallConfig(kWallList, static_cast<int>(std::strlen(kWallList)));
    ASSERT_EQ(panel.GetTvWalls().size(), 1u);
    EXPECT_EQ(panel.GetTvWalls()[0]->buttons.size(), 3u);
    EXPECT_EQ(panel.GetTvWalls()[0]->buttons[1]->GetToolTip(), CString(L"B"));

    // A new panel shows a page of four windows, too few for this split, so a larger layout is
    // chosen first.
    panel.OnSplitLayout(4721);
    // Odd windows play the camera and even ones the recorder's second channel, so the first share
    // holds both kinds and its first two windows can be checked one by one below.
    for (int window = 0; window < 7; ++window)
        Play(window, window % 2 ? "C1" : "N1", window % 2 ? 0 : 1);
    module.ClearRequests();
    // The targets are given out of order on purpose. The shares follow the sorted screens, so the
    // largest one, 3, belongs to screen 0 and not to screen 2, which was named first.
    panel.SetTvWallTargets(1, -1, {Screen(2), Screen(0), Screen(1)});
    panel.SendToTvWallTargets(0);

    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    const int shares[] = {3, 2, 2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i]->WindowNum, shares[i]);
        EXPECT_TRUE(sent[i]->IsScreenFlagged(i)) << "in screen-key order";
        EXPECT_EQ(sent[i]->SendType, VMS_SEND_REPLACE);
    }
    XMLProtocalChannel* recorder = sent[0]->m_Windows[0]->GetFirstChannel();
    ASSERT_NE(recorder, nullptr);
    EXPECT_STREQ(recorder->deviceId, "N1");
    EXPECT_EQ(recorder->no, 1);
    EXPECT_EQ(recorder->id, 101);
    EXPECT_STREQ(recorder->chlTitle, "Lobby");
    XMLProtocalChannel* camera = sent[0]->m_Windows[1]->GetFirstChannel();
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(camera->deviceId, "C1");
    EXPECT_EQ(camera->no, 0) << "an IPC camera goes out at position 0";
    EXPECT_STREQ(camera->chlTitle, "Cam 1") << "with its device name";
}

// Each login the server sends its TV-wall list again: the file is written
// when the text is new and left alone when it holds that text already.
TEST_F(TvWallPanelTest, TheServersListIsWrittenOnlyWhenTheFileHoldsAnotherText)
{
    const std::filesystem::path file = kavo::NativePath(app.vmsFolder + L"/vms.xml");
    // Equal text cannot show whether the file was written again, but a file put in its place has
    // another inode number. A missing file gives 0.
    const auto inode = [&] {
        struct stat info{};
        return ::stat(file.c_str(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const auto read = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    panel.OnTvWallConfig(kWallList, static_cast<int>(std::strlen(kWallList)));
    ASSERT_EQ(read(), kWallList);
    const ino_t written = inode();
    panel.OnTvWallConfig(kWallList, static_cast<int>(std::strlen(kWallList)));
    EXPECT_EQ(inode(), written) << "the same text was written again";
    ASSERT_EQ(panel.GetTvWalls().size(), 1u) << "and is read as before";

    // One more line break changes nothing in the walls themselves. The file must still be written,
    // because the comparison is made on the text and not on what it means.
    const std::string changed = std::string(kWallList) + "\n";
    panel.OnTvWallConfig(changed.data(), static_cast<int>(changed.size()));
    EXPECT_EQ(read(), changed);
}

TEST_F(TvWallPanelTest, TwoLiveWindowsLeaveTheThirdScreenWithoutARequest)
{
    panel.OnTvWallConfig(kWallList, static_cast<int>(std::strlen(kWallList)));
    Play(0, "N1", 0);
    Play(1, "N1", 1);
    Play(4, "C1", 0);
    // Window 5's only stream is still opening: it is not sent.
    module.windows[static_cast<int>(Pane(VIDEO_CTRL_PANEL, 4))][0].state = 0;
    module.ClearRequests();
    panel.SetTvWallTargets(1, -1, {Screen(0), Screen(1), Screen(2)});
    panel.SendToTvWallTargets(0);
    // Two live windows over three screens are shared as 1, 1 and 0. A share of 0 produces no
    // request at all, so that screen is not sent an empty page.
    EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(TvWallPanelTest, FollowModeZeroSendsOnlyForTheFollowedWindow)
{
    panel.OnTvWallConfig(kWallList, static_cast<int>(std::strlen(kWallList)));
    panel.SetTvWallTargets(0, 3, {Screen(0)});
    Play(5, "N1", 0);
    module.ClearRequests();
    // Window 5 is playing, so there would be something to send; the follow rule alone holds it
    // back.
    panel.FollowTvWall(5);
    EXPECT_TRUE(Sent().empty());
    Play(3, "N1", 1);
    panel.FollowTvWall(3);
    ASSERT_EQ(Sent().size(), 1u);
    // Window 5 still plays at this point, yet the request carries one window.
    EXPECT_EQ(Sent()[0]->WindowNum, 1);
}

// Two windows exchanged on the grid go out again when every window follows
// the wall, or when one of them is the followed window.
TEST_F(TvWallPanelTest, ExchangedWindowsAreSentAgainOnlyWhenTheFollowStateAsksForIt)
{
    panel.OnTvWallConfig(kWallList, static_cast<int>(std::strlen(kWallList)));
    Play(1, "N1", 1);
    Play(3, "C1", 0);
    panel.SetTvWallTargets(0, 3, {Screen(0)});
    // Cleared after the targets are set, so that only requests caused by the exchange are counted.
    module.ClearRequests();
    panel.OnVideoCtrlEvent(kEventExchange, {CMarletArg::I4(1), CMarletArg::I4(2)});
    EXPECT_TRUE(Sent().empty()) << "neither is the followed window";
    // The two arguments are the windows that changed places. Window 3 is the followed one, and one
    // match is enough: the exchange gives one request, not one for each window.
    panel.OnVideoCtrlEvent(kEventExchange, {CMarletArg::I4(3), CMarletArg::I4(0)});
    EXPECT_EQ(Sent().size(), 1u);

    panel.SetTvWallTargets(1, -1, {Screen(0)});
    module.ClearRequests();
    panel.OnVideoCtrlEvent(kEventExchange, {CMarletArg::I4(1), CMarletArg::I4(2)});
    EXPECT_EQ(Sent().size(), 1u) << "all windows follow";
}

// With no window playing the screen still gets the page's windows, empty;
// screens of servers nobody knows get nothing, and nothing is shown.
TEST_F(TvWallPanelTest, NothingPlayingSendsThePageEmptyAndUnknownServersGetNothing)
{
    // Message boxes are recorded instead of shown. A real one would wait for a click, and the last
    // check needs to know that none was asked for.
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope(ui);
    panel.OnTvWallConfig(kWallList, static_cast<int>(std::strlen(kWallList)));
    panel.SetTvWallTargets(1, -1, {Screen(0)});
    module.ClearRequests();
    panel.SendToTvWallTargets(0);
    {
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->WindowNum, 4) << "the page's window count";
        // A window counts as empty whether its entry is null or is there without a channel.
        for (int w = 0; w < sent[0]->WindowNum; ++w)
            EXPECT_TRUE(!sent[0]->m_Windows[w] || !sent[0]->m_Windows[w]->GetFirstChannel()) << w;
    }

    // With a window playing there is something to send, so the empty result below can only come
    // from the unknown server id.
    Play(1, "N1", 1);
    tagTvWallTarget unknown = Screen(1);
    SetField(unknown.serverId, "424242");
    panel.SetTvWallTargets(1, -1, {unknown});
    module.ClearRequests();
    panel.SendToTvWallTargets(0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

// Receiver 0 addresses no VMS: the screen of a server whose id is not a
// number is left out and the other screen takes every live window.
TEST_F(TvWallPanelTest, AScreenOfAServerWhoseIdIsNotANumberIsNotFollowed)
{
    const char* walls = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root serverurl="" serverur2="">
  <TvWall id="1" title="Main" pic="" pic_width="320" pic_height="120" order="1">
    <VmsChannel sid="9001" num="1" name="A" type="1" pos="0:0" width="160" height="120" order="1"/>
    <VmsChannel sid="VMS-B" num="1" name="B" type="1" pos="160:0" width="160" height="120" order="2"/>
  </TvWall>
</Root>)";
    panel.OnTvWallConfig(walls, static_cast<int>(std::strlen(walls)));
    ASSERT_EQ(panel.GetTvWalls().size(), 1u);
    Play(0, "N1", 0);
    Play(1, "C1", 0);
    tagTvWallTarget named = Screen(0);
    SetField(named.serverId, "VMS-B");
    // Both targets use screen index 0, and only the server id tells them apart.
    panel.SetTvWallTargets(1, -1, {Screen(0), named});
    module.ClearRequests();
    panel.SendToTvWallTargets(0);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u) << "nothing goes to receiver 0";
    // The unusable target is dropped before the windows are shared. Two windows over two targets
    // would be 1 and 1; over the one that is left they are 2.
    EXPECT_EQ(sent[0]->WindowNum, 2) << "both live windows go to the numbered server's screen";
}

TEST_F(TvWallPanelTest, TheTourConfigurationCellGetsItsOwnCopyOfTheWalls)
{
    panel.OnTvWallConfig(kWallList, static_cast<int>(std::strlen(kWallList)));
    // Created after the list was read, so the cell was not there when the panel took the list in.
    // It must exist before the panel is asked for the walls.
    CConfigTvWnd cell;
    ASSERT_TRUE(cell.CreateChild(&panel, 1, nullptr));
    panel.GetVmsList(4);
    ASSERT_EQ(cell.GetTvWalls().size(), 1u);
    const TvWallRecord& wall = cell.GetTvWalls().begin()->second;
    ASSERT_EQ(wall.screens.size(), 3u);
    for (const auto& [key, screen] : wall.screens) {
        ASSERT_NE(screen.button, nullptr);
        // A child window has one parent, so the cell cannot borrow the panel's buttons and needs a
        // set made for itself.
        EXPECT_EQ(screen.button->GetParent(), &cell) << "buttons of its own";
    }
}

TEST_F(TvWallPanelTest, UnreadableListLeavesNoWallsAndNoButtons)
{
    // Event 903 through the dispatcher, the list's text in a block of the module's.
    const auto report = [this](const std::string& text, int result) {
        tagLogicMsg list = MakeLogicMsg(DORVAN_TV_WALL_CONFIG);
        list.arg1 = result;
        // Only a result of 0 comes with text. The block holds exactly the text without a closing
        // zero, so the length in the second argument is what tells the reader where it ends.
        if (result == 0) {
            void* block = NewMemory(static_cast<int>(text.size()));
            std::memcpy(block, text.data(), text.size());
            list.arg2 = static_cast<int>(text.size());
            list.arg3 = static_cast<int32_t>(DorvanBlockHandle(block));
        }
        CEventRouting(*m_context, tagRouterParts{}).Route(list);
    };
    report(kWallList, 0);
    ASSERT_EQ(panel.GetTvWalls().size(), 1u);
    // The text breaks off inside a tag. The wall from the first report has to go as well, or the
    // panel would offer screens that the current list does not contain.
    report("<Root serverurl=\"\"><TvWall", 0);
    EXPECT_TRUE(panel.GetTvWalls().empty());
    // A failed report brings no text of its own, so the walls are read from the file that the
    // second report left behind.
    report("", 1);
    EXPECT_TRUE(panel.GetTvWalls().empty()) << "the file kept the broken text";
}

TEST_F(TvWallPanelTest, LostVmsLoginIsRenewedAtTheNextTwoMinuteTick)
{
    // Time moves only through Advance here, so the two-minute tick can be placed to the
    // millisecond without waiting.
    kavo::test::CManualTimers timers;
    auto world = std::make_shared<CSimWorld>();
    tagSimServer vms;
    vms.id = "9001";
    vms.type = "VMS";
    vms.ipAddress = "10.0.0.9";
    vms.port = 9100;
    world->SetServer(vms);
    // The client is logged in to the platform: its VMS logins are that user's.
    world->SetUser({"admin", "admin", true, false, {}});
    world->SetSessionUser("admin");
    DorvanUseWorld(world);
    panel.GetVmsLogins().AddServer("10.0.0.9", 9100);

    // Adding the server did not log in yet; the first tick does. A handle above zero is a login
    // that holds.
    timers.Advance(CManageDlg::kVmsReloginMs);
    const int first = panel.GetVmsLogins().Entries()[0].handle;
    ASSERT_GT(first, 0);
    ASSERT_TRUE(TolbexInjectDrop(first));
    // The client's thread reports the loss; wait for it (bounded).
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kavo::test::kHangGuardMs);
    // The loop ends either on the cleared handle or at the time limit, and the check after it
    // tells the two apart. Without the limit a loss that is never reported would hang the test.
    while (panel.GetVmsLogins().Entries()[0].handle != 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(panel.GetVmsLogins().Entries()[0].handle, 0);
    // Stops one millisecond short of the second tick: the lost login must stay lost until then,
    // and the next Advance completes the period.
    timers.Advance(CManageDlg::kVmsReloginMs - 1);
    EXPECT_EQ(panel.GetVmsLogins().Entries()[0].handle, 0) << "not before the tick";
    timers.Advance(1);
    const int renewed = panel.GetVmsLogins().Entries()[0].handle;
    EXPECT_GT(renewed, first);
    // Closed here and not left to the teardown, because the list of live logins has to be read
    // after the panel is gone.
    panel.DestroyWindow();
    const std::vector<int> live = TolbexLiveLogins();
    EXPECT_EQ(std::count(live.begin(), live.end(), renewed), 0) << "closing the panel logs out";
    // The simulated world is set for the whole process, so it is taken away again before another
    // test runs.
    DorvanUseWorld(nullptr);
}

const char* kOneScreenWall = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root serverurl="" serverur2="">
  <TvWall id="1" title="Main" pic="" pic_width="640" pic_height="120" order="1">
    <VmsChannel sid="9001" num="1" name="A" type="1" pos="0:0" width="160" height="120" order="1"/>
  </TvWall>
</Root>)";

// A double click sends the windows to the TV wall only in follow mode 2;
// the other modes (all windows, the followed window, the current page by
// another number) send nothing from a double click.
TEST_F(TvWallPanelTest, DoubleClickSendsToTheWallOnlyInFollowModeTwo)
{
    panel.OnTvWallConfig(kOneScreenWall, static_cast<int>(std::strlen(kOneScreenWall)));
    const PaneHandle pane = Pane(VIDEO_CTRL_PANEL, 1);
    tagPlayInfo entry{};
    SetField(entry.deviceId, "N1");
    entry.channel = 1;
    entry.window = static_cast<int32_t>(pane);
    entry.state = 1;
    module.windows[static_cast<int>(pane)] = {entry};
    tagTvWallTarget target{};
    SetField(target.serverId, "9001");
    target.screen = 0;
    struct tagCase
    {
        int mode;
        int followed;
        bool sends;
    };
    // In the mode 0 case the followed window is the clicked one. Even the window that mode 0 would
    // otherwise send stays quiet on a double click.
    const tagCase cases[] = {{2, -1, true}, {1, -1, false}, {0, 1, false}, {3, -1, false}};
    for (const tagCase& c : cases) {
        panel.SelectWnd(1);
        panel.SetTvWallTargets(c.mode, c.followed, {target});
        // Each double click switches between the single window and the page, and a case starts in
        // the view the last one left. The check therefore compares with this value and not with a
        // fixed one.
        const bool singleBefore = panel.IsSingleWnd() != 0;
        // The blocks of the case before are released first: clearing the requests drops their
        // handles, and the teardown could no longer find them.
        for (const tagLogicMsg& request : module.Requests())
            if (request.code == DORVAN_TV_WALL_OPERATE)
                DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(request.arg3)));
        module.ClearRequests();
        panel.OnVideoCtrlEvent(kEventDblClick, {});
        // Lets posted work run before the checks, so that a send made later is still seen and a
        // missing one really means that nothing was sent.
        kavo::test::PumpEvents();
        EXPECT_NE(panel.IsSingleWnd() != 0, singleBefore) << "mode " << c.mode;
        EXPECT_EQ(!Sent().empty(), c.sends) << "mode " << c.mode;
    }
}
} // namespace
} // namespace livetest
