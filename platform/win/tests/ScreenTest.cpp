// On a real X server: a modal dialog and a message box over the main window
// are on the screen above it, even when the main window comes forward while
// they are up; they carry the main window as their transient parent; the
// owner of the modal dialog is disabled; a click on their button, on the
// screen, answers them; a click where a tool tip shows reaches the window
// under the tip. Placement, with and without a window manager: a captionless
// main window placed on the whole screen covers it and Esc puts it back; a
// bar placed at the bottom edge shows there above it; a message box for a
// hidden owner opens centred over the shown window that owns it; a dialog
// owned by a hidden bar stays above, has the keyboard when shown (again) and
// closes by its title bar, drawn by the layer without a window manager, as
// does a message box, which keeps the size and place it is shown with. A
// window shown the moment the window manager counts as running gets its
// frame. Under a window manager a window minimised by its own command goes
// to its icon only where a task bar shows. With and without a window
// manager: an editor kept on top keeps its box above it and its title bar
// with it when a window comes up under them; a window owned through a hidden
// bar stays above its owner once a dialog over the owner is answered; a
// window shown without activation leaves the keyboard where it was, and
// comes up beneath the page that has it and the editor the page stands on.
// Skipped where no X server (or, for its half, no window manager) can be
// started.

#include "platform/testing/Pump.h"
#include "platform/testing/XServer.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <thread>

using namespace kavo::test;
using namespace std::chrono_literals;

namespace {

// Waits for the server, the window manager and the test program: only a hang reaches it.
constexpr std::chrono::milliseconds kHangGuard(kHangGuardMs);

} // namespace

