// Blind probes of the quit box (its buttons by the rights state, Lock,
// Change, Quit, the super-user buttons and the grey-out after a second) and
// of the screen lock's unlock dialog in its two modes, reached as the
// operator reaches them: the quit command, and a click on the locked screen.

#include "shell/QuitActions.h"
#include "shell/QuitDlg.h"
#include "shell/QuitDlgBMP.h"
#include "shell/ScreenLockFilter.h"
#include "shell/UnLockDlg.h"
#include "shell/UserRights.h"
#include "shell/tests/TestSession.h"

#include "core/context/CommonData.h"
#include "core/context/OpenQuestionBoxes.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Profile.h"
#include "platform/win/Resource.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"
#include "toolkit/SkinImageCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>

namespace {

// Takes the place of the main window and counts the exit messages that reach it. On the first one
// it copies the session's pre-exit counter, which lets a test prove that the pre-exit work came
// before the exit.
class CMainWindow : public CWnd
{
public:
    int exits = 0;
    const int* preExits = nullptr;
    int preExitsAtFirstExit = -1;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KAVO_EXIT_PROGRAM) {
            // The increment comes after the comparison, so only the first message takes the copy;
            // later ones are just counted.
            if (exits++ == 0 && preExits)
                preExitsAtFirstExit = *preExits;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Runs test functions from inside whatever message loop is active. A modal dialog blocks the test
// body until it closes, so steps that act on an open dialog have to arrive as posted messages.
// Each message runs one function, in the order of queueing.
class CScripts : public CWnd
{
public:
    static constexpr UINT kRun = WM_APP + 41;
    // Posted messages need a real window as their target; this one is never made visible.
    CScripts() { CreateEx(0, AfxRegisterWndClass(0), L"probe script", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0); }
    ~CScripts() override { DestroyWindow(); }
    void RunNext(std::function<void()> script)
    {
        m_scripts.push_back(std::move(script));
        PostMessage(kRun);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kRun && !m_scripts.empty()) {
            // Taken off the queue before it runs, because a script may queue others or open a
            // dialog whose own loop handles the next message.
            auto script = std::move(m_scripts.front());
            m_scripts.pop_front();
            script();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::deque<std::function<void()>> m_scripts;
};

class ProbeQuitUnlock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseSteppedDorvan();
        m_context = CCommonData::GetInstance();
        m_context->m_programFolder = Program();
        // KAVO_BIN_DIR must be set and name the folder that holds Interface and bmp.
        const std::filesystem::path bin(std::getenv("KAVO_BIN_DIR"));
        std::filesystem::copy(bin / "Interface", m_folder.Path() / "Interface",
                              std::filesystem::copy_options::recursive);
        for (const char* name : {"LoginIn_normal.bmp", "LoginOut_normal.bmp", "LoginOut_disable.bmp",
                                 "LoginIn_disable.bmp"}) {
            const CString path((bin / "bmp" / name).string().c_str());
            // A picture that cannot be loaded is skipped without failing the set-up.
            if (const HANDLE picture = LoadImage(HINSTANCE(), path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE))
                SkinImageCache::Instance().Store(CString(name), HBITMAP(picture.Value()));
        }
        ASSERT_TRUE(m_main.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 800, 600), nullptr, 0));
        m_session.main = &m_main;
        // The counter is watched through a pointer, so the window sees its value at the moment the
        // exit message arrives.
        m_main.preExits = &m_session.preExits;
        m_session.ini = m_folder.Folder() + L"/KSoft_Config.ini";
        m_session.folder = Program();
        // 5 is neither the 0 written by Change nor the 1 written by Quit, so a test can tell an
        // untouched setting from a written one.
        WritePrivateProfileStringW(L"Login_Info", L"AutoLogin", L"5", m_session.ini);
        SetDefaultRights(m_session.rights);
        // From here the clock and the timers move only when a test advances them, so waits and the
        // grey-out do not depend on the speed of the machine.
        kavo::CClock::Freeze();
        kavo::win::SetManualTimers(true);
    }
    void TearDown() override
    {
        kavo::win::SetManualTimers(false);
        kavo::CClock::Unfreeze();
        // A global counter that some tests raise; left at 1 it would block Change and Quit in the
        // tests that follow.
        g_nOpenQuestionBoxes = 0;
        m_main.DestroyWindow();
        // This cache is shared by the whole process and was filled in SetUp.
        SkinImageCache::Instance().Clear();
        CCommonData::DeleteInstance();
        DorvanSetSettings(tagDorvanSettings());
    }

    CString Program() const { return m_folder.Folder() + L"/"; }
    CString AutoLogin() const
    {
        wchar_t value[16] = {};
        GetPrivateProfileStringW(L"Login_Info", L"AutoLogin", L"", value, 16, m_session.ini);
        return value;
    }
    // Gives null for an empty slot and also for a window that is not a dialog.
    CDialog* Dialog(WindowSlot slot) const { return dynamic_cast<CDialog*>(m_context->GetWindow(slot)); }
    // A slot without a window gives a null handle, so this also serves to ask whether a dialog is
    // open.
    HWND Control(WindowSlot slot, int id) const
    {
        CWnd* window = m_context->GetWindow(slot);
        return window ? kavo::test::FindChildById(window->GetSafeHwnd(), id) : HWND();
    }
    // Sends the command straight to the dialog and returns once it has been handled. It does not
    // pass through the button, so a press reaches the dialog even when the button is disabled.
    void Press(WindowSlot slot, int id)
    {
        CWnd* dialog = m_context->GetWindow(slot);
        ASSERT_NE(dialog, nullptr);
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), HandleToLParam(Control(slot, id)));
    }
    // Runs the quit command with the scripts inside its modal loops; whatever
    // is still open once they are done is left with its cancel button.
    void Quit(std::vector<std::function<void()>> scripts)
    {
        // Queued before the command starts, since RunQuitCommand returns only after its dialogs
        // have closed; the scripts then run inside their loops.
        for (auto& script : scripts)
            m_scripts.RunNext(std::move(script));
        Settle([this] { RunQuitCommand(m_session); });
    }
    // Runs an opener of modal dialogs with a late closer behind the posted
    // scripts, so that no dialog is left open; the closer of one run never
    // acts in a later one.
    void Settle(const std::function<void()>& open)
    {
        // The number identifies this run. Raising it again after open() makes a closer still in
        // the queue outdated, and the final pumping lets that closer run and end without effect.
        const int generation = ++m_generation;
        m_scripts.RunNext(LateCloser(generation, 100));
        open();
        ++m_generation;
        kavo::test::PumpEvents();
    }
    // Each hop puts the closer at the back of the queue again, so scripts queued by other scripts
    // get their turn first. With 100 hops it closes the dialogs on its 101st run.
    std::function<void()> LateCloser(int generation, int hops)
    {
        return [this, generation, hops] {
            if (generation != m_generation)
                return;
            if (hops > 0)
                m_scripts.RunNext(LateCloser(generation, hops - 1));
            else
                CloseWhatIsOpen();
        };
    }
    // Runs fn once the unlock dialog is open (the script is posted again
    // until it is, within a bound).
    std::function<void()> OnceUnlockOpen(std::function<void()> fn, int tries = 50)
    {
        // When the tries are used up, fn runs anyway, so its own checks report the missing dialog
        // instead of the script silently vanishing.
        return [this, fn, tries] {
            if (UnlockOpen() || tries <= 0)
                fn();
            else
                m_scripts.RunNext(OnceUnlockOpen(fn, tries - 1));
        };
    }
    void CloseWhatIsOpen()
    {
        // Each dialog is cancelled only if its cancel button exists, because Press fails the test
        // on an empty slot.
        if (Control(SLOT_UNLOCK, IDC_UNLOCK_CANCEL))
            Press(SLOT_UNLOCK, IDC_UNLOCK_CANCEL);
        if (Control(SLOT_QUIT, IDC_QUIT_CANCEL))
            Press(SLOT_QUIT, IDC_QUIT_CANCEL);
    }
    // Replaces the whole text of the edit, so nothing from an earlier entry is left in front of
    // it.
    void EnterUnlock(LPCTSTR text)
    {
        ::SetWindowTextW(Control(SLOT_UNLOCK, IDC_UNLOCK_EDIT), text);
        Press(SLOT_UNLOCK, IDC_UNLOCK_OK);
    }
    CString UnlockMessage() const
    {
        auto* dialog = dynamic_cast<CUnLockDlg*>(m_context->GetWindow(SLOT_UNLOCK));
        // The placeholder matches none of the expected messages, so a closed dialog shows up
        // clearly in a failed comparison.
        return dialog ? dialog->GetMessageText() : CString(L"<no dialog>");
    }
    bool UnlockOpen() const { return Control(SLOT_UNLOCK, IDC_UNLOCK_EDIT) != HWND(); }
    bool QuitOpen() const { return Control(SLOT_QUIT, IDC_QUIT_CANCEL) != HWND(); }

    CTestFolder m_folder{"probe_quit"};
    CCommonData* m_context = nullptr;
    CMainWindow m_main;
    CTestSession m_session;
    CScripts m_scripts;
    int m_generation = 0;
};

} // namespace

