// Blind probes of the bottom bar: the split buttons MaxScreen leaves, the
// marked split button, the rights of its buttons and menu items, its menus'
// texts, the update question, the split and lamp commands, the opening of
// the alarm centre over the panel, the status cluster in full screen and
// the two painting helpers the panel borrows.

#include "liveview/tests/BottomToolTestWorld.h"

#include "core/language/InitLanguage.h"
#include "platform/testing/CaseName.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Dc.h"
#include "platform/win/Menu.h"
#include "platform/win/UiHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

namespace kt = kavo::test;
using bartest::BottomToolFixture;
using bartest::CAlarmCentreDouble;

// Expected texts come from the same language table the bar uses, so the tests hold whichever
// language is loaded.
CString T(const wchar_t* key) { return CInitLanguage::GetInstance()->GetText(key); }

// FromOne, One and Full are in this list but in no set of disabled buttons below, so the loops
// also prove that these three stay enabled.
const std::vector<std::wstring> kSplitNames = {L"FromOne", L"One", L"Four", L"Six", L"Eight", L"Nine", L"Ten",
                                               L"Thirteen", L"Sixteen", L"Twenty", L"Twentyfive", L"Thirtysix",
                                               L"Sixtyfour", L"Full"};

// The name table and the button array share their index, so the position of a name gives its
// button. An unknown name gives null, which callers assert on before use.
CxSkinButton* SkinButton(CBottomToolDlg& bar, const std::wstring& name)
{
    for (std::size_t i = 0; i < kBarSkinButtons.size(); ++i)
        if (name == kBarSkinButtons[i].name)
            return &bar.m_SkinButtons[i];
    return nullptr;
}