namespace {

constexpr unsigned kMainColour = 0x0000FF;
constexpr unsigned kDialogColour = 0x00A000;

struct CShare
{
    double main = 0;   // of the main window's colour
    double black = 0;
    double dialog = 0; // of the dialog's own colour
};

CShare Measure(const std::vector<unsigned>& pixels)
{
    CShare share;
    if (pixels.empty())
        return share;
    for (unsigned p : pixels) {
        share.main += p == kMainColour;
        share.black += p == 0;
        share.dialog += p == kDialogColour;
    }
    const double n = static_cast<double>(pixels.size());
    return CShare{share.main / n, share.black / n, share.dialog / n};
}

std::vector<int> Numbers(const std::string& line, const std::string& head)
{
    std::vector<int> out;
    if (line.rfind(head + " ", 0) != 0)
        return out;
    std::istringstream in(line.substr(head.size()));
    for (int n = 0; in >> n;)
        out.push_back(n);
    return out;
}

class ScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const std::string why = m_server.Start(1024, 768); !why.empty())
            GTEST_SKIP() << "no X server for the screen tests: " << why;
    }

    void Run(const std::string& script)
    {
        ASSERT_TRUE(m_program.Start(KAVO_SCREEN_FIXTURE, script, m_server.DisplayName()));
    }

    // The next line of the program that starts with head, with its numbers.
    std::vector<int> Expect(const std::string& head)
    {
        const std::optional<std::string> line = m_program.ReadLine(kHangGuard);
        if (!line) {
            ADD_FAILURE() << "the program wrote no \"" << head << "\" line";
            return {};
        }
        std::vector<int> numbers = Numbers(*line, head);
        if (numbers.empty())
            ADD_FAILURE() << "expected \"" << head << "\", the program wrote \"" << *line << "\"";
        return numbers;
    }

    // The next line of the program is this word.
    void ExpectWord(const std::string& word, const std::string& why)
    {
        const std::optional<std::string> line = m_program.ReadLine(kHangGuard);
        EXPECT_EQ(line.value_or("(nothing)"), word) << why;
    }

    // Waits (the server draws on its own time) until the window named so is on
    // the screen, wholly its own: its pixels pass the check.
    void ExpectOnScreen(const std::string& name, const std::function<bool(const CShare&)>& check)
    {
        CShare seen;
        const auto end = std::chrono::steady_clock::now() + kHangGuard;
        while (std::chrono::steady_clock::now() < end) {
            const unsigned long window = m_server.FindWindow(name);
            const std::optional<CScreenRect> rect = window ? m_server.WindowRect(window) : std::nullopt;
            if (rect) {
                seen = Measure(m_server.ScreenPixels(*rect));
                if (check(seen))
                    return;
            }
            std::this_thread::sleep_for(50ms);
        }
        ADD_FAILURE() << name << " is not drawn over the main window on the screen: of its pixels "
                      << seen.main * 100 << "% are the main window's, " << seen.black * 100 << "% black, "
                      << seen.dialog * 100 << "% its own colour" << Screen();
    }

    // Waits (the window manager and the program hand the keyboard on in
    // turn, on their own time) until the window named so has the keyboard: a
    // key pressed before would go to the window that had it.
    void ExpectKeyboard(const std::string& name)
    {
        const auto end = std::chrono::steady_clock::now() + kHangGuard;
        while (std::chrono::steady_clock::now() < end) {
            const unsigned long window = m_server.FindWindow(name);
            if (window && m_server.KeyboardWindow() == window)
                return;
            std::this_thread::sleep_for(50ms);
        }
        ADD_FAILURE() << name << " does not have the keyboard" << Screen();
    }

    // X's own stacking puts the window above the main window, whose window it names as its transient parent.
    void ExpectAboveMain(const std::string& name)
    {
        const unsigned long main = m_server.FindWindow("ScreenFixture Main");
        const unsigned long window = m_server.FindWindow(name);
        ASSERT_NE(main, 0u) << "the main window is not on the screen" << Screen();
        ASSERT_NE(window, 0u) << name << " is not on the screen" << Screen();
        const std::vector<unsigned long> stack = m_server.Stacking();
        const auto mainAt = std::find(stack.begin(), stack.end(), m_server.TopLevelOf(main));
        const auto windowAt = std::find(stack.begin(), stack.end(), m_server.TopLevelOf(window));
        EXPECT_GT(windowAt, mainAt) << name << " lies below the main window" << Screen();
        EXPECT_EQ(m_server.TransientFor(window), main) << name << " is not transient for the main window";
    }

    // Waits (the program restacks on its own time) until X's own stacking
    // has upper above lower, frames included.
    void ExpectStacked(unsigned long upper, unsigned long lower, const std::string& what)
    {
        ASSERT_NE(upper, 0u) << what << ": a window is not on the screen" << Screen();
        ASSERT_NE(lower, 0u) << what << ": a window is not on the screen" << Screen();
        const auto stacked = [&] {
            const std::vector<unsigned long> stack = m_server.Stacking();
            const auto upperAt = std::find(stack.begin(), stack.end(), m_server.TopLevelOf(upper));
            const auto lowerAt = std::find(stack.begin(), stack.end(), m_server.TopLevelOf(lower));
            return upperAt != stack.end() && lowerAt != stack.end() && upperAt > lowerAt;
        };
        const auto end = std::chrono::steady_clock::now() + kHangGuard;
        while (!stacked() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(50ms);
        EXPECT_TRUE(stacked()) << what << Screen();
    }

    void ExpectStacked(const std::string& upper, const std::string& lower)
    {
        ExpectStacked(m_server.FindWindow(upper), m_server.FindWindow(lower), upper + " lies below " + lower);
    }

    void ClickCentre(const std::vector<int>& rect)
    {
        ASSERT_GE(rect.size(), 4u);
        ASSERT_TRUE(m_server.ClickAt(rect[0] + rect[2] / 2, rect[1] + rect[3] / 2)) << "xdotool could not click";
    }

    // What the screen holds now, for a failure's message.
    std::string Screen() const { return std::string(1, '\n').append(m_server.Describe()); }

    CXServer m_server;
    CChildProgram m_program;
};

TEST_F(ScreenTest, ModalDialogIsDrawnAboveItsDisabledOwnerAndAnswersAClick)
{
    Run("dialog");
    const std::vector<int> dialog = Expect("dialog");
    ASSERT_EQ(dialog.size(), 5u);
    EXPECT_EQ(dialog[0], 0) << "the owner of a modal dialog stays disabled";
    ExpectOnScreen("ScreenFixture Dialog", [](const CShare& s) { return s.dialog > 0.5 && s.main < 0.01; });
    ExpectAboveMain("ScreenFixture Dialog");
    if (HasFailure())
        return; // a click would land on the main window
    ClickCentre({dialog.begin() + 1, dialog.end()});
    EXPECT_EQ(Expect("dialog-answer"), std::vector<int>{IDOK});
    EXPECT_EQ(m_program.Wait(kHangGuard), 0);
}