// ---- Quit box ----

TEST_F(ProbeQuitUnlock, AnAdministratorMayChangeAndQuitAndSeesLeaveSuperDisabled)
{
    // The single rights keep their defaults, so the enabled buttons can only come from the
    // all-rights flag.
    m_session.allRights = 1;
    m_session.userType = 0;
    Quit({[&] {
        ASSERT_TRUE(QuitOpen());
        EXPECT_TRUE(kavo::test::IsEnabled(Control(SLOT_QUIT, IDC_QUIT_CHANGE)));
        EXPECT_TRUE(kavo::test::IsEnabled(Control(SLOT_QUIT, IDC_QUIT_QUIT)));
        EXPECT_TRUE(kavo::test::IsVisible(Control(SLOT_QUIT, IDC_QUIT_SUPER_LEAVE)));
        // For user type 0 the button is shown but disabled; with type 1 and the same flag it can
        // be pressed.
        EXPECT_FALSE(kavo::test::IsEnabled(Control(SLOT_QUIT, IDC_QUIT_SUPER_LEAVE)));
        EXPECT_FALSE(kavo::test::IsVisible(Control(SLOT_QUIT, IDC_QUIT_SUPER_ENTER)));
    }});
}

TEST_F(ProbeQuitUnlock, TheDefaultRecordMayNeitherChangeNorQuit)
{
    Quit({[&] {
        ASSERT_TRUE(QuitOpen());
        EXPECT_FALSE(kavo::test::IsEnabled(Control(SLOT_QUIT, IDC_QUIT_CHANGE)));
        EXPECT_FALSE(kavo::test::IsEnabled(Control(SLOT_QUIT, IDC_QUIT_QUIT)));
        EXPECT_TRUE(kavo::test::IsVisible(Control(SLOT_QUIT, IDC_QUIT_SUPER_ENTER)));
        EXPECT_FALSE(kavo::test::IsVisible(Control(SLOT_QUIT, IDC_QUIT_SUPER_LEAVE)));
        CRect rect;
        ::GetWindowRect(Control(SLOT_QUIT, IDC_QUIT_SUPER_ENTER), &rect);
        // The button's place is known in screen coordinates and has to be turned into the box's
        // own before it is compared.
        Dialog(SLOT_QUIT)->ScreenToClient(&rect);
        EXPECT_EQ(rect, CRect(34, 64, 63, 94));
    }});
}