std::string RectText(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The child's rectangle in the parent's client coordinates, as "l,t,r,b".
std::string ClientRectOf(CWnd& parent, CWnd& child)
{
    CRect rect;
    child.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return RectText(rect);
}

// Reads the window's own style bit. IsWindowVisible would also ask for visible parents, and so
// would mix the state of the bar into that of its buttons. A null pointer or a window not created
// counts as not shown.
bool Shown(CWnd* window) { return window && window->GetSafeHwnd() && (window->GetStyle() & WS_VISIBLE) != 0; }

// ---- Split buttons under MaxScreen ----

struct tagMaxScreenCase
{
    // The setting is kept as text, the form in which the application object holds it; the set
    // names the buttons expected to be disabled, and every split button outside it must be
    // enabled.
    const wchar_t* setting;
    std::set<std::wstring> disabled;
};

// Found by googletest through the type's namespace, so a failing case is printed by its setting
// and not as raw bytes.
void PrintTo(const tagMaxScreenCase& c, std::ostream* os) { *os << "MaxScreen_" << kt::Utf8(c.setting); }

class ProbeBarMaxScreen : public BottomToolFixture, public ::testing::WithParamInterface<tagMaxScreenCase>
{
protected:
    void SetUp() override
    {
        // Has to be set before the base SetUp: the test only looks at the finished bar and never
        // applies the setting again.
        app.maxScreen = GetParam().setting;
        BottomToolFixture::SetUp();
    }
};

TEST_P(ProbeBarMaxScreen, DisablesExactlyTheSplitButtonsAboveTheSetting)
{
    for (const std::wstring& name : kSplitNames) {
        CxSkinButton* button = SkinButton(Bar(), name);
        ASSERT_NE(button, nullptr) << kt::Utf8(name.c_str());
        ASSERT_TRUE(button->GetSafeHwnd()) << kt::Utf8(name.c_str());
        const bool wantDisabled = GetParam().disabled.count(name) != 0;
        EXPECT_EQ(button->IsWindowEnabled() == FALSE, wantDisabled) << kt::Utf8(name.c_str());
    }
}

const std::set<std::wstring> kAboveOne = {L"Four",   L"Six",        L"Eight",     L"Nine",     L"Ten",
                                          L"Thirteen", L"Sixteen",  L"Twenty",    L"Twentyfive",
                                          L"Thirtysix", L"Sixtyfour"};

// A button is disabled when its count is above the setting: 35 disables Thirtysix and 36 keeps it.
// Sixtyfour is the exception, still disabled at 64 and enabled from 65. A setting of 0 disables
// nothing, while 1 leaves just FromOne, One and Full.
INSTANTIATE_TEST_SUITE_P(Settings, ProbeBarMaxScreen,
                         ::testing::Values(tagMaxScreenCase{L"16", {L"Twenty", L"Twentyfive", L"Thirtysix", L"Sixtyfour"}},
                                           tagMaxScreenCase{L"36", {L"Sixtyfour"}},
                                           tagMaxScreenCase{L"35", {L"Thirtysix", L"Sixtyfour"}},
                                           tagMaxScreenCase{L"64", {L"Sixtyfour"}},
                                           tagMaxScreenCase{L"65", {}},
                                           tagMaxScreenCase{L"100", {}},
                                           tagMaxScreenCase{L"0", {}},
                                           tagMaxScreenCase{L"1", kAboveOne}),
                         kt::PrintedName());

// ---- The bar with the panel ----

class ProbeBottomBar : public BottomToolFixture
{
protected:
    // Index 0 is the task menu and index 1 the system menu. The loaded menus are only holders; the
    // items sit in the first submenu of each.
    std::vector<CMenu*> Popups()
    {
        return {Bar().m_TaskMenu.GetSubMenu(0), Bar().m_SystemMenu.GetSubMenu(0)};
    }
    bool Grayed(CMenu* popup, UINT id) { return (popup->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
    CAlarmCentreDouble* Alarm() { return dynamic_cast<CAlarmCentreDouble*>(Bar().m_pAlarm.get()); }
};

TEST_F(ProbeBottomBar, MarksOnlyTheSplitButtonOfTheWindowCount)
{
    const std::vector<std::pair<std::wstring, int>> marked = {
        {L"One", 1},       {L"Four", 4},     {L"Six", 6},      {L"Eight", 8},        {L"Nine", 9},
        {L"Ten", 10},      {L"Thirteen", 13}, {L"Sixteen", 16}, {L"Twenty", 20},      {L"Twentyfive", 25},
        {L"Thirtysix", 36}, {L"Sixtyfour", 64}};
    // The same bar goes through all the counts, and every button is checked after each. A mark
    // left over from the count before would therefore fail, as would a mark on FromOne or Full,
    // which belong to no count.
    for (const auto& [name, count] : marked) {
        Bar().MarkSplitButton(count);
        for (const std::wstring& other : kSplitNames) {
            CxSkinButton* button = SkinButton(Bar(), other);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->m_bChecked != 0, other == name)
                << "count " << count << ", button " << kt::Utf8(other.c_str());
        }
    }
    // The mark of 64 is still set from the loop, so this shows that a count without a button
    // clears the old mark as well as setting none.
    Bar().MarkSplitButton(100);
    for (const std::wstring& name : kSplitNames)
        EXPECT_EQ(SkinButton(Bar(), name)->m_bChecked, 0) << "100 marks nothing: " << kt::Utf8(name.c_str());
}

TEST_F(ProbeBottomBar, RightsEnableTheButtonsAndItemsByTheirBytes)
{
    app.allRights = false;
    std::fill(std::begin(app.rights), std::end(app.rights), BYTE(0));
    app.rights[8] = 1;  // one of 6..9 enables Playback
    app.rights[3] = 1;  // Plan
    app.rights[22] = 1; // Log
    // Changing the bytes alone does not touch the bar; the rights have to be applied again after
    // each change below.
    Bar().ApplyUserRights();

    EXPECT_FALSE(SkinButton(Bar(), L"Alarm")->IsWindowEnabled());
    EXPECT_FALSE(SkinButton(Bar(), L"Emp")->IsWindowEnabled());
    EXPECT_TRUE(SkinButton(Bar(), L"Playback")->IsWindowEnabled());
    CMenu* task = Popups()[0];
    CMenu* system = Popups()[1];
    ASSERT_NE(task, nullptr);
    ASSERT_NE(system, nullptr);
    // Of these items only 32672 (Plan, byte 3) and 32796 (Log, byte 22) have their byte set, so
    // the other six must be grayed. Checking both sides shows that a byte does not enable its
    // neighbours.
    EXPECT_TRUE(Grayed(task, 32671));
    EXPECT_FALSE(Grayed(task, 32672));
    EXPECT_TRUE(Grayed(task, 32674));
    EXPECT_TRUE(Grayed(task, 32675));
    EXPECT_TRUE(Grayed(system, 32802));
    EXPECT_TRUE(Grayed(system, 32814));
    EXPECT_FALSE(Grayed(system, 32796));
    EXPECT_TRUE(Grayed(system, 32831));

    app.rights[10] = 1;
    app.rights[20] = 1;
    app.rights[2] = 1;
    app.rights[4] = 1;
    app.rights[23] = 1;
    app.rights[25] = 1;
    app.rights[0] = 1;
    std::fill(std::begin(app.rights), std::end(app.rights), BYTE(1));
    Bar().ApplyUserRights();
    EXPECT_TRUE(SkinButton(Bar(), L"Alarm")->IsWindowEnabled());
    EXPECT_TRUE(Grayed(system, 32831)) << "every byte set, still never without the all-rights flag";

    // The flag overrides the bytes: with every byte back at 0 all buttons and items are enabled,
    // including 32831, which the full set of bytes could not enable.
    app.allRights = true;
    std::fill(std::begin(app.rights), std::end(app.rights), BYTE(0));
    Bar().ApplyUserRights();
    EXPECT_TRUE(SkinButton(Bar(), L"Alarm")->IsWindowEnabled());
    EXPECT_TRUE(SkinButton(Bar(), L"Emp")->IsWindowEnabled());
    EXPECT_TRUE(SkinButton(Bar(), L"Playback")->IsWindowEnabled());
    for (UINT id : {32671u, 32672u, 32674u, 32675u})
        EXPECT_FALSE(Grayed(task, id)) << id;
    for (UINT id : {32802u, 32814u, 32796u, 32831u})
        EXPECT_FALSE(Grayed(system, id)) << id;
}

TEST_F(ProbeBottomBar, TheLampAndCountAreaOpenTheAlarmCentreOnlyWithByte10)
{
    ASSERT_NE(Alarm(), nullptr) << "the alarm centre is made when the bar is made";
    // The lamp and the count are shown in full screen, so the bar is put into it before the
    // clicks.
    Bar().SetFullScreen(1);
    app.allRights = false;
    std::fill(std::begin(app.rights), std::end(app.rights), BYTE(0));
    // The lamp covers 569,51 to 592,78, so this click falls to its right, on the count. The later
    // click at 570,52 is just inside the lamp's upper left corner. The double's reset counter
    // tells how often the alarm centre was opened.
    Bar().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(600, 60));
    Bar().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(600, 60));
    EXPECT_EQ(Alarm()->resets, 0);
    Bar().SendMessage(WM_COMMAND, 5018);
    Bar().SendMessage(WM_COMMAND, 5019);
    EXPECT_EQ(Alarm()->resets, 0) << "the lamps need byte 10 too";

    app.rights[10] = 1;
    Bar().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(570, 52));
    Bar().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(570, 52));
    EXPECT_EQ(Alarm()->resets, 1);
    Bar().SendMessage(WM_COMMAND, 5019);
    EXPECT_EQ(Alarm()->resets, 2);
}