TEST_F(ScreenTest, MessageBoxIsDrawnAboveItsOwnerAndAnswersAClick)
{
    Run("box");
    const std::vector<int> yes = Expect("box");
    ASSERT_EQ(yes.size(), 4u);
    ExpectOnScreen("ScreenFixture Box", [](const CShare& s) { return s.main < 0.01 && s.black < 0.2; });
    ExpectAboveMain("ScreenFixture Box");
    if (HasFailure())
        return;
    ClickCentre(yes);
    EXPECT_EQ(Expect("box-answer"), std::vector<int>{IDYES});
    EXPECT_EQ(m_program.Wait(kHangGuard), 0);
}

// With no window manager to restack anything: a window brought up while a
// question box holds the input (an alarm's map linkage) comes up beneath the
// box, which stays wholly on the screen and answers a click.
TEST_F(ScreenTest, AWindowBroughtUpWhileABoxIsOpenComesUpBeneathIt)
{
    Run("linked");
    const std::vector<int> yes = Expect("linked");
    ASSERT_EQ(yes.size(), 4u);
    ExpectOnScreen("ScreenFixture Box",
                   [](const CShare& s) { return s.dialog < 0.01 && s.main < 0.01 && s.black < 0.2; });
    const unsigned long box = m_server.FindWindow("ScreenFixture Box");
    const unsigned long linked = m_server.FindWindow("ScreenFixture Linked");
    ASSERT_NE(linked, 0u) << "the linked window is not on the screen" << Screen();
    const std::vector<unsigned long> stack = m_server.Stacking();
    const auto boxAt = std::find(stack.begin(), stack.end(), m_server.TopLevelOf(box));
    const auto linkedAt = std::find(stack.begin(), stack.end(), m_server.TopLevelOf(linked));
    EXPECT_GT(boxAt, linkedAt) << "the box lies below the window brought up" << Screen();
    if (HasFailure())
        return; // a click would land on the linked window
    ClickCentre(yes);
    EXPECT_EQ(Expect("box-answer"), std::vector<int>{IDYES});
    EXPECT_EQ(m_program.Wait(kHangGuard), 0);
}

// With no window manager to keep it there: a band that stays on top (the
// lock band) stays above a window brought up after it without activation
// (an alarm's map linkage), in X's own stacking; before, the window came up
// over it.
TEST_F(ScreenTest, AWindowBroughtUpStaysBelowABandThatStaysOnTop)
{
    Run("band");
    ASSERT_EQ(Expect("band").size(), 4u);
    // Both are drawn in the dialog's colour: the linked window is up.
    ExpectOnScreen("ScreenFixture Linked", [](const CShare& s) { return s.dialog > 0.9; });
    const unsigned long band = m_server.FindWindow("ScreenFixture Band");
    const unsigned long linked = m_server.FindWindow("ScreenFixture Linked");
    ASSERT_NE(band, 0u) << "the band is not on the screen" << Screen();
    ASSERT_NE(linked, 0u) << "the linked window is not on the screen" << Screen();
    const std::vector<unsigned long> stack = m_server.Stacking();
    const auto bandAt = std::find(stack.begin(), stack.end(), m_server.TopLevelOf(band));
    const auto linkedAt = std::find(stack.begin(), stack.end(), m_server.TopLevelOf(linked));
    EXPECT_GT(bandAt, linkedAt) << "the band lies below the window brought up" << Screen();
}

TEST_F(ScreenTest, ClickOnAShownToolTipReachesTheWindowUnderIt)
{
    Run("tip");
    const std::vector<int> tip = Expect("tip");
    ASSERT_EQ(tip.size(), 4u);
    ASSERT_GT(tip[2], 0);
    ASSERT_GT(tip[3], 0);
    ClickCentre(tip);
    EXPECT_EQ(Expect("down").size(), 2u) << "the press went to the tip";
    EXPECT_EQ(Expect("up").size(), 2u) << "the release went to the tip";
    EXPECT_EQ(m_program.Wait(kHangGuard), 0);
}

} // namespace

