// Probes of sending live windows to TV walls: the "sendtomatrix" operation
// the panel fills from its windows, the follow state, and a send without a
// usable screen.

#include "liveview/MenuDlg.h"
#include "liveview/tests/ProbeLiveWorld.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/MemoryBlock.h"
#include "tvwall/TNLVMSOperate.h"

#include <fstream>
#include <iterator>
#include <memory>

using namespace probe;

namespace {

// The target is zeroed first, and snprintf cuts a server id that is too long and still ends it
// with a zero byte.
tagTvWallTarget Target(const char* server, int screen)
{
    tagTvWallTarget target{};
    std::snprintf(target.serverId, sizeof(target.serverId), "%s", server);
    target.screen = screen;
    return target;
}

// Collects borrowed pointers; the channels stay with their window, so the list must not outlive
// the scheme. GetNextChannel takes no argument, so the position is kept in the window and two
// walks over the same window can't be nested. A null window gives an empty list.
std::vector<XMLChannel*> Channels(CSchemeWindow* window)
{
    std::vector<XMLChannel*> channels;
    if (!window)
        return channels;
    for (XMLChannel* channel = window->GetFirstChannel(); channel; channel = window->GetNextChannel())
        channels.push_back(channel);
    return channels;
}

} // namespace

// These tests stop at the filled operation or at the follow state. The world has no TV-wall list
// here, so the tests of real sending use a fixture of their own further down.
class ProbeLiveTvWall : public ProbeLiveFixture
{
protected:
    void SetUp() override
    {
        ProbeLiveFixture::SetUp();
        CreatePanel();
    }
    // Each test gets a fixture of its own, so the scheme starts empty and FindTask can only find
    // what the test itself filled in.
    CMonitorScheme scheme;
};

// The second argument 1 asks for all windows. Windows 0 and 5 end up side by side as entries 0 and
// 1, so the gaps between playing windows are not kept, and window 7 is left out because its stream
// has state 0.
TEST_F(ProbeLiveTvWall, AllWindowsGoInWindowOrderWithIdsPositionsAndMakerCodes)
{
    Play(0, "7701", 3);
    Play(5, "7702", 0);
    Play(7, "8801", 0, /*state*/ 0);
    int followed = -1;
    EXPECT_EQ(panel.FillTvWallOperation(scheme, 1, &followed, 2, 0), 1);
    CSchemeTask* task = scheme.FindTask("sendtomatrix");
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(task->windows, 2);
    std::vector<XMLChannel*> first = Channels(task->m_Windows[0]);
    ASSERT_EQ(first.size(), 1u);
    // An ordinary channel goes by its own id, 303, and not by its channel number 3, which travels
    // separately in "no". A camera has no such id of its own and uses its device number.
    EXPECT_EQ(first[0]->id, 303);
    EXPECT_EQ(first[0]->subStream, 0);
    EXPECT_EQ(first[0]->timeSpan, 10);
    EXPECT_EQ(first[0]->presetPos, -1);
    EXPECT_EQ(first[0]->devType, 1);  // "dahua"
    EXPECT_STREQ(first[0]->deviceId, "7701");
    EXPECT_EQ(first[0]->no, 3);
    std::vector<XMLChannel*> second = Channels(task->m_Windows[1]);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->id, 7702);   // an "IPC" camera: its device id as a number
    EXPECT_EQ(second[0]->devType, 5); // "axhk"
    EXPECT_STREQ(second[0]->deviceId, "7702");
    EXPECT_EQ(second[0]->no, 0);
}

// The fourth argument decides what an empty page means. With 2 the operation is still made, with
// as many entries as the page has windows, here 4; with 0 the call gives -1.
TEST_F(ProbeLiveTvWall, AllWindowsWithNothingPlayingTakeThePageCount)
{
    int followed = -1;
    EXPECT_EQ(panel.FillTvWallOperation(scheme, 1, &followed, 2, 0), 1);
    CSchemeTask* task = scheme.FindTask("sendtomatrix");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->windows, 4);

    CMonitorScheme other;
    EXPECT_EQ(panel.FillTvWallOperation(other, 1, &followed, 0, 0), -1);
}

