// Blind probes of the skinned window menu and the message bar: cascades that
// open beside their item at their sizes, a disabled item and "Wall" that
// open nothing, "PbNow" that only closes the menu; the bar's rectangle at the
// owner's lower-left corner, its 255-character lines, its closing two
// seconds after the last line and a new box for the next line, and a click
// that opens Explorer on the later of two snapshots or, read-only, only closes.

#include "liveview/MenuDlg.h"
#include "liveview/MsgBar.h"
#include "liveview/tests/LiveTestWorld.h"

#include "platform/testing/Pump.h"
#include "platform/testing/StringPrint.h"
#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace livetest {
namespace {

namespace kt = kavo::test;
namespace fs = std::filesystem;

// The four edges are joined as text, so a failed comparison prints both rectangles in full.
std::string RectText(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// ---- The window menu ----

class ProbeWndMenu : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        // The folder belongs to the class and not to one menu, so it is set before CreatePanel
        // makes the menu and emptied again in TearDown. Without the variable it is left as it was.
        if (const char* bin = std::getenv("KAVO_BIN_DIR"))
            CMenuDlg::SetProgramFolder(CString(bin));
        CreatePanel();
        menu = panel.GetWndMenu();
        // A fatal failure in SetUp skips the test body but still runs TearDown, so the tests use
        // menu without checking it.
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->GetSafeHwnd());
        menu->EnableStreamItems(true);
        menu->ShowAt(POINT{200, 150}, SIZE{135, 240});
    }
    void TearDown() override
    {
        LiveViewFixture::TearDown();
        CMenuDlg::SetProgramFolder(CString());
    }
    // The result is in screen coordinates, like the rectangles read from the cascades, so the two
    // can be compared directly.
    CRect ItemRect(UINT id)
    {
        CRect rect;
        if (CWnd* item = menu->GetDlgItem(static_cast<int>(id)))
            item->GetWindowRect(&rect);
        return rect;
    }
    // The item's centre is turned into client coordinates of the menu and handed straight to
    // TrackHover, so no real mouse has to move.
    void HoverOver(UINT id)
    {
        CRect rect = ItemRect(id);
        menu->ScreenToClient(&rect);
        menu->TrackHover(rect.CenterPoint());
    }
    // The handle is tested first because a cascade that has not been created has no window to ask.
    // A list holding one index also proves that the other cascades are hidden.
    std::vector<int> ShownCascades()
    {
        std::vector<int> shown;
        for (int i = 0; i < kMenuCascadeCount; ++i)
            if (menu->Cascade(i).GetSafeHwnd() && menu->Cascade(i).IsWindowVisible())
                shown.push_back(i);
        return shown;
    }
    std::string CascadePlace(int cascade)
    {
        CRect rect;
        menu->Cascade(cascade).GetWindowRect(&rect);
        return RectText(rect);
    }

    CMenuDlg* menu = nullptr;
};

TEST_F(ProbeWndMenu, CascadesOpenAtTheirItemsTopRightAtTheirSizes)
{
    struct Case { UINT item; int cascade; int width; int height; };
    const Case cases[] = {{4955, MENU_CASCADE_OUT, 136, 68},
                          {4956, MENU_CASCADE_SAVE, 136, 68},
                          {4957, MENU_CASCADE_ORIENT, 136, 100}};
    // The menu is not reset between the cases, so each step also shows that the cascade of the
    // previous item has gone.
    for (const Case& c : cases) {
        HoverOver(c.item);
        const CRect item = ItemRect(c.item);
        EXPECT_EQ(ShownCascades(), std::vector<int>{c.cascade}) << c.item;
        // The tops align and the cascade's left edge meets the item's right edge: an item with
        // right 300 and top 180 puts a 136 by 68 cascade at 300,180,436,248.
        EXPECT_EQ(CascadePlace(c.cascade),
                  RectText(RECT{item.right, item.top, item.right + c.width, item.top + c.height}))
            << c.item;
    }
    // The orientation cascade is still open here, so the empty list proves that it was closed.
    HoverOver(4952); // "Pic" has no cascade
    EXPECT_TRUE(ShownCascades().empty());
}

TEST_F(ProbeWndMenu, ADisabledOutAndTheWallItemOpenNothing)
{
    menu->EnableItem(4955, false);
    HoverOver(4955);
    EXPECT_TRUE(ShownCascades().empty());
    // Wall is enabled explicitly, so a disabled state cannot be the reason that nothing opens.
    menu->EnableItem(4958, true);
    HoverOver(4958);
    EXPECT_TRUE(ShownCascades().empty()) << "Wall never opens its cascade";
}

TEST_F(ProbeWndMenu, PbNowOnlyClosesTheMenu)
{
    HoverOver(4957);
    ASSERT_EQ(ShownCascades(), std::vector<int>{MENU_CASCADE_ORIENT});
    // What the set-up and the hover recorded is dropped, so the checks below see the click alone.
    module.ClearRequests();
    calls.clear();
    menu->Cascade(MENU_CASCADE_ORIENT).SendMessage(WM_COMMAND, MAKEWPARAM(4965, BN_CLICKED), 0);
    kt::PumpEvents();
    EXPECT_FALSE(menu->IsWindowVisible());
    EXPECT_TRUE(ShownCascades().empty());
    EXPECT_TRUE(module.Requests().empty());
    EXPECT_TRUE(calls.empty());
}

// ---- The message bar ----