namespace {

// A window shown the moment the window manager counts as running is managed:
// it gets the manager's frame. (Openbox names itself on the screen before its
// event loop runs, and a map request it reads while it starts waited unseen
// until some other event came.)
TEST(WindowManagerStartTest, AWindowShownTheMomentItRunsGetsItsFrame)
{
    CXServer server;
    if (const std::string why = server.Start(1024, 768); !why.empty())
        GTEST_SKIP() << "no X server: " << why;
    if (const std::string why = server.StartWindowManager(); !why.empty())
        GTEST_SKIP() << "no window manager: " << why;
    const unsigned long window = server.ShowWindow("Probe", CScreenRect{100, 100, 200, 100});
    const auto framed = [&] { return server.FindWindow("Probe") == window && server.TopLevelOf(window) != window; };
    const auto end = std::chrono::steady_clock::now() + kHangGuard;
    while (!framed() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(framed()) << "the window is not managed\n" << server.Describe();
}

// The same screen with no window manager, or with one (openbox) running.
class PlacementTest : public ScreenTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (IsSkipped() || !GetParam())
            return;
        if (const std::string why = m_server.StartWindowManager(); !why.empty())
            GTEST_SKIP() << "no window manager for the placement tests: " << why;
    }

    // Waits (a window manager places and maps on its own time, slowly on a
    // loaded machine) until the named window's rectangle on the screen passes
    // the check; the last one seen.
    std::optional<CScreenRect> WaitForRect(const std::string& name, const std::function<bool(const CScreenRect&)>& check)
    {
        std::optional<CScreenRect> seen;
        const auto end = std::chrono::steady_clock::now() + kHangGuard;
        while (std::chrono::steady_clock::now() < end) {
            const unsigned long window = m_server.FindWindow(name);
            seen = window ? m_server.WindowRect(window) : std::nullopt;
            if (seen && check(*seen))
                return seen;
            std::this_thread::sleep_for(50ms);
        }
        return seen;
    }

    // Closes a window by its title bar: the window manager's (alt+F4 on the
    // window that has the keyboard), or without one the close box the layer
    // draws at the right end of the bar above the window.
    void CloseByTitleBar(const std::string& name, const CScreenRect& window)
    {
        if (GetParam()) {
            ExpectKeyboard(name);
            ASSERT_TRUE(m_server.PressKey("alt+F4"));
        } else {
            const int caption = GetSystemMetrics(SM_CYCAPTION);
            ASSERT_TRUE(m_server.ClickAt(window.x + window.width - caption / 2 - 1, window.y - caption / 2));
        }
    }
};

// The box of the "ok-box" script, shown over the main window.
bool OkBoxShown(const CScreenRect& r)
{
    return r.width > 0 && r.height > 0 && r.y > 100;
}

std::string Text(const std::optional<CScreenRect>& r)
{
    if (!r)
        return "not on the screen";
    std::ostringstream text;
    text << r->x << "," << r->y << " " << r->width << "x" << r->height;
    return text.str();
}

TEST_P(PlacementTest, FullScreenCoversTheScreenWithTheBarAtTheBottomAndEscPutsItBack)
{
    Run("full");
    const std::vector<int> full = Expect("full");
    ASSERT_EQ(full.size(), 8u);
    const auto screen = [](const CScreenRect& r) { return r.x == 0 && r.y == 0 && r.width == 1024 && r.height == 768; };
    const std::optional<CScreenRect> main = WaitForRect("ScreenFixture Main", screen);
    EXPECT_TRUE(main && screen(*main)) << "the main window is at " << Text(main) << Screen();
    const auto bottom = [](const CScreenRect& r) { return r.x == (1024 - 400) / 2 && r.y == 768 - 60; };
    const std::optional<CScreenRect> bar = WaitForRect("ScreenFixture Bar", bottom);
    EXPECT_TRUE(bar && bottom(*bar)) << "the bar is at " << Text(bar) << Screen();
    ExpectAboveMain("ScreenFixture Bar");
    if (HasFailure())
        return;
    // The keyboard goes to the main window as the operator's click gives it.
    ASSERT_TRUE(m_server.ClickAt(512, 200));
    ExpectKeyboard("ScreenFixture Main");
    ASSERT_TRUE(m_server.PressKey("Escape"));
    const std::vector<int> restored = Expect("restored");
    ASSERT_EQ(restored.size(), 4u);
    const auto back = [](const CScreenRect& r) { return r.x == 100 && r.y == 100 && r.width == 600 && r.height == 400; };
    const std::optional<CScreenRect> after = WaitForRect("ScreenFixture Main", back);
    EXPECT_TRUE(after && back(*after)) << "after Esc the main window is at " << Text(after) << Screen();
    ASSERT_TRUE(m_server.PressKey("Escape"));
    EXPECT_EQ(m_program.Wait(kHangGuard), 0);
}