// The second argument 0 asks for the followed window. -1 goes in as "none followed", and the
// selected window 2 comes back through the pointer, so the caller learns which window was taken.
// The operation has a single entry, whatever the window's number.
TEST_F(ProbeLiveTvWall, FollowedWindowChoiceTakesTheSelectedWindowWhenNoneIsFollowed)
{
    Play(2, "8801", 0);
    panel.SelectWnd(2);
    int followed = -1;
    EXPECT_EQ(panel.FillTvWallOperation(scheme, 0, &followed, 2, 0), 1);
    EXPECT_EQ(followed, 2);
    CSchemeTask* task = scheme.FindTask("sendtomatrix");
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(task->windows, 1);
    std::vector<XMLChannel*> channels = Channels(task->m_Windows[0]);
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0]->id, 500);
    EXPECT_EQ(channels[0]->devType, 2);  // "hik"
}

// With 0 as the fourth argument the window keeps its place on the page instead of moving to the
// front. Window 2 needs 2 + 1 = 3 entries; the first two stay empty and only the last holds a
// channel.
TEST_F(ProbeLiveTvWall, FollowedWindowForAnotherPurposeFillsOnlyTheLastOfItsPagePosition)
{
    Play(2, "7701", 3);
    panel.SelectWnd(2);
    int followed = -1;
    panel.FillTvWallOperation(scheme, 0, &followed, 0, 0);
    CSchemeTask* task = scheme.FindTask("sendtomatrix");
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(task->windows, 3);
    EXPECT_TRUE(Channels(task->m_Windows[0]).empty());
    EXPECT_TRUE(Channels(task->m_Windows[1]).empty());
    ASSERT_EQ(Channels(task->m_Windows[2]).size(), 1u);
    EXPECT_EQ(Channels(task->m_Windows[2])[0]->id, 303);
}

// Mode -1 turns following off. Mode 0 follows one window and needs its number, so -1 there counts
// as not set, while modes 1 and 2 ignore the number. The case without targets comes right after
// one that was set, which shows that a new call replaces the old state.
TEST_F(ProbeLiveTvWall, FollowStateDecidesWhetherTargetsAreSet)
{
    struct Case
    {
        int mode;
        int followed;
        size_t targets;
        bool set;
    } cases[] = {{-1, -1, 1, false}, {0, -1, 1, false}, {0, 3, 1, true},
                 {1, -1, 1, true},   {1, -1, 0, false}, {2, -1, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.followed) + "/" + std::to_string(c.targets));
        std::vector<tagTvWallTarget> targets;
        for (size_t i = 0; i < c.targets; ++i)
            targets.push_back(Target("9001", static_cast<int>(i)));
        panel.SetTvWallTargets(c.mode, c.followed, targets);
        EXPECT_EQ(panel.HasTvWallTargets(), c.set);
    }
}

// The menu is opened a second time after the targets are taken away, since the item has to reflect
// the state at the moment of opening.
TEST_F(ProbeLiveTvWall, WallSynchronisationItemFollowsTheTargets)
{
    Play(1, "7701", 3);
    panel.SelectWnd(1);
    panel.SetTvWallTargets(1, -1, {Target("9001", 0)});
    panel.OnVideoCtrlEvent(1, {CMarletArg::I4(1), CMarletArg::I4(200), CMarletArg::I4(200)});
    ASSERT_TRUE(panel.GetWndMenu() && panel.GetWndMenu()->GetSafeHwnd());
    EXPECT_TRUE(panel.GetWndMenu()->IsItemEnabled(4969));
    panel.SetTvWallTargets(-1, -1, {});
    panel.OnVideoCtrlEvent(1, {CMarletArg::I4(1), CMarletArg::I4(200), CMarletArg::I4(200)});
    EXPECT_FALSE(panel.GetWndMenu()->IsItemEnabled(4969));
}

// This world knows no server 9001 and has received no wall list, so neither target leads to a
// screen. The responder is there to prove the silence: the send must give up without a request and
// without a message box.
TEST_F(ProbeLiveTvWall, SendWithoutAUsableScreenSendsAndShowsNothing)
{
    Play(1, "7701", 3);
    panel.SetTvWallTargets(1, -1, {Target("9001", 0), Target("424242", 1)});
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scope(responder);
    module.ClearRequests();
    panel.SendToTvWallTargets(0);
    EXPECT_TRUE(module.OfCode(901).empty());
    EXPECT_TRUE(responder.MessageBoxes().empty());
}

// ---- Sending to usable screens, from the TV-wall list event to request 901 ----

namespace {

// Three screens, all driven by server 9001. The list counts them from 1 to 3 in "num", while the
// tests name them as targets 0 to 2. The text is also compared byte for byte with the saved file,
// so even its line breaks matter.
const char kWallList[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root serverurl="http://a" serverur2="http://b">
  <TvWall id="1" title="Main" pic="" pic_width="640" pic_height="120" order="1">
    <VmsChannel sid="9001" num="1" name="A" type="1" pos="0:0" width="160" height="120" order="1"/>
    <VmsChannel sid="9001" num="2" name="B" type="1" pos="160:0" width="160" height="120" order="2"/>
    <VmsChannel sid="9001" num="3" name="C" type="1" pos="320:0" width="160" height="120" order="3"/>
  </TvWall>
</Root>)";

} // namespace