TEST_F(ProbeQuitUnlock, UserWithoutExitMayChangeButNotQuit)
{
    // Byte 25 of the rights allows Change; byte 26, still at its default, allows Quit.
    m_session.rights.bytes[25] = 1;
    Quit({[&] {
        EXPECT_TRUE(kavo::test::IsEnabled(Control(SLOT_QUIT, IDC_QUIT_CHANGE)));
        EXPECT_FALSE(kavo::test::IsEnabled(Control(SLOT_QUIT, IDC_QUIT_QUIT)));
    }});
}

TEST_F(ProbeQuitUnlock, QuitEndsTheProgramOnceWithAutoLoginOne)
{
    m_session.rights.bytes[26] = 1;
    Quit({[&] {
        Press(SLOT_QUIT, IDC_QUIT_QUIT);
        // Pressed a second time to show that a repeated command neither counts another pre-exit
        // nor sends another exit.
        Press(SLOT_QUIT, IDC_QUIT_QUIT);
        kavo::test::PumpEvents();
    }});
    kavo::test::PumpEvents();
    EXPECT_EQ(AutoLogin(), CString(L"1"));
    EXPECT_EQ(m_session.preExits, 1);
    EXPECT_EQ(m_main.exits, 1);
    // 1 at the first exit message means that the pre-exit work was done before the main window was
    // told to leave.
    EXPECT_EQ(m_main.preExitsAtFirstExit, 1);
    // Only Change asks for a restart; Quit leaves this at 0.
    EXPECT_EQ(m_session.restart, 0);
}

