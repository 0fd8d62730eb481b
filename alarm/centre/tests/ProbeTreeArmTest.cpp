// Blind probes of the device tree's arming menu in the alarm centre: the
// items offered per node, and what choosing a kind arms under a node.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "organisation/tests/TreeTestWorld.h"
#include "platform/testing/Pump.h"
#include "platform/win/Cursor.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/TreeCtrl.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace alarmcentretest {
namespace {

using namespace kavo::test;

// Each test builds the view with Show(), right-clicks a node through Menu(), and compares either
// the menu that came up or the arms the engine recorded. The clicks go to the tree's own window,
// so the path from mouse to engine is covered as a whole.
class ProbeTreeArm : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_app.allRights = true;
    }
    void RightClickAt(POINT point)
    {
        // The cursor is moved to the same spot as the click, in screen coordinates, so code that
        // asks for the cursor position and code that reads the message's point get the same place.
        CPoint screen = point;
        m_dlg.m_deviceTree.ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        RightClick(m_dlg.m_deviceTree.GetSafeHwnd(), point);
    }
    CTreeTestApp m_app;
    void Show()
    {
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        ExpandAll(m_dlg.m_deviceTree.GetRootItem());
        PumpEvents();
    }
    void ExpandAll(HTREEITEM item)
    {
        // Walks the siblings in the loop and the children by recursion; a null item ends both.
        for (; item; item = m_dlg.m_deviceTree.GetNextSiblingItem(item)) {
            m_dlg.m_deviceTree.Expand(item, TVE_EXPAND);
            ExpandAll(m_dlg.m_deviceTree.GetChildItem(item));
        }
    }
    HTREEITEM Find(HTREEITEM item, const CString& text)
    {
        // Searches depth first, a node before its children, and matches on part of the text. The
        // first hit wins, so a test must pass text that no earlier node contains.
        for (; item; item = m_dlg.m_deviceTree.GetNextSiblingItem(item)) {
            if (m_dlg.m_deviceTree.GetItemText(item).Find(text) >= 0)
                return item;
            if (HTREEITEM found = Find(m_dlg.m_deviceTree.GetChildItem(item), text))
                return found;
        }
        return nullptr;
    }
    // Right-clicks the node and answers the menu with command; the menu shown.
    CScopedMenuAnswer::Shown Menu(const wchar_t* node, UINT command)
    {
        HTREEITEM item = Find(m_dlg.m_deviceTree.GetRootItem(), CString(node));
        EXPECT_NE(item, nullptr) << CStringA(node).GetString();
        if (!item)
            return {};
        // Scrolling comes before GetItemRect(), which gives the rectangle for the present scroll
        // position and fails for an item that is not visible.
        m_dlg.m_deviceTree.EnsureVisible(item);
        CRect label;
        m_dlg.m_deviceTree.GetItemRect(item, &label, TRUE);
        // The answer must be in place before the click, or the menu would open with nothing to
        // answer it. Tests that only read the menu pass 0 as the command.
        CScopedMenuAnswer answer(command);
        RightClickAt(label.CenterPoint());
        PumpEvents();
        EXPECT_EQ(answer.Menus().size(), 1u) << CStringA(node).GetString();
        // Returns a copy because answer ends with this method; with no menu shown the result is
        // empty instead of an index past the end.
        return answer.Menus().empty() ? CScopedMenuAnswer::Shown{} : answer.Menus()[0];
    }
    static std::vector<UINT> BasicIds(const CScopedMenuAnswer::Shown& menu)
    {
        std::vector<UINT> ids;
        // Keeps only ids 1167 to 1172 and leaves them in menu order, so callers can check the
        // order as well as the choice.
        for (UINT id : menu.ids)
            if (id >= 1167 && id <= 1172)
                ids.push_back(id);
        return ids;
    }
};

TEST_F(ProbeTreeArm, RecorderOffersTheFourDeviceKindsInMenuOrder)
{
    Show();
    const auto menu = Menu(L"Yard DVR", 0);
    EXPECT_EQ(BasicIds(menu), (std::vector<UINT>{1169, 1167, 1168, 1170}));
    // ids and texts run in parallel, so the position of an id also finds its text; a missing id
    // gives an empty string, which fails the comparison.
    auto text = [&menu](UINT id) {
        auto at = std::find(menu.ids.begin(), menu.ids.end(), id);
        return at == menu.ids.end() ? CString() : menu.texts[at - menu.ids.begin()];
    };
    EXPECT_EQ(text(1169), CString(L"Moving Detect"));
    EXPECT_EQ(text(1168), CString(L"VideoShelter"));
}

TEST_F(ProbeTreeArm, ChannelOffersNoExternalAndNoHostItems)
{
    Show();
    EXPECT_EQ(BasicIds(Menu(L"Gate 2", 0)), (std::vector<UINT>{1169, 1167, 1168}));
}

