/*
 * Drives real windows with mouse input and checks what a CVmsChannelButton reports to its parent.
 * The parent records the messages WM_USER + 540, 541 and 542 together with the button's selection
 * at that moment, so the tests can check the order of toggling and reporting as well as the keys.
 * The fixture creates both windows anew for each test. The remaining tests compare the split
 * button table with its expected numbers and check when CreateScreenSplitButton makes a window.
 */
#include "tvwall/ScreenSplitButton.h"
#include "tvwall/VmsChannelButton.h"

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Dc.h"
#include "platform/win/WinApp.h"
#include "toolkit/xSkinButton.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class CProbeButtonParent : public CWnd
{
public:
    struct Sent
    {
        UINT message;
        int wall;
        int screen;
        // Sampled while the message is being handled; asking the button after the click could not
        // tell whether it toggled before or after the report.
        bool selectedThen;
    };
    std::vector<Sent> received;
    // Not owned, and null until SetUp has created both windows; Record() stores false for the
    // selection until then.
    CVmsChannelButton* button = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
    LRESULT OnDown(WPARAM w, LPARAM l) { return Record(WM_USER + 540, w, l); }
    LRESULT OnRight(WPARAM w, LPARAM l) { return Record(WM_USER + 541, w, l); }
    LRESULT OnUp(WPARAM w, LPARAM l) { return Record(WM_USER + 542, w, l); }

private:
    // The handlers share this path: w arrives as the wall key and l as the screen key.
    LRESULT Record(UINT message, WPARAM w, LPARAM l)
    {
        received.push_back({message, static_cast<int>(w), static_cast<int>(l), button && button->IsSelected()});
        return 0;
    }
};

BEGIN_MESSAGE_MAP(CProbeButtonParent, CWnd)
    ON_MESSAGE(WM_USER + 540, &CProbeButtonParent::OnDown)
    ON_MESSAGE(WM_USER + 541, &CProbeButtonParent::OnRight)
    ON_MESSAGE(WM_USER + 542, &CProbeButtonParent::OnUp)
END_MESSAGE_MAP()

class ProbeScreenButton : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"wall", WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 300, 120), nullptr, 0));
        ASSERT_TRUE(m_button.Create(L"Screen 2", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 130, 70),
                                    &m_parent, 0));
        m_parent.button = &m_button;
    }

    // Declared before the button, so the button is destroyed first, while its parent object still
    // exists.
    CProbeButtonParent m_parent;
    CVmsChannelButton m_button;
};

TEST_F(ProbeScreenButton, StartsWithoutKeysLinkOrSelection)
{
    EXPECT_EQ(m_button.m_nWallKey, -1);
    EXPECT_EQ(m_button.m_nScreenKey, -1);
    EXPECT_EQ(m_button.m_nLinkIndex, -1);
    EXPECT_FALSE(m_button.m_bSelected);
    EXPECT_FALSE(m_button.m_bHover);
    EXPECT_FALSE(m_button.m_bPressed);
    EXPECT_FALSE(m_button.m_bShowLink);
}

TEST_F(ProbeScreenButton, TwoClicksToggleBackAndReportEachPressAndRelease)
{
    m_button.m_nWallKey = 4;
    m_button.m_nScreenKey = 9;
    kavo::test::Click(m_button.GetSafeHwnd());
    kavo::test::PumpEvents();
    EXPECT_TRUE(m_button.IsSelected());
    kavo::test::Click(m_button.GetSafeHwnd());
    kavo::test::PumpEvents();
    EXPECT_FALSE(m_button.IsSelected());
    ASSERT_EQ(m_parent.received.size(), 4u);
    // Each click gives 540 on press and 542 on release, so the presses sit at indexes 0 and 2.
    const UINT expected[] = {WM_USER + 540, WM_USER + 542, WM_USER + 540, WM_USER + 542};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m_parent.received[i].message, expected[i]) << i;
        EXPECT_EQ(m_parent.received[i].wall, 4) << i;
        EXPECT_EQ(m_parent.received[i].screen, 9) << i;
    }
    // The press is reported after the selection was toggled.
    EXPECT_TRUE(m_parent.received[0].selectedThen);
    EXPECT_FALSE(m_parent.received[2].selectedThen);
}

TEST_F(ProbeScreenButton, RightPressReportsWithoutTogglingTheSelection)
{
    m_button.m_nWallKey = 1;
    m_button.m_nScreenKey = 0;
    kavo::test::RightClick(m_button.GetSafeHwnd());
    kavo::test::PumpEvents();
    EXPECT_FALSE(m_button.IsSelected());
    // Only the first message is pinned down; the loop below just rules out a left-press report
    // among the rest.
    ASSERT_FALSE(m_parent.received.empty());
    EXPECT_EQ(m_parent.received[0].message, static_cast<UINT>(WM_USER + 541));
    EXPECT_EQ(m_parent.received[0].wall, 1);
    EXPECT_EQ(m_parent.received[0].screen, 0);
    for (const auto& sent : m_parent.received)
        EXPECT_NE(sent.message, static_cast<UINT>(WM_USER + 540));
}

TEST(ProbeScreenSplitButtons, TableOfIdsAndSourceRectangles)
{
    // Row i stands for (i + 1) squared screens. Its source rectangle is 31 wide and 27 high and
    // moves down 30 per row: row 5 runs from 154 to 181.
    const int splits[] = {1, 4, 9, 16, 25, 36};
    for (int i = 0; i < kScreenSplitButtonCount; ++i) {
        const tagScreenSplitButton& row = ScreenSplitButtonTable[static_cast<size_t>(i)];
        EXPECT_EQ(row.split, splits[i]) << i;
        EXPECT_EQ(row.id, static_cast<UINT>(4744 + i)) << i;
        EXPECT_EQ(row.source.left, 9) << i;
        EXPECT_EQ(row.source.top, 4 + 30 * i) << i;
        EXPECT_EQ(row.source.right, 40) << i;
        EXPECT_EQ(row.source.bottom, 31 + 30 * i) << i;
        EXPECT_EQ(row.place.left, 0) << i;
        EXPECT_EQ(row.place.top, 0) << i;
        EXPECT_EQ(row.place.right, 0) << i;
        EXPECT_EQ(row.place.bottom, 0) << i;
    }
}

TEST_F(ProbeScreenButton, SplitButtonPastTheTableOrWithoutButtonCreatesNothing)
{
    CClientDC dc(&m_parent);
    CxSkinButton past;
    // The last row is 5, so 6 is the first index past the table.
    CreateScreenSplitButton(6, &m_parent, &dc, &past, nullptr, RGB(1, 2, 3));
    EXPECT_EQ(past.GetSafeHwnd(), nullptr);
    CreateScreenSplitButton(0, &m_parent, &dc, nullptr, nullptr, RGB(1, 2, 3));
    // There is no button object to ask here, so the child is looked up by the id row 0 would have
    // given it.
    EXPECT_EQ(::GetDlgItem(m_parent.GetSafeHwnd(), 4744), nullptr);
    CxSkinButton last;
    CreateScreenSplitButton(5, &m_parent, &dc, &last, nullptr, RGB(1, 2, 3));
    ASSERT_NE(last.GetSafeHwnd(), nullptr);
    // Row 5 has the id 4744 + 5 = 4749.
    EXPECT_EQ(last.GetDlgCtrlID(), 4749);
    EXPECT_TRUE((last.GetStyle() & WS_VISIBLE) != 0);
}

} // namespace