TEST_F(ProbeQuitUnlock, ChangeRestartsWithAutoLoginZero)
{
    m_session.rights.bytes[25] = 1;
    Quit({[&] { Press(SLOT_QUIT, IDC_QUIT_CHANGE); }});
    kavo::test::PumpEvents();
    EXPECT_EQ(AutoLogin(), CString(L"0"));
    EXPECT_EQ(m_session.restart, 1);
    EXPECT_EQ(m_main.exits, 1);
    EXPECT_EQ(m_main.preExitsAtFirstExit, 1);
}

TEST_F(ProbeQuitUnlock, ChangeAndQuitWaitWhileAQuestionBoxIsOpen)
{
    m_session.rights.bytes[25] = 1;
    m_session.rights.bytes[26] = 1;
    // Both rights are granted below, so the open question is the only thing that can hold the two
    // commands back.
    g_nOpenQuestionBoxes = 1;
    Quit({[&] {
        Press(SLOT_QUIT, IDC_QUIT_CHANGE);
        Press(SLOT_QUIT, IDC_QUIT_QUIT);
        EXPECT_TRUE(QuitOpen());
    }});
    kavo::test::PumpEvents();
    // Still the value from SetUp: the commands are refused before anything is written.
    EXPECT_EQ(AutoLogin(), CString(L"5"));
    EXPECT_EQ(m_session.preExits, 0);
    EXPECT_EQ(m_main.exits, 0);
    EXPECT_EQ(m_session.restart, 0);
}

TEST_F(ProbeQuitUnlock, TheScreenGreysOutOneSecondAfterTheBoxOpens)
{
    Quit({[&] {
        auto* box = dynamic_cast<CQuitDlg*>(Dialog(SLOT_QUIT));
        ASSERT_NE(box, nullptr);
        // One millisecond short of the second nothing may happen; the next one completes the 1000
        // and starts the grey-out.
        kavo::win::AdvanceTimers(999);
        EXPECT_FALSE(box->IsFading());
        kavo::win::AdvanceTimers(1);
        EXPECT_TRUE(box->IsFading());
    }});
}

TEST_F(ProbeQuitUnlock, ActingWithinTheFirstSecondShowsNoGreyOut)
{
    Quit({[&] {
        auto* box = dynamic_cast<CQuitDlg*>(Dialog(SLOT_QUIT));
        ASSERT_NE(box, nullptr);
        // Halfway to the grey-out, its timer has not fired yet when the box is cancelled.
        kavo::win::AdvanceTimers(500);
        Press(SLOT_QUIT, IDC_QUIT_CANCEL);
        EXPECT_FALSE(box->IsFading());
    }});
    EXPECT_FALSE(QuitOpen());
}

TEST_F(ProbeQuitUnlock, LockClosesTheBoxAndTheNextClickBringsTheUnlockDialog)
{
    Quit({[&] { Press(SLOT_QUIT, IDC_QUIT_LOCK); }});
    EXPECT_FALSE(QuitOpen());
    ASSERT_EQ(m_session.screenLocked, 1);

    // A left click on the main window while locked: swallowed, and the unlock dialog comes.
    MSG click{};
    click.hwnd = m_main.GetSafeHwnd();
    click.message = WM_LBUTTONDOWN;
    // The filter is called directly and only returns its verdict; the dialog itself is opened
    // further down by the quit command.
    ASSERT_EQ(FilterWhileLocked(click, HWND(), m_session.lockFlag2), LOCK_SWALLOW_OPEN_UNLOCK);
    bool opened = false;
    m_scripts.RunNext([&] {
        // Noted inside the script, because the dialog is gone again by the time Settle returns.
        opened = UnlockOpen();
        EXPECT_EQ(UnlockMessage(), LangText(L"TextOutPassword"));
        EnterUnlock(L"operator");
    });
    // While the screen is locked, the quit command brings up the unlock dialog in place of the
    // quit box.
    Settle([this] { RunQuitCommand(m_session); });
    EXPECT_TRUE(opened);
    EXPECT_EQ(m_session.screenLocked, 0);
}