// The captionless main window minimised by its own command: without a window
// manager, where nothing could give it back, it stays as it is, not counted
// minimised. With or without one, put onto the whole screen afterwards, it is
// laid out there whole: its view covers the screen (before, its view kept its
// old size in the corner of a screen-sized window, as a minimised window's
// new size was not laid out).
TEST_P(PlacementTest, AWindowMinimisedByItsOwnCommandGoesFullScreenWhole)
{
    Run("minimised-full");
    const std::vector<int> minimised = Expect("minimised");
    ASSERT_EQ(minimised.size(), 5u);
    if (!GetParam()) {
        EXPECT_EQ(minimised[0], 0) << "counted minimised with nothing to give it back";
    }
    const std::optional<CScreenRect> knob = WaitForRect("ScreenFixture Knob", [](const CScreenRect& r) {
        return r.width == 80 && r.height == 80;
    });
    ASSERT_TRUE(knob) << Screen();
    ASSERT_TRUE(m_server.ClickAt(knob->x + knob->width / 2, knob->y + knob->height / 2));
    ASSERT_EQ(Expect("full").size(), 8u);
    const auto screen = [](const CScreenRect& r) { return r.x == 0 && r.y == 0 && r.width == 1024 && r.height == 768; };
    const std::optional<CScreenRect> main = WaitForRect("ScreenFixture Main", screen);
    EXPECT_TRUE(main && screen(*main)) << "the main window is at " << Text(main) << Screen();
    // The view's colour over the whole screen, but for the bar at its bottom.
    ExpectOnScreen("ScreenFixture Main", [](const CShare& s) { return s.dialog > 0.9 && s.main < 0.01; });
}

// The right tool strip of full screen comes up and goes as the mouse comes
// and goes. Each time it is up, the layer has it where it was placed and
// finds it under its own middle (under a window manager, a strip raised while
// it was away came up in a new frame that the layer took to be at 0,0: the
// tips of its buttons went at once, as the mouse seemed to be elsewhere).
TEST_P(PlacementTest, AStripBroughtUpAgainAndAgainStaysWherePlaced)
{
    Run("strip");
    const std::vector<int> placed = {1024 - 34, (768 - 190) / 2, 34, 190, 1};
    int rounds = 0;
    for (;;) {
        const std::optional<std::string> line = m_program.ReadLine(kHangGuard);
        ASSERT_TRUE(line) << "the program stopped after " << rounds << " rounds" << Screen();
        if (*line == "strip-done")
            break;
        EXPECT_EQ(Numbers(*line, "strip"), placed) << "round " << rounds << ": " << *line << Screen();
        ++rounds;
    }
    EXPECT_GT(rounds, 0);
    EXPECT_EQ(m_program.Wait(kHangGuard), 0);
}