TEST_F(ProbeBottomBar, TheAlarmCommandHidesThePopupsAndCoversThePanelWithTheAlarmCentre)
{
    CWnd popup;
    ASSERT_TRUE(popup.CreateEx(0, nullptr, L"popup", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, HWND(), HMENU()));
    // The context hides the pop-ups it knows of, so the window must be registered before the
    // command is sent.
    m_context->AddPopup(popup.GetSafeHwnd());
    Command(5020);
    EXPECT_FALSE(popup.GetStyle() & WS_VISIBLE) << "every opener first hides the pop-ups";
    ASSERT_NE(Alarm(), nullptr);
    EXPECT_EQ(Alarm()->resets, 1);
    EXPECT_TRUE(Shown(Alarm()));
    CRect alarm;
    CRect panelRect;
    Alarm()->GetWindowRect(&alarm);
    panel.GetWindowRect(&panelRect);
    EXPECT_EQ(RectText(alarm), RectText(panelRect)) << "no monitor chosen, not full screen: over the panel's window rectangle";
    popup.DestroyWindow();
}

TEST_F(ProbeBottomBar, TheUpdateQuestionAnsweredNoDoesNothingElse)
{
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scope(responder);
    // The answer is queued first because the box opens and returns inside Command; by the next
    // line the question is already settled.
    responder.QueueMessageBoxAnswer(IDNO);
    Command(32814);
    const auto boxes = responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, T(L"Are you sure to update?"));
    EXPECT_EQ(boxes[0].caption, T(L"System Prompt"));
    // The low four bits of a message box type hold the button set and the next four the icon, so
    // each is compared by its own mask and other flags do not matter.
    EXPECT_EQ(boxes[0].type & 0x0F, UINT(MB_YESNO));
    EXPECT_EQ(boxes[0].type & 0xF0, UINT(MB_ICONQUESTION));
    EXPECT_EQ(m_context->GetWindow(SLOT_SOFT_UPDATE), nullptr);
}

