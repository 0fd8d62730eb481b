// Blind probes of the two TV-wall screen cells: the picture request's
// fields, a click that marks a screen (split 4, the owner's split buttons),
// unmarking, the links read back, the output cell's changed flag and clear,
// and the failed download's message.

#include "alarm/engine/AlarmOutTvWnd.h"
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

// Parent window for the cells that also plays their owner. It only records what the cells call, so
// tests can check both the values and the number of calls.
class CProbeCellParent : public CWnd, public IAlarmSplitButtonOwner, public IAlarmWallCellOwner
{
public:
    void SetSplitButtons(int windows) override { splits.push_back(windows); }
    void RestoreConfirmedWall() override { ++restored; }
    void ConfirmRequestedWall() override { ++confirmed; }
    std::vector<int> splits;
    int restored = 0;
    int confirmed = 0;
};

// Reads a 32-bit field at a byte offset of the request. Copying the bytes avoids aliasing and
// alignment trouble that a cast pointer could bring.
int32_t At(const tagLogicMsg& request, int offset)
{
    int32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(&request) + offset, sizeof value);
    return value;
}

class ProbeTvWallCell : public AlarmEditorsFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the window is created, and TearDown goes the other way
        // round.
        AlarmEditorsFixture::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"Page", WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 1000, 800), nullptr, 0));
    }
    void TearDown() override
    {
        // The window goes first, while what the base fixture set up still exists.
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
        DorvanInjectEvent(m_context->m_dorvan, event);
        DorvanRunPending(m_context->m_dorvan);
        m_context->m_msgWnd.DrainQueue();
        PumpEvents();
    }

    // A template, so that one helper serves both CAlarmTvWnd and CAlarmOutTvWnd.
    template <typename Cell> void ShowWall(Cell& cell)
    {
        ASSERT_TRUE(cell.CreateChild(&m_parent, 1));
        cell.MoveWindow(0, 0, 400, 300);
        cell.SetScreenMap(EditorWalls(), "http://vms/a", "http://vms/b");
        cell.ShowTvWall(1);
        // The wall is shown only once the picture request has been answered, so the answer must be
        // delivered before GetShownWall is checked.
        Deliver();
        PumpEvents();
        ASSERT_EQ(cell.GetShownWall(), 1);
    }

    template <typename Cell> CVmsChannelButton* Button(Cell& cell, int screenKey)
    {
        // Both at() calls throw when the wall or screen is not in the map, so a wrong key ends the
        // test instead of adding an empty entry.
        return cell.GetScreenMap().at(1).screens.at(screenKey).button;
    }

    CProbeCellParent m_parent;
};

TEST_F(ProbeTvWallCell, TheAlarmCellsPictureRequestCarriesItsKindAndBothAddresses)
{
    CAlarmTvWnd cell;
    ASSERT_TRUE(cell.CreateChild(&m_parent, 1));
    cell.MoveWindow(0, 0, 400, 300);
    cell.SetScreenMap(EditorWalls(), "http://vms/a", "http://vms/b");
    // Drops whatever was posted earlier, so that the one request counted below comes from
    // ShowTvWall.
    DorvanClearPostedRequests(m_context->m_dorvan);
    cell.ShowTvWall(1);
    const auto requests = Posted(904);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(At(requests[0], 4), 1);
    EXPECT_EQ(At(requests[0], 8), 1);
    EXPECT_EQ(At(requests[0], 12), 10);
    // Offset 16 carries the requester kind, the same place Answer fills in; 2 is the value this
    // cell responds to.
    EXPECT_EQ(At(requests[0], 16), 2);
    const char* bytes = reinterpret_cast<const char*>(&requests[0]);
    // Each address gets "//mainwall.bmp" appended and the two are joined by a bar. The double
    // slash is part of the expected text.
    EXPECT_STREQ(bytes + 48, "http://vms/a//mainwall.bmp|http://vms/b//mainwall.bmp");
    // Requested and shown wall are separate states: the first changes at once, the second stays -1
    // until an answer arrives.
    EXPECT_EQ(cell.GetRequestedWall(), 1);
    EXPECT_EQ(cell.GetShownWall(), -1) << "nothing is shown before the answer";
}