TEST_P(PlacementTest, MessageBoxForAHiddenOwnerOpensCentredOverTheShownWindow)
{
    Run("hidden-owner");
    const std::vector<int> owner = Expect("owner");
    ASSERT_EQ(owner.size(), 4u);
    const int cx = owner[0] + owner[2] / 2;
    const int cy = owner[1] + owner[3] / 2;
    // Centred within what a title bar and frame may shift.
    const auto centred = [cx, cy](const CScreenRect& r) {
        return std::abs(r.x + r.width / 2 - cx) <= 12 && std::abs(r.y + r.height / 2 - cy) <= 32;
    };
    const std::optional<CScreenRect> box = WaitForRect("ScreenFixture Box", centred);
    EXPECT_TRUE(box && centred(*box)) << "the box is at " << Text(box) << ", the main window's centre at " << cx << ","
                                      << cy << Screen();
    if (box) {
        ExpectKeyboard("ScreenFixture Box");
        // Its default button: Esc would do nothing on a box with Yes and No.
        ASSERT_TRUE(m_server.PressKey("Return"));
        EXPECT_EQ(Expect("box-answer"), std::vector<int>{IDYES});
    }
    m_program.Wait(kHangGuard);
}

// The program's dialogs are owned by bars that are hidden outside full
// screen. Such a dialog stays above the main window (its transient parent is
// the shown owner), has the keyboard when shown and again when shown once
// more after a click on the main window, and its title bar closes it: the
// window manager's, or without one the bar the layer draws above it.
TEST_P(PlacementTest, DialogOfAHiddenOwnerStaysAboveTakesTheKeyboardAndCloses)
{
    Run("owned");
    const std::vector<int> owned = Expect("owned");
    ASSERT_EQ(owned.size(), 4u);
    ExpectOnScreen("ScreenFixture Dialog", [](const CShare& s) { return s.dialog > 0.5 && s.main < 0.01; });
    if (GetParam())
        ExpectAboveMain("ScreenFixture Dialog");
    ExpectKeyboard("ScreenFixture Dialog");
    ASSERT_TRUE(m_server.PressKey("Return"));
    ExpectWord("ok", "the shown dialog does not have the keyboard");
    // The main window's corner, away from the dialog centred over it.
    ASSERT_TRUE(m_server.ClickAt(110, 480));
    ExpectWord("shown", "the click did not reach the main window");
    ExpectOnScreen("ScreenFixture Dialog", [](const CShare& s) { return s.dialog > 0.5 && s.main < 0.01; });
    ExpectKeyboard("ScreenFixture Dialog");
    ASSERT_TRUE(m_server.PressKey("Return"));
    ExpectWord("ok", "the dialog shown again does not have the keyboard");
    if (GetParam()) {
        ASSERT_TRUE(m_server.PressKey("alt+F4"));
    } else {
        // The close box at the right end of the title bar above the window.
        const int caption = GetSystemMetrics(SM_CYCAPTION);
        ASSERT_TRUE(m_server.ClickAt(owned[0] + owned[2] - caption / 2 - 1, owned[1] - caption / 2));
    }
    ExpectWord("cancel", "the title bar's close did not close the dialog");
    EXPECT_EQ(m_program.Wait(kHangGuard), 0);
}

// A message box is Qt's own window, not one of the layer: without a window
// manager the layer draws its title bar all the same, and the close box there
// answers it as its only button (before, it stood bare, with no bar to move or
// close it by, like a panel of the window under it).
TEST_P(PlacementTest, MessageBoxClosesByItsTitleBar)
{
    Run("ok-box");
    const std::optional<CScreenRect> box = WaitForRect("ScreenFixture Box", OkBoxShown);
    ASSERT_TRUE(box && OkBoxShown(*box)) << "the box is at " << Text(box) << Screen();
    CloseByTitleBar("ScreenFixture Box", *box);
    EXPECT_EQ(Expect("box-answer"), std::vector<int>{IDOK}) << "the title bar's close did not answer the box";
    EXPECT_EQ(m_program.Wait(kHangGuard), 0);
}

