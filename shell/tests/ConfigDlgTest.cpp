// The settings panel's two forms: the pop-up form is dragged by its body,
// the docked form stays in its column.

#include "shell/ConfigDlg.h"

#include "platform/testing/WinTest.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

namespace {

class ConfigDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), L"live", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 1024, 768), nullptr, 0));
        ASSERT_TRUE(m_panel.Create(CConfigDlg::IDD, &m_host));
    }
    void TearDown() override
    {
        m_panel.DestroyWindow();
        m_host.DestroyWindow();
    }
    CPoint PlaceAfterDrag(int fullScreen)
    {
        m_panel.SetFullScreenMode(fullScreen);
        m_panel.Relayout(0);
        m_panel.SetWindowPos(nullptr, 600, 40, 182, 542, SWP_NOZORDER | SWP_SHOWWINDOW);
        // A press on the panel's body between two buttons.
        kavo::test::Drag(m_panel.GetSafeHwnd(), POINT{90, 14}, POINT{40, 64});
        CRect place;
        m_panel.GetWindowRect(&place);
        m_host.ScreenToClient(&place);
        return place.TopLeft();
    }

    CWnd m_host;
    CConfigDlg m_panel;
};

TEST_F(ConfigDlgTest, ThePopUpFormIsDraggedByItsBodyAndTheDockedFormStays)
{
    EXPECT_EQ(PlaceAfterDrag(1), CPoint(550, 90));
    EXPECT_EQ(PlaceAfterDrag(0), CPoint(600, 40));
}

} // namespace