TEST_F(ProbeQuitUnlock, LeaveSuperClearsTheAllRightsFlag)
{
    m_session.allRights = 1;
    // Type 1 together with all rights is the state in which leaving super-user mode is enabled.
    m_session.userType = 1;
    Quit({[&] {
        EXPECT_TRUE(kavo::test::IsEnabled(Control(SLOT_QUIT, IDC_QUIT_SUPER_LEAVE)));
        Press(SLOT_QUIT, IDC_QUIT_SUPER_LEAVE);
    }});
    EXPECT_FALSE(QuitOpen());
    EXPECT_EQ(m_session.allRights, 0);
}

TEST_F(ProbeQuitUnlock, EnterSuperClosesTheBoxAndAsksForTheUnlockPassword)
{
    m_session.unlockPassword = L"key9";
    bool askedForLicense = false;
    Quit({[&] {
        Press(SLOT_QUIT, IDC_QUIT_SUPER_ENTER);
        // The unlock dialog only comes after the quit box has closed, so the script is posted
        // again until it is there.
        m_scripts.RunNext(OnceUnlockOpen([&] {
            EXPECT_FALSE(QuitOpen());
            askedForLicense = UnlockOpen() && UnlockMessage() == LangText(L"TextOutLicense");
            EnterUnlock(L"key9");
        }));
    }});
    EXPECT_TRUE(askedForLicense);
    EXPECT_EQ(m_session.allRights, 1);
    // The mode is back at 0, so the next unlock dialog asks for the login password again.
    EXPECT_EQ(m_session.unlockMode, 0);

    // The next opening shows leave-super enabled and lets the user change and quit.
    Quit({[&] {
        EXPECT_TRUE(kavo::test::IsVisible(Control(SLOT_QUIT, IDC_QUIT_SUPER_LEAVE)));
        EXPECT_TRUE(kavo::test::IsEnabled(Control(SLOT_QUIT, IDC_QUIT_SUPER_LEAVE)));
        // No single right was granted in this test, so Change and Quit are enabled by the
        // all-rights flag just gained.
        EXPECT_TRUE(kavo::test::IsEnabled(Control(SLOT_QUIT, IDC_QUIT_CHANGE)));
        EXPECT_TRUE(kavo::test::IsEnabled(Control(SLOT_QUIT, IDC_QUIT_QUIT)));
    }});
}

// ---- Unlock dialog ----

TEST_F(ProbeQuitUnlock, AWrongEntryKeepsTheLockAndEmptiesTheEdit)
{
    m_session.screenLocked = 1;
    Quit({[&] {
        ASSERT_TRUE(UnlockOpen());
        EnterUnlock(L"wrong");
        EXPECT_TRUE(UnlockOpen());
        // A wrong entry also says how long to wait before the next one is checked.
        CString wait;
        // The expected text is built from the translated pattern with 1, the wait after the first
        // wrong entry.
        wait.Format(LangText(L"Wrong password, wait %d seconds"), 1);
        EXPECT_EQ(UnlockMessage(), wait);
        EXPECT_EQ(kavo::test::Text(Control(SLOT_UNLOCK, IDC_UNLOCK_EDIT)), CString(L""));
        EXPECT_EQ(m_session.screenLocked, 1);
        // Moves the frozen clock well past the wait. Without this the next entry would not be
        // checked, and the test would say nothing about upper and lower case.
        kavo::CClock::Advance(31000);
        EnterUnlock(L"Operator"); // comparisons are case-sensitive
        EXPECT_EQ(m_session.screenLocked, 1);
        // The second wrong entry is waited out as well, so that the correct one is really
        // compared.
        kavo::CClock::Advance(31000);
        EnterUnlock(L"operator");
        EXPECT_EQ(m_session.screenLocked, 0);
    }});
    EXPECT_FALSE(UnlockOpen());
    EXPECT_EQ(m_session.screenLocked, 0);
}

TEST_F(ProbeQuitUnlock, WithAnEmptyLoginPasswordAnEmptyEntryUnlocks)
{
    m_session.loginPassword = L"";
    m_session.screenLocked = 1;
    // An empty entry is compared like any other here; only when a new unlock password is set is it
    // refused.
    Quit({[&] { EnterUnlock(L""); }});
    EXPECT_EQ(m_session.screenLocked, 0);
}

TEST_F(ProbeQuitUnlock, LeavingTheUnlockDialogKeepsTheScreenLocked)
{
    m_session.screenLocked = 1;
    Quit({[&] { Press(SLOT_UNLOCK, IDC_UNLOCK_CANCEL); }});
    EXPECT_EQ(m_session.screenLocked, 1);
    EXPECT_FALSE(UnlockOpen());
    bool again = false;
    // Cancelling must not count as unlocking, so the next quit command has to bring the same
    // dialog again.
    m_scripts.RunNext([&] { again = UnlockOpen(); });
    Settle([this] { RunQuitCommand(m_session); });
    EXPECT_TRUE(again);
}