TEST_F(ProbeBottomBar, TheMenusCarryTheirTranslatedTextsAndBoardOutIsGreyedWithTheKeyboardOff)
{
    CMenu* task = Popups()[0];
    ASSERT_NE(task, nullptr);
    const auto taskItems = kavo::win::MenuItems(task->m_hMenu);
    ASSERT_GE(taskItems.size(), 5u);
    const std::vector<std::pair<UINT, const wchar_t*>> wantTask = {
        {32671, L"Task"}, {32672, L"Plan"}, {32673, L"Pause"}, {32674, L"CImport"}, {32675, L"CExport"}};
    // The task items are compared by position, so their order counts too; the size check above
    // keeps the index inside the list. The system items further down are found by id, and their
    // order is left open.
    for (std::size_t i = 0; i < wantTask.size(); ++i) {
        EXPECT_EQ(taskItems[i].id, wantTask[i].first);
        EXPECT_EQ(taskItems[i].text, T(wantTask[i].second));
    }

    CMenu* system = Popups()[1];
    ASSERT_NE(system, nullptr);
    const auto items = kavo::win::MenuItems(system->m_hMenu);
    ASSERT_FALSE(items.empty());
    EXPECT_TRUE(items[0].flags & MF_POPUP) << "the Language submenu stays a submenu";
    EXPECT_EQ(items[0].text, T(L"Language"));
    const auto language = kavo::win::MenuItems(items[0].subMenu);
    ASSERT_FALSE(language.empty());
    EXPECT_EQ(language[0].id, 32805u);
    EXPECT_EQ(language[0].text, T(L"Chinese"));
    const std::vector<std::pair<UINT, const wchar_t*>> wantSystem = {
        {32802, L"LocalSet"}, {32803, L"Change Password"}, {32796, L"Log"},   {32814, L"Updata"},
        {32798, L"ScreenOut"}, {32817, L"BoardOut"},       {32799, L"About"}, {32831, L"LicensedToUser"}};
    for (const auto& [id, key] : wantSystem) {
        // The id is copied into a capture of its own because C++17 does not let a lambda capture a
        // structured binding directly.
        auto it = std::find_if(items.begin(), items.end(), [id = id](const auto& item) { return item.id == id; });
        ASSERT_NE(it, items.end()) << id;
        EXPECT_EQ(it->text, T(key)) << id;
    }
    EXPECT_TRUE(Grayed(system, 32817)) << "the control keyboard is off";
}

TEST_F(ProbeBottomBar, TheTaskButtonShowsNothingBeforeTheFirstLoadAndTheMenuAfterIt)
{
    {
        // An answer of 0 stands for a menu closed without a choice, so no command follows. The
        // block ends this recorder before the second one starts, which keeps the menus of the two
        // presses apart.
        kt::CScopedMenuAnswer answer(0u);
        Command(10001);
        EXPECT_TRUE(answer.Menus().empty());
    }
    Bar().m_bReady = 1;
    kt::CScopedMenuAnswer answer(0u);
    Command(10001);
    ASSERT_EQ(answer.Menus().size(), 1u);
    const auto& ids = answer.Menus()[0].ids;
    EXPECT_NE(std::find(ids.begin(), ids.end(), 32671u), ids.end());
}