// Builds what a real send needs, in order: an organisation containing the wall's server, the
// panel, and then the wall list routed as event 903. The tests choose targets and trigger a send,
// and Sent() turns the recorded 901 requests back into operations that can be inspected.
class ProbeLiveTvWallSend : public ProbeLiveFixture
{
protected:
    void SetUp() override
    {
        ProbeLiveFixture::SetUp();
        // The organisation of the world and a VMS server "9001" driving the wall's screens.
        auto devices = module.fill;
        // The earlier fill function is captured by value: this lambda takes its place in the
        // module and runs after SetUp has returned, so a reference to the local would dangle, and
        // calling module.fill from inside would call itself.
        module.fill = [devices](IFLXmlNode* root) {
            // The usual devices are added first, because the tests play 7701, 7702 and 8801
            // besides using the new server.
            devices(root);
            auto* factory = dynamic_cast<IFLOrganization*>(root);
            IFLXmlNode* department = factory->CreateNode(FL_NODE_DEPARTMENT);
            dynamic_cast<IFLDepartment*>(department)->departmentId = 13;
            root->AddDepartment(0, department);
            IFLXmlNode* node = factory->CreateNode(FL_NODE_SERVER);
            auto* server = dynamic_cast<IFLServer*>(node);
            livetest::SetField(server->serverId, "9001");
            livetest::SetField(server->serverType, "VMS");
            // Sets each byte of the right array to 1, so no channel of the server is held back for
            // lack of a right.
            std::memset(server->rights.serverChannelRight, 1, sizeof server->rights.serverChannelRight);
            department->AddServer(0, node);
        };
        // The fill function was replaced after the base SetUp, so the directory must be read again
        // before server 9001 can be found.
        GetOrgDirectory(m_context.get())->Reload();
        CreatePanel();
        // The list arrives as the answer 903 through the event window.
        void* block = NewMemory(static_cast<int>(sizeof kWallList - 1));
        // The closing zero byte is not copied; the reader has to go by the length in arg2.
        std::memcpy(block, kWallList, sizeof kWallList - 1);
        tagLogicMsg list = MakeLogicMsg(903);
        list.arg1 = 0;
        list.arg2 = static_cast<int>(sizeof kWallList - 1);
        list.arg3 = static_cast<int32_t>(DorvanBlockHandle(block));
        Route(list);
    }
    // The module only records the 901 requests and doesn't take over their memory, so the blocks
    // of those still recorded are released here. It must happen before the base class takes the
    // world down.
    void TearDown() override
    {
        for (const tagLogicMsg& request : module.Requests())
            if (request.code == 901)
                DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(request.arg3)));
        ProbeLiveFixture::TearDown();
    }
    struct tagSent
    {
        int target;
        std::unique_ptr<CTNLVMSOperate> operation;
    };
    // Reads the handle at offset 16, the same value that TearDown releases through arg3. The
    // blocks are only read, so they stay valid until the end of the test. Call it before clearing
    // the requests, as it sees just what is still recorded.
    std::vector<tagSent> Sent()
    {
        std::vector<tagSent> sent;
        for (const tagLogicMsg& request : module.OfCode(901)) {
            auto operation = std::make_unique<CTNLVMSOperate>();
            // EXPECT and not ASSERT, because a googletest ASSERT returns without a value and can't
            // be used in a function that returns one.
            EXPECT_TRUE(operation->Parse(
                static_cast<const char*>(DorvanBlockFromHandle(static_cast<uint32_t>(request.GetInt(16))))));
            sent.push_back({request.GetInt(8), std::move(operation)});
        }
        return sent;
    }
};