// A message box takes its size and place before it is shown, and keeps them
// until it is answered. Resized once shown, it asked for the place Qt had
// last read for it, and while a window manager takes a box on that may be
// the corner of the frame it is just put in: the box went to the screen's
// corner (once in forty runs on a loaded machine; a resize after the box was
// shown came on every run).
TEST_P(PlacementTest, MessageBoxStaysWhereAndAsItIsShown)
{
    CWindowLog log;
    ASSERT_TRUE(log.Start(m_server.DisplayName()));
    Run("ok-box");
    const std::optional<CScreenRect> box = WaitForRect("ScreenFixture Box", OkBoxShown);
    ASSERT_TRUE(box && OkBoxShown(*box)) << "the box is at " << Text(box) << Screen();
    const unsigned long window = m_server.FindWindow("ScreenFixture Box");
    CloseByTitleBar("ScreenFixture Box", *box);
    EXPECT_EQ(Expect("box-answer"), std::vector<int>{IDOK});
    EXPECT_EQ(m_program.Wait(kHangGuard), 0);
    const std::vector<CScreenRect> places = log.PlacesWhileShown(window);
    ASSERT_FALSE(places.empty()) << "the box was never seen shown";
    for (const CScreenRect& place : places) {
        const CScreenRect& first = places.front();
        EXPECT_TRUE(place.x == first.x && place.y == first.y && place.width == first.width &&
                    place.height == first.height)
            << "shown at " << Text(first) << ", then at " << Text(place);
    }
}

// Another program shrinks a window that bounds its size: with a window
// manager the manager holds it to its bounds; without one the window takes
// its bounds back itself, as Windows holds every size change to them.
TEST_P(PlacementTest, AWindowShrunkByAnotherProgramKeepsItsLeastSize)
{
    Run("bounded");
    const std::vector<int> placed = Expect("bounded");
    ASSERT_EQ(placed.size(), 4u);
    // A window manager frames the window on its own time.
    const std::optional<CScreenRect> shown = WaitForRect(
        "ScreenFixture Main", [&](const CScreenRect& r) { return r.width == placed[2] && r.height == placed[3]; });
    ASSERT_TRUE(shown) << Screen();
    const unsigned long window = m_server.FindWindow("ScreenFixture Main");
    ASSERT_NE(window, 0ul) << Screen();
    // Without a window manager the server has the window at 200 x 150 once
    // this returns: only the window's own answer brings it back.
    ASSERT_TRUE(m_server.ResizeWindow(window, 200, 150));
    const std::optional<CScreenRect> kept =
        WaitForRect("ScreenFixture Main", [](const CScreenRect& r) { return r.width >= 500 && r.height >= 300; });
    EXPECT_TRUE(kept && kept->width >= 500 && kept->height >= 300) << "the window is at " << Text(kept) << Screen();
}

// Under a window manager, with or without a task bar (a panel that reserves
// the screen's bottom edge).
class TaskBarTest : public ScreenTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (IsSkipped())
            return;
        if (const std::string why = m_server.StartWindowManager(); !why.empty())
            GTEST_SKIP() << "no window manager for the task bar tests: " << why;
        if (GetParam()) {
            ASSERT_EQ(m_server.ShowTaskBar(30), "");
        }
    }
};

// A window minimised by its own command goes to its icon only where a task
// bar could bring it back. Under a window manager alone (the program's
// private display) it stays on the screen, as without one: iconified there,
// the program was gone from a black screen, and a left click on it did
// nothing.
TEST_P(TaskBarTest, AWindowIsMinimisedOnlyWhereATaskBarCouldBringItBack)
{
    Run("minimised-full");
    const std::vector<int> minimised = Expect("minimised");
    ASSERT_EQ(minimised.size(), 5u);
    EXPECT_EQ(minimised[0], GetParam() ? 1 : 0) << (GetParam() ? "with" : "without") << " a task bar" << Screen();
}

// An editor kept on top (one with unsaved work) asks a question; a window
// brought up meanwhile without activation (an alarm's map) comes up under
// them: the box stays above the editor that owns it, and, drawn by the layer
// without a window manager, the editor's title bar goes with the editor.
// Before, the editor came up over its own box, which held the input, and its
// title bar stayed under the map, out of reach.
TEST_P(PlacementTest, AnEditorKeptOnTopKeepsItsBoxAboveItAndItsTitleBarWithIt)
{
    Run("editor-box");
    const std::vector<int> line = Expect("editor-box");
    ASSERT_EQ(line.size(), 5u);
    ExpectOnScreen("ScreenFixture Box",
                   [](const CShare& s) { return s.dialog < 0.01 && s.main < 0.01 && s.black < 0.2; });
    ExpectStacked("ScreenFixture Box", "ScreenFixture Editor");
    ExpectStacked("ScreenFixture Editor", "ScreenFixture Linked");
    if (!GetParam()) {
        ExpectStacked(static_cast<unsigned long>(line[4]), m_server.FindWindow("ScreenFixture Linked"),
                      "the editor's title bar lies below the window brought up");
    }
    if (HasFailure())
        return; // a click would land on the editor
    ClickCentre({line.begin(), line.begin() + 4});
    EXPECT_EQ(Expect("box-answer"), std::vector<int>{IDYES});
    EXPECT_EQ(m_program.Wait(kHangGuard), 0);
}