TEST_F(ProbeBottomBar, SplitButtonsSelectTheirLayoutsAndFullEntersFullScreen)
{
    Command(5075);
    EXPECT_EQ(panel.m_nWndsInLayout, 64);
    Command(5033);
    EXPECT_EQ(panel.m_nWndsInLayout, 16);
    Command(5036);
    EXPECT_EQ(panel.m_nWndsInLayout, 36);
    Command(5027);
    EXPECT_EQ(panel.m_nWndsInLayout, 4);
    // Full screen must be off here, or the check after the command would pass without the command
    // doing anything.
    ASSERT_EQ(panel.m_bFullScreen, 0);
    Command(5037);
    EXPECT_EQ(panel.m_bFullScreen, 1);
}

TEST_F(ProbeBottomBar, StopAllAlarmsPostsEngineCommand101)
{
    ASSERT_NE(m_engine, nullptr);
    Bar().OnAlarmStopAll();
    // Comparing the whole list shows that 101 was posted once and nothing else with it.
    EXPECT_EQ(m_engine->commands, std::vector<int>{101});
}

TEST_F(ProbeBottomBar, TheTableButtonsSitWhereTheTableSaysWithTheirTips)
{
    CWnd* close = Bar().GetDlgItem(5272);
    CWnd* multi = Bar().GetDlgItem(5686);
    ASSERT_NE(close, nullptr);
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(ClientRectOf(Bar(), *close), "429,18,450,39");
    EXPECT_EQ(ClientRectOf(Bar(), *multi), "456,18,478,40");
    EXPECT_EQ(static_cast<CxSkinButton*>(close)->GetToolTipText(), T(L"CloseAllWindow"));
    EXPECT_EQ(static_cast<CxSkinButton*>(multi)->GetToolTipText(), T(L"a part Multi"));
}

TEST_F(ProbeBottomBar, InFullScreenTheLampFollowsTheUnhandledCountAndOutsideAllButtonsHide)
{
    ASSERT_NE(Alarm(), nullptr);
    Bar().SetFullScreen(1);
    Bar().ShowWindow(SW_SHOW);
    Alarm()->unhandled = 3;
    // The lamp is chosen while the bar paints, so the count shows only after a grab. The later
    // changes are each followed by Invalidate, without which there might be nothing to paint and
    // the old lamp would stay.
    kt::Grab(Bar().GetSafeHwnd());
    CWnd* on = Bar().GetDlgItem(5018);
    CWnd* off = Bar().GetDlgItem(5019);
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(Shown(on));
    EXPECT_FALSE(Shown(off));
    EXPECT_EQ(ClientRectOf(Bar(), *on), "569,51,592,78");

    // With no unhandled alarm the lamps change places: both use the same rectangle, so exactly one
    // may be visible at a time.
    Alarm()->unhandled = 0;
    Bar().Invalidate();
    kt::Grab(Bar().GetSafeHwnd());
    EXPECT_TRUE(Shown(off));
    EXPECT_FALSE(Shown(on));
    EXPECT_EQ(ClientRectOf(Bar(), *off), "569,51,592,78");

    Bar().SetFullScreen(0);
    Bar().Invalidate();
    kt::Grab(Bar().GetSafeHwnd());
    for (const std::wstring& name : {L"Alarm", L"Playback", L"Emp", L"State", L"TvWall", L"Quit", L"FromOne",
                                     L"Sixtyfour", L"Full"})
        EXPECT_FALSE(Shown(SkinButton(Bar(), name))) << kt::Utf8(name.c_str());
    for (int id : {5018, 5019, 5272, 5686})
        EXPECT_FALSE(Shown(Bar().GetDlgItem(id))) << id;
}

// ---- The painting helpers ----

class ProbeBarPainting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(m_bitmap.CreateCompatibleBitmap(&m_dc, 300, 120));
        m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, 300, 120, kBack);
    }
    // Black has a colour sum of 0, so whatever the helpers draw in a colour is brighter than the
    // background.
    static constexpr COLORREF kBack = RGB(0, 0, 0);
    CDC m_dc;
    CBitmap m_bitmap;
};