// Seven windows over three screens give two each with one left over, and the spare one goes to the
// first screen: 3, 2, 2. The targets are passed as 2, 0, 1 on purpose, so the result proves that
// screens are served by their number and not in the order given.
TEST_F(ProbeLiveTvWallSend, SevenWindowsGoToThreeScreensAsThreeTwoAndTwoInScreenOrder)
{
    ASSERT_EQ(panel.GetTvWalls().size(), 1u);
    // The list as it came is kept in "vms.xml" of the program's "vms" folder.
    std::ifstream file(m_folder.Path() / "vms" / "vms.xml", std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, std::string(kWallList));
    panel.OnSplitLayout(4721);
    // Even windows play channel 3 of 7701 and odd ones the camera 7702. This alternation shows the
    // order later: on the first screen, entry 0 must be the door and entry 1 the camera.
    for (int window = 0; window < 7; ++window)
        Play(window, window % 2 ? "7702" : "7701", window % 2 ? 0 : 3);
    // Filling the windows may leave requests behind, so the record is emptied just before the
    // send.
    module.ClearRequests();
    panel.SetTvWallTargets(1, -1, {Target("9001", 2), Target("9001", 0), Target("9001", 1)});
    panel.SendToTvWallTargets(0);
    std::vector<tagSent> sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    const int shares[] = {3, 2, 2};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].target, 9001);
        EXPECT_EQ(sent[i].operation->WindowNum, shares[i]);
        // All three requests go to the same server, so the flagged screen is what tells them
        // apart: request i must flag screen i.
        EXPECT_TRUE(sent[i].operation->IsScreenFlagged(i));
    }
    // The first screen's windows are windows 0, 1 and 2 in order.
    XMLProtocalChannel* first = sent[0].operation->m_Windows[0]->GetFirstChannel();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->deviceId, "7701");
    EXPECT_EQ(first->id, 303);
    EXPECT_EQ(first->no, 3);
    EXPECT_STREQ(first->chlTitle, "Door");
    XMLProtocalChannel* camera = sent[0].operation->m_Windows[1]->GetFirstChannel();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->id, 7702);
    EXPECT_EQ(camera->no, 0);
    EXPECT_STREQ(camera->chlTitle, "Cam");
}

// Two windows over three screens are shared out as 1, 1 and 0. A share of zero must not become an
// empty request, so only two are sent.
TEST_F(ProbeLiveTvWallSend, TwoWindowsAndThreeScreensLeaveTheThirdWithoutARequest)
{
    Play(0, "7701", 3);
    Play(1, "8801", 0);
    module.ClearRequests();
    panel.SetTvWallTargets(1, -1, {Target("9001", 0), Target("9001", 1), Target("9001", 2)});
    panel.SendToTvWallTargets(0);
    std::vector<tagSent> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].operation->WindowNum, 1);
    EXPECT_EQ(sent[1].operation->WindowNum, 1);
}

// Window 3 is followed before anything plays in it. The opened stream of window 5 must pass
// without a send, and that of window 3 must cause exactly one. Event 201 with result 0 reports the
// opened stream, so sending depends on the event and not on the choice of targets.
TEST_F(ProbeLiveTvWallSend, FollowedWindowSendsWhenItsStreamOpensAndAnotherDoesNot)
{
    panel.SetTvWallTargets(0, 3, {Target("9001", 0)});
    Play(5, "8801", 0);
    module.ClearRequests();
    Route(Event(201, 0, Pane(5), "8801", 0));
    EXPECT_TRUE(module.OfCode(901).empty());
    Play(3, "7701", 3);
    Route(Event(201, 0, Pane(3), "7701", 3));
    std::vector<tagSent> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].operation->WindowNum, 1);
    XMLProtocalChannel* channel = sent[0].operation->m_Windows[0]->GetFirstChannel();
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->id, 303);
}

// Video control event 4 carries the numbers of the two exchanged windows.
TEST_F(ProbeLiveTvWallSend, ExchangedWindowsResendOnlyWhenTheFollowStateAsksForIt)
{
    Play(1, "7701", 3);
    Play(3, "8801", 0);
    // Following window 3 only: exchanging 1 and 2 sends nothing, exchanging 3 sends.
    panel.SetTvWallTargets(0, 3, {Target("9001", 0)});
    module.ClearRequests();
    panel.OnVideoCtrlEvent(4, {CMarletArg::I4(1), CMarletArg::I4(2)});
    EXPECT_TRUE(module.OfCode(901).empty());
    // It is enough that one of the two is the followed window; the other, window 0, plays nothing.
    panel.OnVideoCtrlEvent(4, {CMarletArg::I4(3), CMarletArg::I4(0)});
    EXPECT_EQ(module.OfCode(901).size(), 1u);
    // All windows followed: any exchange sends.
    panel.SetTvWallTargets(1, -1, {Target("9001", 0)});
    module.ClearRequests();
    panel.OnVideoCtrlEvent(4, {CMarletArg::I4(1), CMarletArg::I4(2)});
    // There is one target, so the exchange gives one request even though two windows changed.
    EXPECT_EQ(module.OfCode(901).size(), 1u);
}