class ProbeMsgBar : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        CreatePanel();
    }
    void TearDown() override
    {
        // The bar goes before the fixture's own teardown because Start gave it the fixture's host.
        bar.reset();
        LiveViewFixture::TearDown();
    }
    // This also serves to open the bar again after it has closed, so it runs the whole sequence
    // each time.
    void Show(const CString& text)
    {
        bar->Start(&host);
        bar->Reposition();
        bar->AddMessage(RGB(255, 0, 0), text);
    }

    std::unique_ptr<CMsgBar> bar = std::make_unique<CMsgBar>();
    kavo::CRecordingResponder answers;
    // Declared after answers because it refers to it: members are destroyed in reverse order, so
    // the responder is unhooked while it still exists.
    kavo::CScopedUiResponder scoped{answers};
};

TEST_F(ProbeMsgBar, TheBoxIs205By75AtTheOwnersLowerLeftCorner)
{
    // The box stands 5 pixels in from the left and flush with the bottom: 100 + 5 = 105, 105 + 205
    // = 310 and 700 - 75 = 625.
    EXPECT_EQ(RectText(CMsgBar::GetBarRect(RECT{100, 200, 900, 700})), "105,625,310,700");
}

TEST_F(ProbeMsgBar, LinesAreCutTo255CharactersAndShownInOrder)
{
    kt::CManualTimers timers;
    Show(CString(std::wstring(300, L'a').c_str()));
    bar->AddMessage(RGB(0, 255, 0), L"second");
    bar->AddMessage(RGB(0, 0, 255), L"third");
    // The clock moves 100 ms before the text is read, far less than the two seconds after which
    // the box would close.
    for (int i = 0; i < 5; ++i)
        timers.Advance(20);
    const std::wstring text(bar->GetText().GetString());
    // Of the 300 letters a run of 256 must be absent and a run of 255 present, which fixes the cut
    // at exactly 255.
    EXPECT_EQ(text.find(std::wstring(256, L'a')), std::wstring::npos) << "no more than 255";
    EXPECT_NE(text.find(std::wstring(255, L'a')), std::wstring::npos);
    const size_t second = text.find(L"second");
    const size_t third = text.find(L"third");
    ASSERT_NE(second, std::wstring::npos);
    ASSERT_NE(third, std::wstring::npos);
    EXPECT_LT(second, third);
}

TEST_F(ProbeMsgBar, TheBoxClosesTwoSecondsAfterItsLastLineAndTheNextLineOpensANewOne)
{
    kt::CManualTimers timers;
    Show(L"disk low");
    timers.Advance(20);
    timers.Advance(20);
    ASSERT_TRUE(bar->IsOpen());
    // With the 40 ms before, the clock stands at 1940 ms. The ten steps that follow bring it to
    // 2140, past the limit even if the count began at the second step.
    timers.Advance(1900);
    EXPECT_TRUE(bar->IsOpen()) << "not before 2000 ms";
    for (int i = 0; i < 10; ++i)
        timers.Advance(20);
    kt::PumpEvents();
    EXPECT_FALSE(bar->IsOpen());

    Show(L"again");
    timers.Advance(20);
    timers.Advance(20);
    EXPECT_TRUE(bar->IsOpen());
    EXPECT_NE(std::wstring(bar->GetText().GetString()).find(L"again"), std::wstring::npos);
}

TEST_F(ProbeMsgBar, AClickSelectsTheLaterSnapshotInExplorerOrReadOnlyOnlyCloses)
{
    kt::CManualTimers timers;
    const fs::path pictures = m_folder.Path() / "pic";
    fs::create_directories(pictures);
    // Each stream is a temporary that closes at the end of its statement, so the file is complete
    // on disk before the bar is asked about it.
    for (const char* name : {"one.bmp", "two.bmp"})
        std::ofstream(pictures / name) << "BM";
    const CString folder(pictures.wstring().c_str());
    app.picturePath = folder;
    app.onlyRead = L"0";
    Show(L"Saved " + folder + L"/one.bmp");
    bar->AddMessage(RGB(0, 0, 0), L"Saved " + folder + L"/two.bmp");
    for (int i = 0; i < 4; ++i)
        timers.Advance(20);
    bar->OnTextClicked();
    kt::PumpEvents();
    ASSERT_EQ(answers.ShellRequests().size(), 1u);
    const std::wstring parameters(answers.ShellRequests()[0].parameters.GetString());
    const std::wstring file(answers.ShellRequests()[0].file.GetString());
    // Program and parameters are joined, so the check holds whichever of the two carries the path.
    EXPECT_NE((file + L" " + parameters).find(L"two.bmp"), std::wstring::npos);
    EXPECT_EQ((file + L" " + parameters).find(L"one.bmp"), std::wstring::npos);
    EXPECT_NE((file + L" " + parameters).find(L"/select"), std::wstring::npos);
    for (int i = 0; i < 4; ++i)
        timers.Advance(20);
    kt::PumpEvents();
    EXPECT_FALSE(bar->IsOpen()) << "the click closes the box";

    app.onlyRead = L"1";
    Show(L"Saved " + folder + L"/one.bmp");
    for (int i = 0; i < 4; ++i)
        timers.Advance(20);
    bar->OnTextClicked();
    for (int i = 0; i < 4; ++i)
        timers.Advance(20);
    kt::PumpEvents();
    // The recorded requests were not cleared after the first click, so a count of 1 means that
    // this click added none.
    EXPECT_EQ(answers.ShellRequests().size(), 1u) << "read-only: no Explorer";
    EXPECT_FALSE(bar->IsOpen());
}

} // namespace
} // namespace livetest