TEST_F(ProbeBarPainting, TheNetworkMeterLightsNineMinusTenthsOfTheUsage)
{
    const POINT cpu{10, 30};
    const POINT net{10, 70};
    // The tenths are cut to a whole number before they are taken from nine: 0.35 gives 3 and
    // leaves 6 lit, 0.9 leaves none. At 1.0 the result would be -1, which also lights none.
    for (const auto& [usage, lit] : std::vector<std::pair<double, int>>{{0.0, 9}, {0.35, 6}, {0.9, 0}, {1.0, 0}}) {
        m_dc.FillSolidRect(0, 0, 300, 120, kBack);
        CBottomToolDlg::PaintMeters(&m_dc, cpu, net, usage, {});
        for (int cell = 0; cell < 9; ++cell) {
            const COLORREF want = cell < lit ? COLORREF(0xE6D405) : COLORREF(0x7E7E7E);
            // Cell n starts at x + 29 + 8n, and the pixel read lies 2 further, in the middle of
            // its 5. A COLORREF holds blue, green, red from the high byte down, so 0xE6D405 is a
            // light blue with hardly any red.
            EXPECT_EQ(m_dc.GetPixel(net.x + 29 + 8 * cell + 2, net.y + 5), want) << "usage " << usage << " cell " << cell;
        }
        EXPECT_EQ(m_dc.GetPixel(net.x + 29 + 5 + 1, net.y + 5), kBack) << "cells are 5 pixels wide, 8 apart";
    }
}

TEST_F(ProbeBarPainting, TheCpuGraphRunsThreePixelsASampleFromXPlus29)
{
    const POINT cpu{10, 40};
    // 23 points have 22 steps between them, 22 * 3 = 66 pixels, which takes the line from x + 29
    // to x + 95. A sample of 0 lies at y + 8.
    CBottomToolDlg::PaintMeters(&m_dc, cpu, POINT{10, 90}, 0.5, std::vector<int>(23, 0));
    const COLORREF line = 0xE6D405;
    EXPECT_EQ(m_dc.GetPixel(cpu.x + 29, cpu.y + 8), line);
    EXPECT_EQ(m_dc.GetPixel(cpu.x + 60, cpu.y + 8), line);
    EXPECT_EQ(m_dc.GetPixel(cpu.x + 94, cpu.y + 8), line);
    EXPECT_NE(m_dc.GetPixel(cpu.x + 97, cpu.y + 8), line) << "23 samples span x+29 to x+95";

    m_dc.FillSolidRect(0, 0, 300, 120, kBack);
    // Two samples make the shortest line, one step from x + 29 to x + 32, and x + 30 is inside it.
    // From y + 8 at 0 % to y - 12 at 100 % the graph is 20 pixels high.
    CBottomToolDlg::PaintMeters(&m_dc, cpu, POINT{10, 90}, 0.5, {100, 100});
    EXPECT_EQ(m_dc.GetPixel(cpu.x + 30, cpu.y - 12), line) << "100 % lies at y-12";

    m_dc.FillSolidRect(0, 0, 300, 120, kBack);
    CBottomToolDlg::PaintMeters(&m_dc, cpu, POINT{10, 90}, 0.5, {50});
    // On that scale a sample of 50 would lie at y - 2, well inside the searched area, so even a
    // single dot in the line colour would be found.
    for (int y = cpu.y - 14; y <= cpu.y + 10; ++y)
        for (int x = cpu.x + 27; x <= cpu.x + 35; ++x)
            ASSERT_NE(m_dc.GetPixel(x, y), line) << "one sample draws nothing";
}

TEST_F(ProbeBarPainting, TheAlarmCountIsOrangeFromOneAndEmptyAtZero)
{
    const RECT rect{10, 10, 62, 38};
    CBottomToolDlg::PaintClock(0, &m_dc, rect, false);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            ASSERT_EQ(m_dc.GetPixel(x, y), kBack) << "a count of 0 draws no number";

    CBottomToolDlg::PaintClock(3, &m_dc, rect, false);
    // The edges of drawn text may blend with the background, so the brightest pixel is taken as
    // the one nearest the pen colour. 0xA0F6 is red 246, green 160, blue 0; only this order is
    // checked, because the exact shade depends on how the text is smoothed.
    COLORREF strongest = kBack;
    int best = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const COLORREF c = m_dc.GetPixel(x, y);
            const int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
            if (sum > best) {
                best = sum;
                strongest = c;
            }
        }
    ASSERT_GT(best, 0) << "a count of 3 is drawn";
    EXPECT_GT(GetRValue(strongest), GetGValue(strongest)) << "orange 0xA0F6: red above green";
    EXPECT_GT(GetGValue(strongest), GetBValue(strongest)) << "orange 0xA0F6: green above blue";
}

} // namespace