TEST_F(ProbeTvWallCell, MarkingAScreenGivesItSplitFourAndUnmarkingErasesIt)
{
    CAlarmTvWnd cell;
    ShowWall(cell);
    CVmsChannelButton* button = Button(cell, 1);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsWindowEnabled());
    EXPECT_FALSE(button->IsSelected());

    // The first click marks the screen and makes it current, which SetCurrentScreenSplit below
    // depends on.
    Click(button->GetSafeHwnd());
    PumpEvents();
    EXPECT_TRUE(button->IsSelected());
    EXPECT_EQ(cell.GetCurrentWall(), 1);
    EXPECT_EQ(cell.GetCurrentScreen(), 1);
    // The key is the device id and the channel index joined by a bar, so 9001 with index 0 gives
    // "9001|0".
    ASSERT_EQ(cell.SplitMap().count("9001|0"), 1u);
    EXPECT_EQ(cell.SplitMap().at("9001|0"), 4);
    EXPECT_EQ(m_parent.splits, std::vector<int>{4});

    std::vector<tagAlarmTvScreen> links;
    cell.GetScreenLinks(links);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].devid, 9001);
    EXPECT_EQ(links[0].chlindex, 0);
    EXPECT_EQ(links[0].wndnum, 4);

    // Changes the entry of the current screen in place, from 4 to 9.
    cell.SetCurrentScreenSplit(9);
    EXPECT_EQ(cell.SplitMap().at("9001|0"), 9);

    Click(button->GetSafeHwnd());
    PumpEvents();
    EXPECT_FALSE(button->IsSelected());
    EXPECT_EQ(cell.SplitMap().count("9001|0"), 0u);
    // The vector still holds the link read earlier, so it comes out empty only because
    // GetScreenLinks replaces the old contents.
    cell.GetScreenLinks(links);
    EXPECT_TRUE(links.empty());
}

TEST_F(ProbeTvWallCell, SetScreenLinksMarksOnlyScreensOfTheShownWallAndReadsThemBack)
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
    // The links are set before any wall is shown. Both are kept in the split map, including 7777,
    // which is on no wall.
    cell.SetScreenLinks({second, foreign});
    EXPECT_EQ(cell.SplitMap().size(), 2u);
    cell.ShowTvWall(1);
    Deliver();
    PumpEvents();
    ASSERT_EQ(cell.GetShownWall(), 1);
    // Button keys count from 1 and channel indexes from 0, so the link with index 1 marks button 2
    // and leaves button 1 alone.
    EXPECT_TRUE(Button(cell, 2)->IsSelected());
    EXPECT_FALSE(Button(cell, 1)->IsSelected());

    std::vector<tagAlarmTvScreen> links;
    cell.GetScreenLinks(links);
    ASSERT_EQ(links.size(), 1u) << "a screen of no wall in the map is not read back";
    EXPECT_EQ(links[0].devid, 9001);
    EXPECT_EQ(links[0].chlindex, 1);
    EXPECT_EQ(links[0].wndnum, 9);
}

// The changed flag goes from 0 to 1 with the click and back to 0 with ClearLinks, which must also
// unmark the button. Links use the same "device|index" key as the alarm cell.
TEST_F(ProbeTvWallCell, TheOutputCellsClickChangesItsLinksAndClearUndoesIt)
{
    CAlarmOutTvWnd cell;
    ShowWall(cell);
    EXPECT_EQ(cell.IsLinkChanged(), 0);
    CVmsChannelButton* button = Button(cell, 2);
    ASSERT_TRUE(button->IsWindowEnabled());
    Click(button->GetSafeHwnd());
    PumpEvents();
    EXPECT_EQ(cell.IsLinkChanged(), 1);
    ASSERT_EQ(cell.Links().count("9001|1"), 1u);
    EXPECT_EQ(cell.Links().at("9001|1").serverId, 9001);
    EXPECT_EQ(cell.Links().at("9001|1").screenIndex, 1);
    EXPECT_EQ(cell.Links().at("9001|1").reserved, 0);

    cell.ClearLinks();
    EXPECT_EQ(cell.IsLinkChanged(), 0);
    EXPECT_FALSE(button->IsSelected());
}