TEST_F(ProbeQuitUnlock, ANewUnlockPasswordIsTypedTwice)
{
    // A type-0 user out of the all-rights state sets the first unlock password.
    m_session.userType = 0;
    m_session.allRights = 0;
    m_scripts.RunNext([&] {
        ASSERT_TRUE(UnlockOpen());
        // An empty text is refused and does not count as the first of the two entries.
        EnterUnlock(L"");
        EXPECT_EQ(UnlockMessage(), LangText(L"License can‘t empty"));
        EnterUnlock(L"k1");
        EXPECT_EQ(UnlockMessage(), LangText(L"ConfirmLicense"));
        EXPECT_EQ(kavo::test::Text(Control(SLOT_UNLOCK, IDC_UNLOCK_EDIT)), CString(L""));
        // A second entry that differs is refused, but the first one is kept: after the wait a
        // single "k1" completes the pair.
        EnterUnlock(L"k2");
        EXPECT_EQ(UnlockMessage(), LangText(L"PasswordWrong"));
        EXPECT_TRUE(UnlockOpen());
        kavo::CClock::Advance(31000);
        EnterUnlock(L"k1");
    });
    // Starts at -1, which is neither the 1 of success nor the 0 of a cancelled dialog.
    int result = -1;
    Settle([&] { result = EnterSuperUserMode(m_session); });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(UnlockOpen());
    EXPECT_EQ(m_session.unlockPassword, CString(L"k1"));
    EXPECT_EQ(m_session.allRights, 1);
    EXPECT_EQ(m_session.unlockMode, 0);
}

TEST_F(ProbeQuitUnlock, CancellingANewUnlockPasswordHalfWayDiscardsTheFirstEntry)
{
    m_session.userType = 0;
    m_scripts.RunNext([&] {
        EnterUnlock(L"k1");
        EXPECT_EQ(UnlockMessage(), LangText(L"ConfirmLicense"));
        Press(SLOT_UNLOCK, IDC_UNLOCK_CANCEL);
    });
    int result = -1;
    Settle([&] { result = EnterSuperUserMode(m_session); });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(m_session.unlockPassword.IsEmpty());

    m_scripts.RunNext([&] {
        EnterUnlock(L"k1");
        // Had the first "k1" survived the cancel, this one would confirm it and close the dialog;
        // instead a confirmation is asked for again.
        EXPECT_EQ(UnlockMessage(), LangText(L"ConfirmLicense"));
        EXPECT_TRUE(UnlockOpen());
    });
    // The script leaves the dialog open on purpose; the late closer in Settle cancels it.
    Settle([&] { EnterSuperUserMode(m_session); });
    EXPECT_TRUE(m_session.unlockPassword.IsEmpty());
}

TEST_F(ProbeQuitUnlock, WithAllRightsAlreadySetNoUnlockDialogIsShown)
{
    m_session.allRights = 1;
    bool shown = false;
    // If a dialog opened, this would run inside its loop and see it; with none, it runs when
    // Settle pumps the remaining messages.
    m_scripts.RunNext([&] { shown = UnlockOpen(); });
    int result = -1;
    Settle([&] { result = EnterSuperUserMode(m_session); });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(shown);
}

TEST_F(ProbeQuitUnlock, TheUnlockDialogsQuitCommandEndsTheProgramUnlessAQuestionIsOpen)
{
    m_session.screenLocked = 1;
    m_session.rights.bytes[26] = 1;
    g_nOpenQuestionBoxes = 1;
    Quit({[&] {
        Press(SLOT_UNLOCK, IDC_UNLOCK_QUIT);
        // Delivers a posted exit message before counting, so a zero means that none was sent.
        kavo::test::PumpEvents();
        EXPECT_EQ(m_main.exits, 0);
        // The refused command left the dialog open, so the same press can be tried again once the
        // question is gone.
        g_nOpenQuestionBoxes = 0;
        Press(SLOT_UNLOCK, IDC_UNLOCK_QUIT);
        kavo::test::PumpEvents();
        EXPECT_EQ(m_main.exits, 1);
    }});
}
