// The alarm TV-wall cell: screen links set before the wall shows and read
// back, and the picture answers that reach it through the dispatcher.

#include "alarm/engine/AlarmTvWnd.h"
#include "alarm/engine/tests/AlarmEditorsFixture.h"

#include "core/language/InitLanguage.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "tvwall/VmsChannelButton.h"

#include <cstring>
#include <string>
#include <vector>

namespace alarmeditortest {
namespace {

using namespace kavo::test;

class CCellParent : public CWnd, public IAlarmSplitButtonOwner, public IAlarmWallCellOwner
{
public:
    void SetSplitButtons(int windows) override { splits.push_back(windows); }
    void RestoreConfirmedWall() override { ++restored; }
    void ConfirmRequestedWall() override { ++confirmed; }
    std::vector<int> splits;
    int restored = 0;
    int confirmed = 0;
};

class AlarmTvWndTest : public AlarmEditorsFixture
{
protected:
    void SetUp() override
    {
        AlarmEditorsFixture::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"Page", WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 1000, 800), nullptr, 0));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        AlarmEditorsFixture::TearDown();
    }

    // Event 904 through the stand-in and the dispatcher.
    void Answer(int wallKey, int failed, int requesterKind)
    {
        tagLogicMsg event = MakeLogicMsg(904);
        event.SetInt(4, wallKey);
        event.SetInt(8, failed);
        event.SetInt(16, requesterKind);
        DorvanInjectEvent(StandIn(*m_context), event);
        DorvanRunPending(StandIn(*m_context));
        m_context->m_msgWnd.DrainQueue();
        PumpEvents();
    }

    template <typename Cell> CVmsChannelButton* Button(Cell& cell, int screenKey)
    {
        return cell.GetScreenMap().at(1).screens.at(screenKey).button;
    }

    CCellParent m_parent;
};

TEST_F(AlarmTvWndTest, SetScreenLinksMarksOnlyScreensOfTheShownWallAndReadsThemBack)
{
    CAlarmTvWnd cell;
    ASSERT_TRUE(cell.CreateChild(&m_parent, 1));
    cell.MoveWindow(0, 0, 400, 300);
    cell.SetScreenMap(EditorWalls(), "http://vms/a", "http://vms/b");
    tagAlarmTvScreen second{};
    second.devid = 9001;
    second.chlindex = 1;
    second.wndnum = 9;
    tagAlarmTvScreen foreign{};
    foreign.devid = 7777;
    foreign.chlindex = 0;
    foreign.wndnum = 4;
    cell.SetScreenLinks({second, foreign});
    EXPECT_EQ(cell.SplitMap().size(), 2u);
    cell.ShowTvWall(1);
    Deliver();
    PumpEvents();
    ASSERT_EQ(cell.GetShownWall(), 1);
    EXPECT_TRUE(Button(cell, 2)->IsSelected());
    EXPECT_FALSE(Button(cell, 1)->IsSelected());

    std::vector<tagAlarmTvScreen> links;
    cell.GetScreenLinks(links);
    ASSERT_EQ(links.size(), 1u) << "a screen of no wall in the map is not read back";
    EXPECT_EQ(links[0].devid, 9001);
    EXPECT_EQ(links[0].chlindex, 1);
    EXPECT_EQ(links[0].wndnum, 9);
}

// Answers to the cell's picture request of wall 1: only a failure or a
// missing picture for that wall and for this requester kind speaks, and then
// the owner's committed choice comes back.
TEST_F(AlarmTvWndTest, PictureAnswersForTheRequestedWall)
{
    struct tagCase
    {
        const char* what;
        int wallKey;
        int failed;
        int requesterKind;
        bool pictureGone;
        const wchar_t* text;  // nullptr: no message and no restore
    };
    const tagCase cases[] = {
        {"failed", 1, 1, 2, false, L"Fail to download pic!"},
        {"done without the file", 1, 0, 2, true, L"The pic is not exist!"},
        {"another requester kind", 1, 1, 4, false, nullptr},
        {"another wall", 5, 0, 2, false, nullptr},
    };
    for (const tagCase& c : cases) {
        SCOPED_TRACE(c.what);
        CAlarmTvWnd cell;
        ASSERT_TRUE(cell.CreateChild(&m_parent, 1));
        cell.MoveWindow(0, 0, 400, 300);
        cell.SetScreenMap(EditorWalls(), "http://vms/a", "http://vms/b");
        cell.ShowTvWall(1);
        Deliver();
        PumpEvents();
        ASSERT_EQ(cell.GetShownWall(), 1);
        m_parent.restored = 0;
        m_parent.confirmed = 0;
        const size_t boxesBefore = m_ui.MessageBoxes().size();
        if (c.pictureGone)
            std::filesystem::remove(m_folder.Path() / "vms" / "mainwall.bmp");
        Answer(c.wallKey, c.failed, c.requesterKind);
        auto boxes = m_ui.MessageBoxes();
        boxes.erase(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(boxesBefore));
        if (c.text) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, LangText(c.text));
            EXPECT_EQ(boxes[0].caption, LangText(L"System Prompt"));
            EXPECT_EQ(boxes[0].type & 0xF0u, MB_ICONWARNING);
            EXPECT_EQ(m_parent.restored, 1);
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(m_parent.restored, 0);
            EXPECT_EQ(cell.GetShownWall(), 1);
        }
        EXPECT_EQ(m_parent.confirmed, 0);
        cell.DestroyWindow();
    }
}

