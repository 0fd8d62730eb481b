// The settings panel's two forms: their twelve rows of buttons, the pop-up
// form's title and close button; the pop-up form is dragged by its body, the
// docked form stays in its column.

#include "shell/ConfigDlg.h"

#include "core/language/InitLanguage.h"
#include "platform/testing/WinTest.h"
#include "toolkit/StaticEx.h"
#include "toolkit/xSkinButton.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a borderless host window of 1024 x 768 at the screen's origin and a panel
// created on it, so the host's client coordinates equal screen coordinates.
class ConfigDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here makes the framework skip the test's body, but TearDown still
        // runs.
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), L"live", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 1024, 768), nullptr, 0));
        ASSERT_TRUE(m_panel.Create(CConfigDlg::IDD, &m_host));
    }
    void TearDown() override
    {
        // The panel goes first, since destroying the host would take its child windows along.
        m_panel.DestroyWindow();
        m_host.DestroyWindow();
    }
    // Puts the panel at (600, 40), drags it 50 pixels left and 50 down, and returns where its
    // corner ends up in the host's client area.
    CPoint PlaceAfterDrag(int fullScreen)
    {
        // The explicit placement follows the mode and layout calls, so the drag starts from the
        // same corner in both forms.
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

// Rows 36 pixels apart, 140 x 28: from (12, 7) docked, from (18, 30) in the
// pop-up form, which alone shows its title and close button.
TEST_F(ConfigDlgTest, EachFormPlacesTheTwelveRowsAndShowsItsTitleOnlyWhenPoppedUp)
{
    // The order is the order on screen: an entry's index gives its expected top edge. Captions are
    // compared after LangText, so the test holds in whatever language is loaded.
    const struct
    {
        int id;
        LPCTSTR caption;
    } rows[] = {
        {5046, L"Log"},           {5044, L"LocalSetting"},   {5674, L"CImport"},
        {5675, L"CExport"},       {5045, L"Modify Password"}, {5051, L"LicensedToUser"},
        {5680, L"Device Config"}, {5681, L"User Config"},    {5682, L"EMap Config"},
        {5683, L"System Config"}, {5684, L"RecPlan Config"}, {5689, L"AlarmRecPlan Config"},
    };
    const auto Button = [this](int id) { return kavo::test::FindChildById(m_panel.GetSafeHwnd(), id); };
    const auto Place = [&](int id) {
        CRect rect;
        ::GetWindowRect(Button(id), &rect);
        m_panel.ScreenToClient(&rect);
        return rect;
    };
    m_panel.ShowWindow(SW_SHOW);
    // The pop-up form comes last because its close click hides the panel, which is shown only
    // once, before the loop.
    for (const int fullScreen : {0, 1}) {
        SCOPED_TRACE(fullScreen ? "pop-up form" : "docked form");
        m_panel.SetFullScreenMode(fullScreen);
        m_panel.Relayout(0);
        const CPoint first = fullScreen ? CPoint(18, 30) : CPoint(12, 7);
        for (int row = 0; row < 12; ++row) {
            // FromHandle wraps an unknown window in a plain CWnd, so the cast also proves that the
            // control is attached to a CxSkinButton object.
            auto* button = dynamic_cast<CxSkinButton*>(CWnd::FromHandle(Button(rows[row].id)));
            ASSERT_NE(button, nullptr) << "row " << row + 1;
            EXPECT_EQ(button->m_strCaption, LangText(rows[row].caption));
            // For example, the third docked row has index 2, so its top is 7 + 72 = 79 and its
            // rectangle is (12, 79, 152, 107).
            EXPECT_EQ(Place(rows[row].id), CRect(first.x, first.y + 36 * row, first.x + 140, first.y + 36 * row + 28))
                << "row " << row + 1;
        }
        const HWND title = Button(0xFFFF);
        ASSERT_NE(title, HWND());
        EXPECT_EQ(kavo::test::IsVisible(title), fullScreen == 1);
        EXPECT_EQ(kavo::test::IsVisible(Button(5052)), fullScreen == 1);
        if (fullScreen) {
            EXPECT_EQ(Place(5052), CRect(162, 4, 175, 17));
            EXPECT_EQ(Place(0xFFFF), CRect(7, 7, 59, 20));
            auto* titleText = dynamic_cast<CStaticEx*>(CWnd::FromHandle(title));
            ASSERT_NE(titleText, nullptr);
            EXPECT_EQ(titleText->GetText(), LangText(L"Setting"));
            // SendMessage returns after the handler has run, so the panel's visibility can be
            // checked at once.
            m_panel.SendMessage(WM_COMMAND, MAKEWPARAM(5052, BN_CLICKED), 0);
            EXPECT_FALSE(m_panel.IsWindowVisible()) << "the close button hides the panel";
        }
    }
}

TEST_F(ConfigDlgTest, ThePopUpFormIsDraggedByItsBodyAndTheDockedFormStays)
{
    // A moved panel lands at 600 - 50 = 550 and 40 + 50 = 90.
    EXPECT_EQ(PlaceAfterDrag(1), CPoint(550, 90));
    EXPECT_EQ(PlaceAfterDrag(0), CPoint(600, 40));
}

// The docked form's shape grows with the live view's height above 768; the
// pop-up form keeps its own whatever it is given.
TEST_F(ConfigDlgTest, TheDockedShapeGrowsWithTheExtraHeight)
{
    // WM_NCHITTEST takes screen coordinates, hence the conversion; a point cut off by the panel's
    // shape does not answer HTCLIENT.
    const auto OnPanel = [this](CPoint point) {
        m_panel.ClientToScreen(&point);
        return m_panel.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)) == HTCLIENT;
    };
    struct Case { int fullScreen; int extra; CPoint inside; CPoint outside; };
    // The docked edge lies between 570 and 590, and 200 extra pixels move both bounds by 200. The
    // pop-up edge stays between 535 and 545 despite the same extra.
    for (const Case& c : {Case{0, 0, {80, 570}, {80, 590}}, Case{0, 200, {80, 770}, {80, 790}},
                          Case{1, 200, {80, 535}, {80, 545}}}) {
        SCOPED_TRACE(testing::Message() << "full screen " << c.fullScreen << " extra " << c.extra);
        m_panel.SetFullScreenMode(c.fullScreen);
        // The window is made taller than every tested point, so a miss comes from the shape and
        // not from the window's rectangle.
        m_panel.SetWindowPos(nullptr, 0, 0, 190, 900, SWP_NOZORDER | SWP_SHOWWINDOW);
        m_panel.Relayout(c.extra);
        EXPECT_TRUE(OnPanel(c.inside));
        EXPECT_FALSE(OnPanel(c.outside));
    }
}

} // namespace