TEST_F(ProbeTreeArm, VideoLossOnARecorderArmsEveryChannelButNoInputAndReportsOnce)
{
    Show();
    // Cleared after Show(), so that nothing recorded while the view was built is counted.
    m_engine->treeArms.clear();
    m_engine->commands.clear();
    Menu(L"Yard DVR", 1167);
    PumpEvents();
    using Arm = CRecordingEngine::TreeArm;
    // After the device id and channel comes the type of source: 2 for a camera, 3 for a channel, 4
    // for an alarm input. The next number follows the command: 1 for 1167, 2 for 1170, 3 for 1169.
    EXPECT_EQ(m_engine->treeArms, (std::vector<Arm>{{"D1", 0, 3, 1, 1}, {"D1", 1, 3, 1, 1}}));
    const auto fives = std::count_if(m_engine->commands.begin(), m_engine->commands.end(),
                                     [](const std::array<int, 3>& c) { return c[0] == 5; });
    EXPECT_EQ(fives, 1);
    auto five = std::find_if(m_engine->commands.begin(), m_engine->commands.end(),
                             [](const std::array<int, 3>& c) { return c[0] == 5; });
    // Stops the test here if there is no such command, as the next line dereferences the iterator.
    ASSERT_NE(five, m_engine->commands.end());
    EXPECT_EQ(*five, (std::array<int, 3>{5, 0, 1}));
}

TEST_F(ProbeTreeArm, OuterAlarmOnTheDepartmentArmsOnlyAlarmInputs)
{
    Show();
    m_engine->treeArms.clear();
    Menu(L"HQ", 1170);
    PumpEvents();
    using Arm = CRecordingEngine::TreeArm;
    EXPECT_EQ(m_engine->treeArms, (std::vector<Arm>{{"D1", 1, 4, 2, 1}}));
}

TEST_F(ProbeTreeArm, MotionOnTheDepartmentArmsTheIpcAndChannelsNotInputs)
{
    Show();
    m_engine->treeArms.clear();
    Menu(L"HQ", 1169);
    PumpEvents();
    using Arm = CRecordingEngine::TreeArm;
    std::vector<Arm> arms = m_engine->treeArms;
    // Sorted by device and channel, so the test does not depend on the order in which the tree is
    // walked.
    std::sort(arms.begin(), arms.end(), [](const Arm& a, const Arm& b) {
        return std::tie(a.id, a.channel) < std::tie(b.id, b.channel);
    });
    EXPECT_EQ(arms, (std::vector<Arm>{{"C9", 0, 2, 3, 1}, {"D1", 0, 3, 3, 1}, {"D1", 1, 3, 3, 1}}));
}

TEST_F(ProbeTreeArm, ChannelHeldByARunningTaskIsSkipped)
{
    tagAlarmTask task;
    task.id = 0;
    task.used = 1;
    tagAlarmParam source;
    std::strcpy(source.devid, "D1");
    source.chlindex = 0;
    source.devtype = 3;
    // The running task holds channel 0 of D1, so arming the recorder reaches channel 1 alone.
    task.channels.push_back(source);
    m_engine->tasks[0] = task;
    Show();
    m_engine->treeArms.clear();
    Menu(L"Yard DVR", 1167);
    PumpEvents();
    using Arm = CRecordingEngine::TreeArm;
    EXPECT_EQ(m_engine->treeArms, (std::vector<Arm>{{"D1", 1, 3, 1, 1}}));
}

TEST_F(ProbeTreeArm, BypassOnANodeThatIsNotAZoneDoesNothing)
{
    Show();
    m_engine->treeArms.clear();
    m_engine->commands.clear();
    HTREEITEM item = Find(m_dlg.m_deviceTree.GetRootItem(), CString(L"Yard DVR"));
    ASSERT_NE(item, nullptr);
    // The command is sent straight to the dialog, without a menu, so the selection is what names
    // the node.
    m_dlg.m_deviceTree.SelectItem(item);
    m_dlg.SendMessage(WM_COMMAND, 1172, 0);
    EXPECT_TRUE(m_engine->treeArms.empty());
    EXPECT_TRUE(m_engine->commands.empty());
}

TEST_F(ProbeTreeArm, RightClickBesideEveryItemShowsNoMenu)
{
    Show();
    CRect client;
    m_dlg.m_deviceTree.GetClientRect(&client);
    CScopedMenuAnswer answer(0u);
    // Five pixels inside the bottom right corner, which works as long as the expanded tree does
    // not reach that far.
    RightClickAt(CPoint(client.right - 5, client.bottom - 5));
    PumpEvents();
    EXPECT_TRUE(answer.Menus().empty());
}

TEST_F(ProbeTreeArm, WithoutTheArmingRightEveryItemIsGreyed)
{
    m_app.allRights = false;
    Show();
    const auto menu = Menu(L"Yard DVR", 0);
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(BasicIds(menu).empty());
    for (UINT id : BasicIds(menu))
        EXPECT_NE(m_dlg.m_menuAlarm.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED, 0u) << id;
}

} // namespace
} // namespace alarmcentretest
