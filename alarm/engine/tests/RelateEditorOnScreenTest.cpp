// On a real X server, without a window manager and under openbox: the
// linkage rule editor opened again after a rule was added through the type
// chooser and saved draws what it holds. Its device tree, a recorder expanded
// by its button, shows on the screen as the tree draws itself (before, the
// screen kept the editor's last picture: the controls painted into windows
// that had gone with the editor's window). The editor with its "Linked video
// windows" page open stays, with the page, above the map an alarm's linkage
// raises, and the page keeps the keyboard. Skipped where no X server (or, for
// its half, no window manager) can be started.

#include "platform/testing/Pump.h"
#include "platform/testing/XServer.h"
#include "platform/win/WinGdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

using namespace kavo::test;
using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds kHangGuard(kHangGuardMs);

// The tree's own picture as the fixture wrote it, as the screen holds colours (0x00RRGGBB).
std::vector<unsigned> TreePicture()
{
    std::ifstream in(std::filesystem::current_path() / "tree.pixels", std::ios::binary);
    std::vector<unsigned> pixels;
    for (COLORREF colour = 0; in.read(reinterpret_cast<char*>(&colour), sizeof colour);)
        pixels.push_back((GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
    return pixels;
}

double SameShare(const std::vector<unsigned>& a, const std::vector<unsigned>& b)
{
    if (a.empty() || a.size() != b.size())
        return 0;
    std::size_t same = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        same += a[i] == b[i];
    return static_cast<double>(same) / static_cast<double>(a.size());
}

void ExpectTheTreeDrawn(bool windowManager)
{
    CXServer server;
    if (const std::string why = server.Start(1024, 768); !why.empty())
        GTEST_SKIP() << "no X server: " << why;
    if (windowManager)
        if (const std::string why = server.StartWindowManager(); !why.empty())
            GTEST_SKIP() << "no window manager: " << why;
    CChildProgram editor;
    ASSERT_TRUE(editor.Start(KAVO_RELATE_SCREEN_FIXTURE, "", server.DisplayName()));
    const std::string line = editor.ReadLine(kHangGuard).value_or("(nothing)");
    std::istringstream in(line);
    std::string head;
    CScreenRect tree;
    in >> head >> tree.x >> tree.y >> tree.width >> tree.height;
    ASSERT_EQ(head, "tree") << line;
    const std::vector<unsigned> drawn = TreePicture();
    ASSERT_EQ(drawn.size(), static_cast<std::size_t>(tree.width) * static_cast<std::size_t>(tree.height));

    // The server shows what it is sent on its own time.
    double share = 0;
    const auto end = std::chrono::steady_clock::now() + kHangGuard;
    while (std::chrono::steady_clock::now() < end && share < 1) {
        share = SameShare(server.ScreenPixels(tree), drawn);
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(share, 1) << "of the tree's pixels " << share * 100 << "% are on the screen as it draws them\n"
                        << server.Describe();
}

// Waits (the program and a window manager restack on their own time) until
// X's own stacking has upper above lower, frames included.
bool StackedAbove(const CXServer& server, unsigned long upper, unsigned long lower)
{
    const auto stacked = [&] {
        const std::vector<unsigned long> stack = server.Stacking();
        const auto upperAt = std::find(stack.begin(), stack.end(), server.TopLevelOf(upper));
        const auto lowerAt = std::find(stack.begin(), stack.end(), server.TopLevelOf(lower));
        return upperAt != stack.end() && lowerAt != stack.end() && upperAt > lowerAt;
    };
    const auto end = std::chrono::steady_clock::now() + kHangGuard;
    while (!stacked() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(50ms);
    return stacked();
}

// The editor, its page open with the keyboard, and the map an alarm's
// linkage raised through the engine and the event routing: the page and the
// editor above the map, the keys still going to the page. Before, the map
// came up over both, and the hidden page kept the keyboard.
void ExpectThePageAboveTheMapWithTheKeyboard(bool windowManager)
{
    CXServer server;
    if (const std::string why = server.Start(1024, 768); !why.empty())
        GTEST_SKIP() << "no X server: " << why;
    if (windowManager)
        if (const std::string why = server.StartWindowManager(); !why.empty())
            GTEST_SKIP() << "no window manager: " << why;
    CChildProgram program;
    ASSERT_TRUE(program.Start(KAVO_RELATE_SCREEN_FIXTURE, "map", server.DisplayName()));
    const std::string head = program.ReadLine(kHangGuard).value_or("(nothing)");
    ASSERT_EQ(head, "map") << server.Describe();
    std::array<std::string, 3> titles;
    for (std::string& title : titles) {
        title = program.ReadLine(kHangGuard).value_or("");
        ASSERT_FALSE(title.empty()) << "a window without its title";
    }
    std::array<unsigned long, 3> windows{};
    const auto end = std::chrono::steady_clock::now() + kHangGuard;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        while (!(windows[i] = server.FindWindow(titles[i])) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(50ms);
        ASSERT_NE(windows[i], 0u) << titles[i] << " is not on the screen\n" << server.Describe();
    }
    const auto [editor, page, map] = windows;
    if (windowManager) {
        ASSERT_TRUE(server.WindowManagerCaughtUp(kHangGuard)) << server.Describe();
    }
    EXPECT_TRUE(StackedAbove(server, page, map)) << "the page lies below the map\n" << server.Describe();
    EXPECT_TRUE(StackedAbove(server, editor, map)) << "the editor lies below the map\n" << server.Describe();
    auto keyboard = server.KeyboardWindow();
    while (keyboard != page && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(50ms);
        keyboard = server.KeyboardWindow();
    }
    EXPECT_EQ(keyboard, page) << "the page lost the keyboard\n" << server.Describe();
}

TEST(RelateEditorOnScreen, ThePageStaysAboveALinkageMapWithTheKeyboardWithoutAWindowManager)
{
    ExpectThePageAboveTheMapWithTheKeyboard(false);
}

TEST(RelateEditorOnScreen, ThePageStaysAboveALinkageMapWithTheKeyboardUnderOpenbox)
{
    ExpectThePageAboveTheMapWithTheKeyboard(true);
}

TEST(RelateEditorOnScreen, OpenedAgainAfterASavedRuleItDrawsWhatItHoldsWithoutAWindowManager)
{
    ExpectTheTreeDrawn(false);
}

TEST(RelateEditorOnScreen, OpenedAgainAfterASavedRuleItDrawsWhatItHoldsUnderOpenbox)
{
    ExpectTheTreeDrawn(true);
}

} // namespace