// A window the main window owns through a hidden bar (the map an alarm
// brought up while the screen was locked) stays above the main window once a
// modal dialog over it (the unlock dialog) is answered and the main window
// comes forward. Before, without a window manager, it went under the main
// window.
TEST_P(PlacementTest, AWindowOwnedThroughAHiddenBarStaysAboveItsOwnerAfterADialog)
{
    Run("owned-dialog");
    const std::vector<int> dialog = Expect("dialog");
    ASSERT_EQ(dialog.size(), 5u);
    ExpectOnScreen("ScreenFixture Dialog", [](const CShare& s) { return s.dialog > 0.5 && s.main < 0.01; });
    if (HasFailure())
        return;
    ClickCentre({dialog.begin() + 1, dialog.end()});
    EXPECT_EQ(Expect("dialog-answer"), std::vector<int>{IDOK});
    ExpectStacked("ScreenFixture Linked", "ScreenFixture Main");
}

// A window brought up without activation (an alarm's map) over an editor
// that has the keyboard leaves the keyboard there: keys typed afterwards
// reach the editor. Before, openbox, which gives the keyboard to a window it
// takes on, gave it to the map.
TEST_P(PlacementTest, AWindowBroughtUpWithoutActivationLeavesTheKeyboardWhereItWas)
{
    Run("editor-keys");
    ASSERT_EQ(Expect("editor").size(), 4u);
    ExpectKeyboard("ScreenFixture Editor");
    ASSERT_TRUE(m_server.PressKey("m"));
    ExpectWord("linked", "the editor did not have the keyboard");
    ExpectOnScreen("ScreenFixture Linked", [](const CShare& s) { return s.dialog > 0.5; });
    if (GetParam()) {
        ASSERT_TRUE(m_server.WindowManagerCaughtUp(kHangGuard)) << Screen();
    }
    ASSERT_TRUE(m_server.PressKey("k"));
    ExpectWord("key editor", "the key went elsewhere");
}

// An editor of the bar's with nothing unsaved, and a page of its own over it
// that has the keyboard (the linkage editor and its "Linked video windows"
// page): a window brought up without activation (an alarm's map) comes up
// over the main window but beneath both, and the keys typed afterwards still
// reach the page. Before, the map came up over the editor and the page, and
// the hidden page kept the keyboard.
TEST_P(PlacementTest, AWindowBroughtUpWithoutActivationStaysBeneathThePageThatHasTheKeyboard)
{
    Run("editor-page");
    ASSERT_EQ(Expect("page").size(), 4u);
    ExpectKeyboard("ScreenFixture Page");
    ASSERT_TRUE(m_server.PressKey("m"));
    ExpectWord("linked", "the page did not have the keyboard");
    ExpectOnScreen("ScreenFixture Linked", [](const CShare& s) { return s.dialog > 0.5; });
    if (GetParam()) {
        ASSERT_TRUE(m_server.WindowManagerCaughtUp(kHangGuard)) << Screen();
    }
    ExpectStacked("ScreenFixture Linked", "ScreenFixture Main");
    ExpectStacked("ScreenFixture Editor", "ScreenFixture Linked");
    ExpectStacked("ScreenFixture Page", "ScreenFixture Editor");
    ExpectKeyboard("ScreenFixture Page");
    ASSERT_TRUE(m_server.PressKey("k"));
    ExpectWord("key page", "the key went elsewhere");
}

INSTANTIATE_TEST_SUITE_P(WindowManager, TaskBarTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("WithTaskBar") : std::string("WindowManagerAlone");
                         });

INSTANTIATE_TEST_SUITE_P(WindowManager, PlacementTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("WithWindowManager") : std::string("Bare");
                         });

} // namespace
