#include "core/context/AppQueues.h"
#include "core/events/BoardCommandPump.h"
#include "core/events/RoutingMessages.h"
#include "organisation/tests/DeviceTreePanelFixture.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/FrameWnd.h"
#include "platform/win/View.h"
#include "res/resource.h"

#include <gtest/gtest.h>

namespace {

class CRestoreView : public CView
{
public:
    int restores = 0;
    void OnDraw(CDC*) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KAVO_RESTORE_VIEW)
            ++restores;
        return CView::WindowProc(message, wParam, lParam);
    }

protected:
    // The test owns it.
    void PostNcDestroy() override {}
};

class CFullScreenFrame : public CFrameWnd, public IMainFrameTreeTarget
{
public:
    bool fullScreen = false;
    int leaves = 0;
    bool IsFullScreen() const override { return fullScreen; }
    void LeaveFullScreen() override { ++leaves; }

protected:
    void PostNcDestroy() override {}
};

// Keys of the panel: Esc leaves the main frame's full screen or restores its
// view; Enter in the search box runs the search. The control keyboard's
// channel number opens the channel, the alarm centre's lookup selects it.
class DeviceTreeKeys : public DeviceTreePanel
{
protected:
    void SetUp() override
    {
        DeviceTreePanel::SetUp();
        ASSERT_TRUE(m_frame.Create(nullptr, L"main"));
        ASSERT_TRUE(m_view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &m_frame, 1));
        m_frame.SetActiveView(&m_view, FALSE);
        m_context->SetWindow(SLOT_MAIN_FRAME, &m_frame);
        m_panel.LayoutControls(0);
        m_parent.ShowWindow(SW_SHOW);
        m_panel.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
        m_frame.SetActiveView(nullptr, FALSE);
        m_view.DestroyWindow();
        m_frame.DestroyWindow();
        DeviceTreePanel::TearDown();
    }

    void Press(UINT key, CWnd* target)
    {
        target->SetFocus();
        kavo::test::PressKey(target->GetSafeHwnd(), key);
        kavo::test::PumpEvents();
    }

    CFullScreenFrame m_frame;
    CRestoreView m_view;
};

TEST_F(DeviceTreeKeys, EscLeavesFullScreenOrRestoresTheViewAndEnterSearches)
{
    m_frame.fullScreen = true;
    Press(VK_ESCAPE, &m_panel.Tree());
    EXPECT_EQ(m_frame.leaves, 1);
    EXPECT_EQ(m_view.restores, 0);
    m_frame.fullScreen = false;
    Press(VK_ESCAPE, &m_panel.Tree());
    EXPECT_EQ(m_frame.leaves, 1);
    EXPECT_EQ(m_view.restores, 1) << "the main frame's view leaves its maximised mode";

    // Enter on the tree does not search; in the search box it does.
    m_panel.SetSearchText(L"Gate house");
    m_panel.Tree().SelectItem(DeviceItem("C1"));
    Press(VK_RETURN, &m_panel.Tree());
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), DeviceItem("C1"));
    CWnd* box = m_panel.GetDlgItem(IDC_TREE_SEARCH_BOX);
    ASSERT_NE(box, nullptr);
    Press(VK_RETURN, box->GetWindow(GW_CHILD) ? box->GetWindow(GW_CHILD) : box);
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), DeviceItem("D2"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DeviceTreeKeys, ChannelNumberOpensTheChannelAndALookupSelectsIt)
{
    // Channel ids 11..13 belong to the recorder.
    m_panel.OpenChannelByNumber(12);
    m_panel.OpenChannelByNumber(-1);
    m_panel.OpenChannelByNumber(99);
    ASSERT_EQ(Jobs().size(), 1U);
    EXPECT_EQ(std::string(Jobs()[0].deviceId), "D1");
    EXPECT_EQ(Jobs()[0].channel, 1);

    m_panel.SelectChannelItem("D1", 2);
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), Channel("D1", 2));
    m_panel.SelectChannelItem("D2", 9);
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), DeviceItem("D2")) << "a channel it lacks selects the device";
}

// The control keyboard's digits and its open key reach the panel through
// the command pump and the window table.
TEST_F(DeviceTreeKeys, KeyboardDigitsAndTheOpenKeyOpenTheChannelOfThatId)
{
    CAppQueues queues;
    tagBoardPumpParts parts;
    parts.queues = &queues;
    parts.window = [this](WindowSlot slot) { return m_context->GetWindow(slot); };
    CBoardCommandPump pump(parts);
    auto key = [&queues](BYTE command, BYTE argument) {
        const BYTE frame[] = {0xA8, command, argument, 0, 0};
        ASSERT_TRUE(queues.AppendBoardFrame(frame, sizeof frame));
    };

    key(1, 1);
    key(1, 2);
    key(20, 0);
    key(1, 2);
    key(1, 1);
    key(20, 0);
    key(20, 0);  // no digits left: nothing opens
    pump.OnBoardCommand(0, 0);
    ASSERT_EQ(Jobs().size(), 2U);
    EXPECT_EQ(std::string(Jobs()[0].deviceId), "D1");
    EXPECT_EQ(Jobs()[0].channel, 1);
    EXPECT_EQ(std::string(Jobs()[1].deviceId), "C1");
    EXPECT_EQ(Jobs()[1].channel, 0);
    EXPECT_EQ(pump.GetBoardNumber(), -1);
}

// The tree asks the panel for an item's tip: a device's tip is copied
// within the buffer, other items get none.
TEST_F(DeviceTreeKeys, InfoTipOfADeviceFitsTheBuffer)
{
    auto ask = [&](HTREEITEM item, int size) {
        std::wstring buffer(static_cast<size_t>(size), L'#');
        NMTVGETINFOTIP tip{};
        tip.hdr.hwndFrom = m_panel.Tree().GetSafeHwnd();
        tip.hdr.idFrom = IDC_DEVICE_TREE;
        tip.hdr.code = TVN_GETINFOTIP;
        tip.hItem = item;
        tip.pszText = buffer.data();
        tip.cchTextMax = size;
        m_panel.SendMessage(WM_NOTIFY, IDC_DEVICE_TREE, reinterpret_cast<LPARAM>(&tip));
        return std::wstring(buffer.c_str());
    };
    CString full;
    ASSERT_TRUE(m_panel.Tree().GetDeviceTipText(full, DeviceItem("D1")));
    EXPECT_EQ(ask(DeviceItem("D1"), 200), std::wstring(full.GetString()));
    EXPECT_EQ(ask(DeviceItem("D1"), 5), std::wstring(full.GetString()).substr(0, 4));
    EXPECT_EQ(ask(Channel("D1", 0), 8), std::wstring(8, L'#')) << "no tip";
}

} // namespace

