// The windows the rights guard, walked row by row through their openers as
// the bar and the panel wire them: with none of the row's bytes the window
// stays shut, with any one of them alone it opens, and so it does with the
// all-rights state. The three pages of the playback window open by the
// window's own tabs (the playback folder walks them).

#include "liveview/tests/BottomToolTestWorld.h"

#include "core/roles/SettingsPanelTargets.h"
#include "core/roles/WindowRights.h"
#include "liveview/SideTabs.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"

#include <functional>
#include <set>

namespace bartest {
namespace {

// The main frame, which opens the shell's dialogs on the bar's commands.
class CFrameDouble : public CWnd
{
public:
    // Ids in order of arrival. ShutAll empties the list before each opening, so whatever is in it
    // afterwards was caused by that one opener.
    std::vector<UINT> commands;

protected:
    // Notes each command and still passes the message on, so the double stays an ordinary window
    // apart from the record it keeps.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only the low word of wParam is the command id; the high word carries the notification
        // code and would spoil the comparison in FrameGot.
        if (message == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Adds to the shared bar world what the guarded windows need in order to open: creators for the
// peer windows, a main frame that receives the shell's commands, and a responder that answers
// message boxes and file dialogs instead of a person.
class BottomToolDlgOpeners : public BottomToolFixture
{
protected:
    // An opener can show a peer only if a creator is registered for its slot; without one the
    // bar's member stays null and the row could not open even with its right.
    void RegisterPeers(CPeerWindows& peers) override
    {
        peers.Register(SLOT_PLAYBACK, PopupOf<CPlaybackWindowDouble>(L"playback"));
        peers.Register(SLOT_PICTURE, PopupOf<CMapWindowDouble>(L"map"));
        peers.Register(SLOT_CONFIG_ALARM, PopupOf<CAlarmEditorDouble>(L"alarm tasks"));
        peers.Register(SLOT_ALARM_PLAN, PopupOf<CAlarmEditorDouble>(L"alarm plans"));
        peers.Register(SLOT_RELATE_ALARM, PopupOf<CAlarmEditorDouble>(L"relations"));
        // The settings panel is a plain child of the window it is handed, not a popup like the
        // others, because the panel shows it inside a side tab.
        peers.Register(PEER_SETTINGS_PANEL, [](CWnd* parent) -> std::unique_ptr<CWnd> {
            auto window = std::make_unique<CWnd>();
            window->CreateEx(0, nullptr, L"settings", WS_CHILD, 0, 0, 10, 10, parent->GetSafeHwnd(), HMENU());
            return window;
        });
    }

    // The frame enters the context only once its window exists, so a command sent through the slot
    // finds a live handle.
    void SetUp() override
    {
        BottomToolFixture::SetUp();
        ASSERT_TRUE(m_frame.CreateEx(0, nullptr, L"frame", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU()));
        m_context->SetWindow(SLOT_MAIN_FRAME, &m_frame);
    }

    // The reverse of SetUp: the slot is emptied before the frame's window goes, so nothing that
    // looks up the main frame during the base's teardown finds a destroyed window.
    void TearDown() override
    {
        m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
        m_frame.DestroyWindow();
        BottomToolFixture::TearDown();
    }

    // False for a null pointer, for an object whose window was not created yet and for a hidden
    // window, so an opener that did nothing at all reads as shut.
    static bool Shown(const CWnd* window) { return window && window->GetSafeHwnd() && window->IsWindowVisible(); }

    // Searches everything recorded since the last clearing, so the answer belongs to one opener
    // only because ShutAll runs before each try.
    bool FrameGot(UINT command) const
    {
        return std::find(m_frame.commands.begin(), m_frame.commands.end(), command) != m_frame.commands.end();
    }

    // Everything an opener may have opened, shut again.
    void ShutAll()
    {
        // Members may still be null or without a handle at this point, since some windows are
        // created only when first opened; the test below skips those.
        for (CWnd* window : {Bar().m_pAlarm.get(), Bar().m_pPicture.get(), Bar().m_pPlayback.get(),
                             Bar().m_pConfigAlarm.get(), Bar().m_pAlarmPlan.get(), Bar().m_pGlobalAlarm.get(),
                             Bar().m_pRelateAlarm.get(), static_cast<CWnd*>(&Bar().m_TaskDlg),
                             static_cast<CWnd*>(&Bar().m_PlanDlg)})
            if (window && window->GetSafeHwnd())
                window->ShowWindow(SW_HIDE);
        // Back to the tree tab. If the scheme or settings tab stayed in front, the next check of
        // GetSideTab would be true although the guard had refused the change.
        panel.SendMessage(WM_COMMAND, kFirstSideTabCommand + SIDE_TAB_TREE);
        m_frame.commands.clear();
        // Yes to any question, so that a row such as the update, which asks first, is stopped by
        // its missing right and not by the answer.
        m_ui.defaultAnswer = IDYES;
    }

    CFrameDouble m_frame;
    // Declared before the scope that refers to it: members are built in order and destroyed in
    // reverse, so the responder outlives its registration.
    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_uiScope{m_ui};
};

// One guarded window with the way a user reaches it. The walk runs the same opener several times
// under different rights and compares only its result.
struct tagOpenerRow
{
    // Also the index into kWindowRights, from which the walk takes the bytes that must open this
    // row.
    GuardedWindow window;
    const char* name;
    // Opens as the user does; true when the window came up.
    std::function<bool()> open;
};

// Three kinds of evidence count as opened: a visible window, a command that reached the frame, and
// a side tab or file dialog that came up. The rows hide this difference behind open(), so the walk
// at the end is the same for each of them.
TEST_F(BottomToolDlgOpeners, EveryGuardedWindowOpensOnlyWithOneOfItsRights)
{
    // Builds an opener from a command id and a check: it sends the command to the bar, then
    // returns what the check says. Both are captured by value because the returned function
    // outlives this call.
    const auto bar = [this](UINT id, std::function<bool()> opened) {
        return [this, id, opened] {
            Command(id);
            return opened();
        };
    };
    // Keeps a reference to the bar's own pointer, not the window it holds now: the window may be
    // created only when the command runs, and a copied raw pointer would still be null.
    const auto shown = [](const std::unique_ptr<CWnd>& window) { return [&window] { return Shown(window.get()); }; };
    const auto frameGot = [this](UINT id) { return [this, id] { return FrameGot(id); }; };
    // The tab number that the panel reports decides here: a refused change leaves it on the tree
    // tab that ShutAll selected.
    const auto sideTab = [this](int tab) {
        return [this, tab] {
            panel.SendMessage(WM_COMMAND, kFirstSideTabCommand + tab);
            return panel.GetSideTab() == tab;
        };
    };
    CBottomToolDlg& b = Bar();
    const std::vector<tagOpenerRow> rows = {
        {GUARDED_ALARM_CENTRE, "alarm centre", bar(ID_BAR_ALARM, shown(b.m_pAlarm))},
        {GUARDED_MAP, "map", bar(ID_BAR_EMAP, shown(b.m_pPicture))},
        {GUARDED_PLAYBACK, "playback", bar(ID_BAR_PLAYBACK, shown(b.m_pPlayback))},
        {GUARDED_PLAYBACK_PAGE, "playback page", [&b] { return b.OpenPlaybackPage() && Shown(b.m_pPlayback.get()); }},
        {GUARDED_LOG, "log", bar(ID_OTHERS_LOG, frameGot(ID_OTHERS_LOG))},
        {GUARDED_LOCAL_SETTINGS, "local settings", bar(ID_OTHERS_LOCAL_SET, frameGot(ID_OTHERS_LOCAL_SET))},
        {GUARDED_SOFT_UPDATE, "update", bar(ID_OTHERS_UPDATA, frameGot(ID_OTHERS_UPDATA))},
        {GUARDED_RIGHTS_EDITOR, "rights editor", bar(ID_OTHERS_LICENSED_TO, frameGot(ID_OTHERS_LICENSED_TO))},
        {GUARDED_TASK_EDITOR, "task editor", bar(ID_MONITOR_TASK, [&b] { return Shown(&b.m_TaskDlg); })},
        {GUARDED_PLAN_EDITOR, "plan editor", bar(ID_MONITOR_PLAN, [&b] { return Shown(&b.m_PlanDlg); })},
        {GUARDED_SCHEME_TRANSFER, "scheme export",
         [this] {
             // The responder's list of dialogs grows over the whole test and ShutAll does not
             // empty it, so only growth during this one command counts as opened.
             const std::size_t before = m_ui.FileDialogs().size();
             Command(ID_MONITOR_OUT);
             return m_ui.FileDialogs().size() > before;
         }},
        {GUARDED_SCHEME_PANEL, "task and plan panel", sideTab(SIDE_TAB_SCHEME)},
        {GUARDED_SETTINGS_PANEL, "settings panel", sideTab(SIDE_TAB_SETTINGS)},
        {GUARDED_ALARM_GLOBAL, "global alarm settings", bar(ID_ALARM_GLOBAL, shown(b.m_pGlobalAlarm))},
        {GUARDED_ALARM_RELATE, "linkage editor", bar(ID_ALARM_RELATE, shown(b.m_pRelateAlarm))},
        {GUARDED_ALARM_TASK, "alarm task editor", bar(ID_ALARM_TASK, shown(b.m_pConfigAlarm))},
        {GUARDED_ALARM_PLAN, "alarm plan editor", bar(ID_ALARM_PLAN, shown(b.m_pAlarmPlan))},
    };

    // Every row of the table is walked: here, or by the playback window's tabs.
    std::set<int> walked = {GUARDED_DOWNLOAD_PAGE, GUARDED_LOCAL_FILES_PAGE, GUARDED_ALARM_SEARCH_PAGE};
    // A set, so a window listed twice counts once and cannot hide one that is absent. The 17 rows
    // and the 3 tab pages give 20 different values; a newly guarded window without a row makes the
    // comparison fail.
    for (const tagOpenerRow& row : rows)
        walked.insert(row.window);
    EXPECT_EQ(walked.size(), static_cast<std::size_t>(GUARDED_WINDOW_COUNT));

    MakeReady();
    for (const tagOpenerRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Runs one try from a known state: everything shut, the flag as given, all bytes cleared,
        // then at most one byte set. A negative byte sets none, so -1 with all = false is a user
        // with no rights.
        const auto openWith = [&](bool all, int byte) {
            ShutAll();
            app.allRights = all;
            std::fill(std::begin(app.rights), std::end(app.rights), BYTE{0});
            if (byte >= 0)
                app.rights[byte] = 1;
            return row.open();
        };
        EXPECT_FALSE(openWith(false, -1)) << "without any right";
        // Negative entries in the table name no byte. They must be skipped, since openWith would
        // take one as "no right" and the expectation to open would fail.
        for (int byte : kWindowRights[row.window].bytes) {
            if (byte < 0)
                continue;
            EXPECT_TRUE(openWith(false, byte)) << "byte " << byte;
        }
        // All bytes are zero here, so the flag alone has to open the window. For a row that names
        // no byte this is the only try that may succeed.
        EXPECT_TRUE(openWith(true, -1)) << "all rights";
    }
}

} // namespace
} // namespace bartest