// The screen buttons by the screen's server: a screen of a server in the
// organisation (rights granted) is enabled and marked from the split map; a
// screen whose server is not in the organisation stays disabled and unmarked
// though its link is in the split map. With a 1600 x 900 picture in a
// 400 x 300 cell the screen at (800, 450) of 400 x 225 becomes a 100 x 56
// button at (200, 150).
TEST_F(AlarmTvWndTest, AScreenOfAServerOutsideTheOrganisationStaysDisabled)
{
    TvWallMap walls = EditorWalls();
    std::snprintf(walls[1].screens[2].sid, sizeof walls[1].screens[2].sid, "9999");
    CAlarmTvWnd cell;
    ASSERT_TRUE(cell.CreateChild(&m_parent, 1));
    cell.MoveWindow(0, 0, 400, 300);
    cell.SetScreenMap(walls, "http://vms/a", "http://vms/b");
    tagAlarmTvScreen known{};
    known.devid = 9001;
    known.chlindex = 0;
    known.wndnum = 4;
    tagAlarmTvScreen outside{};
    outside.devid = 9999;
    outside.chlindex = 1;
    outside.wndnum = 4;
    cell.SetScreenLinks({known, outside});
    cell.ShowTvWall(1);
    Deliver();
    PumpEvents();
    ASSERT_EQ(cell.GetShownWall(), 1);
    CVmsChannelButton* first = Button(cell, 1);
    CVmsChannelButton* second = Button(cell, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->IsWindowEnabled());
    EXPECT_TRUE(first->IsSelected());
    EXPECT_FALSE(second->IsWindowEnabled());
    EXPECT_FALSE(second->IsSelected());
    CRect placed;
    first->GetWindowRect(&placed);
    cell.ScreenToClient(&placed);
    EXPECT_EQ(placed, CRect(CPoint(200, 150), CSize(100, 56)));
    cell.DestroyWindow();
}

// The logged-in user sees server 9001 without the right to use it (its use
// flag 0, its screens' rights kept) and is granted server 9002, whose second
// screen is switched off (its channel right 0).
class AlarmTvWndRightsTest : public AlarmTvWndTest
{
protected:
    std::shared_ptr<CSimWorld> MakeWorld() override
    {
        auto world = EditorWorld();
        tagSimGrant seen;
        seen.deviceId = "9001";
        seen.live = false;
        tagSimGrant used;
        used.deviceId = "9002";
        world->SetUser({"admin", "admin", false, false, {seen, used}});
        tagSimServer vms;
        vms.id = "9002";
        vms.name = "Second wall server";
        vms.type = "VMS";
        vms.departmentId = 1;
        tagSimTvWall wall;
        wall.id = 2;
        wall.order = 2;
        wall.name = "Side Wall";
        wall.picture = "sidewall.bmp";
        wall.screens = {{1, "Side 1", "1", 0, 0, 400, 225}, {2, "Side 2", "1", 400, 0, 400, 225}};
        wall.screens[1].enabled = false;
        vms.tvWalls = {wall};
        world->SetServer(vms);
        return world;
    }
};

// A screen is enabled only when its server's use flag is set and its channel
// right is granted; otherwise it stays disabled and unmarked though linked.
TEST_F(AlarmTvWndRightsTest, AScreenWithoutTheServersUseFlagOrItsChannelRightStaysDisabled)
{
    TvWallMap walls = EditorWalls();
    for (const auto& [key, index] : {std::pair{2, 1}, std::pair{3, 0}}) {
        TvWallScreen& screen = walls[1].screens[key];
        screen = walls[1].screens[1];
        std::snprintf(screen.sid, sizeof screen.sid, "9002");
        screen.index = index;
        screen.button = nullptr;
    }
    CAlarmTvWnd cell;
    ASSERT_TRUE(cell.CreateChild(&m_parent, 1));
    cell.MoveWindow(0, 0, 400, 300);
    cell.SetScreenMap(walls, "http://vms/a", "http://vms/b");
    std::vector<tagAlarmTvScreen> links;
    for (const auto& [server, index] : {std::pair{9001, 0}, std::pair{9002, 1}, std::pair{9002, 0}}) {
        tagAlarmTvScreen link{};
        link.devid = server;
        link.chlindex = index;
        link.wndnum = 4;
        links.push_back(link);
    }
    cell.SetScreenLinks(links);
    cell.ShowTvWall(1);
    Deliver();
    PumpEvents();
    ASSERT_EQ(cell.GetShownWall(), 1);
    const struct
    {
        const char* what;
        int key;
        bool usable;
    } cases[] = {{"server without use flag", 1, false}, {"screen without channel right", 2, false}, {"granted", 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVmsChannelButton* button = Button(cell, c.key);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->IsWindowEnabled() != FALSE, c.usable);
        EXPECT_EQ(button->IsSelected(), c.usable);
    }
    cell.DestroyWindow();
}

} // namespace
} // namespace alarmeditortest