TEST_F(ProbeTvWallCell, AFailedDownloadSaysSoAndRestoresTheOwnersChoice)
{
    CAlarmTvWnd cell;
    ASSERT_TRUE(cell.CreateChild(&m_parent, 1));
    cell.MoveWindow(0, 0, 400, 300);
    cell.SetScreenMap(EditorWalls(), "http://vms/a", "http://vms/b");
    cell.ShowTvWall(1);
    Deliver();
    PumpEvents();
    // The first, successful showing may already have called the owner, so the counters start
    // afresh before the answer under test.
    m_parent.restored = 0;
    m_parent.confirmed = 0;
    // Wall 1, failed, requester kind 2: the wall and kind match the cell, so the failure reaches
    // it.
    Answer(1, 1, 2);
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LangText(L"Fail to download pic!"));
    EXPECT_EQ(boxes[0].caption, LangText(L"System Prompt"));
    // The mask 0xF0 picks the icon bits out of the message box type, so the button bits do not
    // matter.
    EXPECT_EQ(boxes[0].type & 0xF0u, MB_ICONWARNING);
    EXPECT_EQ(m_parent.restored, 1);
    EXPECT_EQ(m_parent.confirmed, 0);
}

TEST_F(ProbeTvWallCell, ASuccessWithoutTheFileSaysThePictureIsMissing)
{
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
    ASSERT_TRUE(m_ui.MessageBoxes().empty());
    // Removed only after the wall was shown from it. The next answer reports success but finds no
    // picture, and the owner is told to restore its choice just as after a failure.
    std::filesystem::remove(m_folder.Path() / "vms" / "mainwall.bmp");
    Answer(1, 0, 2);
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LangText(L"The pic is not exist!"));
    EXPECT_EQ(boxes[0].caption, LangText(L"System Prompt"));
    EXPECT_EQ(m_parent.restored, 1);
    EXPECT_EQ(m_parent.confirmed, 0);
}

TEST_F(ProbeTvWallCell, AnAnswerForAnotherRequesterKindDoesNotReachTheAlarmCell)
{
    CAlarmTvWnd cell;
    ASSERT_TRUE(cell.CreateChild(&m_parent, 1));
    cell.SetScreenMap(EditorWalls(), "http://vms/a", "http://vms/b");
    cell.ShowTvWall(1);
    Deliver();
    PumpEvents();
    m_parent.restored = 0;
    m_parent.confirmed = 0;
    // The same failed answer for wall 1 as would raise a box for kind 2. Only the kind differs, so
    // silence shows that the cell filters by it.
    Answer(1, 1, 4);
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
    EXPECT_EQ(m_parent.restored, 0);
}

TEST_F(ProbeTvWallCell, AnAnswerForAnotherWallIsIgnored)
{
    CAlarmTvWnd cell;
    ASSERT_TRUE(cell.CreateChild(&m_parent, 1));
    cell.SetScreenMap(EditorWalls(), "http://vms/a", "http://vms/b");
    cell.ShowTvWall(1);
    Deliver();
    PumpEvents();
    m_parent.restored = 0;
    m_parent.confirmed = 0;
    // Kind 2 fits the cell but wall 5 is not the one it asked for, so the shown wall stays 1.
    Answer(5, 0, 2);
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
    // Both counters only go up from 0, so a sum of 0 means that neither was called.
    EXPECT_EQ(m_parent.restored + m_parent.confirmed, 0);
    EXPECT_EQ(cell.GetShownWall(), 1);
}

} // namespace
} // namespace alarmeditortest
