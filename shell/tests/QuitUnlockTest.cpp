// The quit box and the unlock dialog as an operator meets them: the box
// greys nothing within its first second, locks the screen, and a click
// while locked brings the unlock dialog, which waits after a wrong password
// and lifts the lock with the right one; Quit and Change end the program
// once, with "AutoLogin" written as the next start needs it.

#include "shell/LogDlg.h"
#include "shell/QuitActions.h"
#include "shell/QuitDlg.h"
#include "shell/QuitDlgBMP.h"
#include "shell/QuitRules.h"
#include "shell/ScreenLockFilter.h"
#include "shell/ShellSession.h"
#include "shell/UnLockDlg.h"
#include "shell/tests/TempFolder.h"
#include "shell/tests/TestSession.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "core/roles/LoginTargets.h"

#include "core/context/CommonData.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/win/Wnd.h"
#include "testsupport/TestContext.h"

#include "platform/testing/Contrast.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Profile.h"
#include "platform/win/Resource.h"
#include "toolkit/FadeWnd.h"
#include "toolkit/SkinImageCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>

using namespace kavo::test;

namespace {

// The main window: counts the exit messages it is sent or posted.
class CExitCounter : public CWnd
{
public:
    int exits = 0;
    // The pre-exit steps already run when the first exit message came.
    const int* preExits = nullptr;
    int preExitsAtExit = -1;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KAVO_EXIT_PROGRAM) {
            if (exits++ == 0 && preExits)
                preExitsAtExit = *preExits;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Runs scripts, in order, inside the modal loops of the dialogs.
class CModalScript : public CWnd
{
public:
    static constexpr UINT kRunMessage = WM_APP + 18;

    CModalScript() { CreateEx(0, AfxRegisterWndClass(0), L"quit script", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0); }
    ~CModalScript() override { DestroyWindow(); }

    void RunNext(std::function<void()> script)
    {
        m_scripts.push_back(std::move(script));
        PostMessage(kRunMessage);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kRunMessage && !m_scripts.empty()) {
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

class QuitUnlock : public testing::Test
{
protected:
    void SetUp() override
    {
        UseSteppedDorvan();
        m_context = CCommonData::GetInstance();
        m_context->m_programFolder = m_folder.Folder();
        m_ini = m_folder.Folder() + L"KSoft_Config.ini";
        const std::filesystem::path bin(std::getenv("KAVO_BIN_DIR"));
        std::filesystem::copy(bin / "Interface", m_folder.Path() / "Interface",
                              std::filesystem::copy_options::recursive);
        for (const char* name : {"LoginIn_normal.bmp", "LoginOut_normal.bmp", "LoginOut_disable.bmp"}) {
            const CString path((bin / "bmp" / name).string().c_str());
            if (const HANDLE picture = LoadImage(HINSTANCE(), path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE))
                SkinImageCache::Instance().Store(CString(name), HBITMAP(picture.Value()));
        }
        ASSERT_TRUE(m_main.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 800, 600), nullptr, 0));
        m_session.main = &m_main;
        m_main.preExits = &m_session.preExits;
        m_session.ini = m_ini;
        m_session.folder = m_folder.Folder();
        WritePrivateProfileStringW(L"Login_Info", L"AutoLogin", L"5", m_ini);
        SetDefaultRights(m_session.rights);
        kavo::CClock::Freeze();
        kavo::win::SetManualTimers(true);
    }

    void TearDown() override
    {
        kavo::win::SetManualTimers(false);
        kavo::CClock::Unfreeze();
        g_nOpenQuestionBoxes = 0;
        m_main.DestroyWindow();
        SkinImageCache::Instance().Clear();
        CCommonData::DeleteInstance();
        DorvanSetSettings(tagDorvanSettings());
    }

    CString AutoLogin() const
    {
        wchar_t value[16] = {};
        GetPrivateProfileStringW(L"Login_Info", L"AutoLogin", L"", value, 16, m_ini);
        return value;
    }

    HWND Open(WindowSlot slot) const
    {
        CWnd* window = m_context->GetWindow(slot);
        return window ? window->GetSafeHwnd() : HWND();
    }

    HWND Button(WindowSlot slot, int id) const { return FindChildById(Open(slot), id); }

    // The command of a button of the dialog in the slot, as its click sends it.
    void Press(WindowSlot slot, int id)
    {
        CWnd* dialog = m_context->GetWindow(slot);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(IsEnabled(Button(slot, id)));
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), HandleToLParam(Button(slot, id)));
    }

    // A message to the main window through the filter of the locked screen,
    // as the application's filter runs it; true when it was swallowed.
    bool Filter(UINT message)
    {
        MSG msg{};
        msg.hwnd = m_main.GetSafeHwnd();
        msg.message = message;
        CWnd* unlock = m_context->GetWindow(SLOT_UNLOCK);
        const LockFilterResult result =
            FilterWhileLocked(msg, unlock ? unlock->GetSafeHwnd() : HWND(), m_session.lockFlag2);
        if (result == LOCK_SWALLOW_OPEN_UNLOCK)
            RunQuitCommand(m_session);
        return result != LOCK_PASS;
    }

    void EnterUnlock(LPCTSTR text)
    {
        ::SetWindowTextW(Button(SLOT_UNLOCK, IDC_UNLOCK_EDIT), text);
        Press(SLOT_UNLOCK, IDC_UNLOCK_OK);
    }

    CString UnlockMessage() const
    {
        auto* dialog = dynamic_cast<CUnLockDlg*>(m_context->GetWindow(SLOT_UNLOCK));
        return dialog ? dialog->GetMessageText() : CString(L"<no dialog>");
    }

    CTempFolder m_folder;
    CString m_ini;
    CCommonData* m_context = nullptr;
    CExitCounter m_main;
    CTestSession m_session;
    CModalScript m_script;
};

TEST_F(QuitUnlock, LockThenAClickBringsTheUnlockDialogWhichWaitsAfterAWrongPasswordAndLiftsTheLock)
{
    bool buttonsChecked = false;
    m_script.RunNext([&] {
        ASSERT_NE(Open(SLOT_QUIT), HWND());
        auto* box = dynamic_cast<CQuitDlg*>(m_context->GetWindow(SLOT_QUIT));
        kavo::win::AdvanceTimers(CQuitDlg::kFadeDelayMs - 1);
        EXPECT_FALSE(box->IsFading()) << "no grey-out within the first second";
        kavo::win::AdvanceTimers(1);
        EXPECT_TRUE(box->IsFading()) << "the screen greys out after a second";
        EXPECT_FALSE(IsEnabled(Button(SLOT_QUIT, IDC_QUIT_QUIT))) << "the default record has no Exit right";
        EXPECT_FALSE(IsEnabled(Button(SLOT_QUIT, IDC_QUIT_CHANGE)));
        EXPECT_TRUE(IsVisible(Button(SLOT_QUIT, IDC_QUIT_SUPER_ENTER)));
        EXPECT_FALSE(IsVisible(Button(SLOT_QUIT, IDC_QUIT_SUPER_LEAVE)));
        buttonsChecked = true;
        Press(SLOT_QUIT, IDC_QUIT_LOCK);
    });
    RunQuitCommand(m_session);
    EXPECT_TRUE(buttonsChecked);
    EXPECT_EQ(Open(SLOT_QUIT), HWND()) << "the box is gone";
    ASSERT_EQ(m_session.screenLocked, 1);

    EXPECT_TRUE(Filter(WM_KEYDOWN)) << "keys are swallowed while locked";

    std::vector<CString> messages;
    m_script.RunNext([&] {
        EnterUnlock(L"wrong");
        messages.push_back(UnlockMessage());
        kavo::CClock::Advance(500);
        EnterUnlock(L"operator");
        messages.push_back(UnlockMessage());
        EXPECT_EQ(m_session.screenLocked, 1) << "the right password waits out the delay too";
        kavo::CClock::Advance(500);
        EnterUnlock(L"operator");
    });
    EXPECT_TRUE(Filter(WM_LBUTTONDOWN));
    EXPECT_EQ(m_session.screenLocked, 0);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], L"Wrong password, wait 1 seconds");
    EXPECT_EQ(messages[1], L"Wrong password, wait 1 seconds");
    EXPECT_EQ(m_main.exits, 0);
}

// A window of the program on the screen, painted in one colour.
constexpr COLORREF kProgram = RGB(200, 30, 40);
class CPaintedWindow : public CWnd
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_PAINT)
            return CWnd::WindowProc(message, wParam, lParam);
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, kProgram);
        return 0;
    }
};

// The grey-out shows the screen as it was from its very first frame, then
// greys it: never a blank face over the whole screen while the first step
// is awaited. It stands above every window, a window manager's stacking
// included, with the box still above it.
TEST_F(QuitUnlock, TheGreyOutsFirstFrameIsTheScreenAsItWas)
{
    CPaintedWindow program;
    ASSERT_TRUE(program.CreateEx(0, AfxRegisterWndClass(0), L"program", WS_POPUP | WS_VISIBLE,
                                 CRect(0, 0, 300, 200), nullptr, 0));
    PumpEvents();
    CGrabbedImage first;
    CGrabbedImage stepped;
    HWND quitBox;
    HWND grey;
    m_script.RunNext([&] {
        quitBox = Open(SLOT_QUIT);
        kavo::win::AdvanceTimers(CQuitDlg::kFadeDelayMs);
        grey = ::WindowFromPoint(POINT{150, 100});
        ASSERT_NE(grey, program.GetSafeHwnd()) << "the grey-out covers the program";
        first = Grab(grey);
        kavo::win::AdvanceTimers(CFadeWnd::kFadeStepMs);
        stepped = Grab(grey);
        EXPECT_NE(::GetWindowLongW(grey, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        EXPECT_NE(::GetWindowLongW(quitBox, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        Press(SLOT_QUIT, IDC_QUIT_CANCEL);
    });
    RunQuitCommand(m_session);
    ASSERT_GT(first.width, 300);
    EXPECT_EQ(first.Pixel(150, 100), kProgram) << "the first frame shows the program as it was";
    // One step: a tenth of the way to the pixel's grey level (90).
    EXPECT_EQ(stepped.Pixel(150, 100), RGB(189, 36, 45));
    program.DestroyWindow();
}

TEST_F(QuitUnlock, QuitWithTheExitRightWritesAutoLoginOneAndPostsTheExitOnce)
{
    m_session.rights.bytes[RIGHT_EXIT] = 1;
    m_script.RunNext([&] {
        Press(SLOT_QUIT, IDC_QUIT_QUIT);
        Press(SLOT_QUIT, IDC_QUIT_QUIT);
        Press(SLOT_QUIT, IDC_QUIT_CANCEL);
    });
    RunQuitCommand(m_session);
    PumpEvents();
    EXPECT_EQ(m_main.exits, 1);
    EXPECT_EQ(m_main.preExitsAtExit, 1) << "the live view's state is saved before the exit message";
    EXPECT_EQ(AutoLogin(), L"1");
    EXPECT_EQ(m_session.restart, 0);
}

TEST_F(QuitUnlock, ChangeWritesAutoLoginZeroAndAsksForARestart)
{
    m_session.rights.bytes[RIGHT_USER] = 1;
    m_script.RunNext([&] {
        EXPECT_TRUE(IsEnabled(Button(SLOT_QUIT, IDC_QUIT_CHANGE)));
        EXPECT_FALSE(IsEnabled(Button(SLOT_QUIT, IDC_QUIT_QUIT)));
        Press(SLOT_QUIT, IDC_QUIT_CHANGE);
        Press(SLOT_QUIT, IDC_QUIT_CANCEL);
    });
    RunQuitCommand(m_session);
    EXPECT_EQ(m_main.exits, 1);
    EXPECT_EQ(m_main.preExitsAtExit, 1);
    EXPECT_EQ(AutoLogin(), L"0");
    EXPECT_EQ(m_session.restart, 1);
}

TEST_F(QuitUnlock, NothingEndsWhileAnotherWindowHoldsAQuestionOpen)
{
    GrantAllRights(m_session.rights);
    g_nOpenQuestionBoxes = 1;
    m_script.RunNext([&] {
        Press(SLOT_QUIT, IDC_QUIT_QUIT);
        Press(SLOT_QUIT, IDC_QUIT_CHANGE);
        Press(SLOT_QUIT, IDC_QUIT_CANCEL);
    });
    RunQuitCommand(m_session);
    PumpEvents();
    EXPECT_EQ(m_main.exits, 0);
    EXPECT_EQ(AutoLogin(), L"5");
}

TEST_F(QuitUnlock, UnlockDialogsQuitCommandNeedsTheExitRight)
{
    m_session.screenLocked = 1;
    for (const bool exitRight : {false, true}) {
        m_session.rights.bytes[RIGHT_EXIT] = exitRight ? 1 : 0;
        m_script.RunNext([&] {
            m_context->GetWindow(SLOT_UNLOCK)->SendMessage(WM_COMMAND, IDC_UNLOCK_QUIT);
            Press(SLOT_UNLOCK, IDC_UNLOCK_CANCEL);
        });
        RunQuitCommand(m_session);
        PumpEvents();
        EXPECT_EQ(m_main.exits, exitRight ? 1 : 0);
        EXPECT_EQ(m_session.screenLocked, 1) << "leaving keeps the lock";
    }
}

// The bar, as far as the super-user unlock reaches it: rights applied again.
class CRightsCounter : public CWnd, public IBottomToolLoginTarget
{
public:
    int applied = 0;
    void ApplyUserRights() override { ++applied; }
};

TEST_F(QuitUnlock, SuperUserButtonGrantsAllRightsWithTheUnlockPasswordAndLeavingClearsThem)
{
    // The log window lists every user's folder once all rights are granted,
    // and the bar applies the rights again.
    std::filesystem::create_directories(m_folder.Path() / "log" / "guard");
    tagLogDlgParts parts;
    parts.userName = [] { return CString(L"operator"); };
    parts.allRights = [this] { return m_session.allRights != 0; };
    parts.programFolder = m_folder.Folder();
    CLogDlg log(std::move(parts));
    ASSERT_TRUE(log.CreateHidden());
    log.FillUserCombo();
    ASSERT_EQ(log.UserCombo().GetCount(), 1);
    CRightsCounter bar;
    ASSERT_TRUE(bar.CreateEx(0, AfxRegisterWndClass(0), L"bar", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
    m_context->SetWindow(SLOT_BOTTOM_TOOL, &bar);

    m_session.unlockPassword = L"super";
    m_script.RunNext([&] {
        // Runs once the box has closed and the unlock dialog is open.
        m_script.RunNext([&] { EnterUnlock(L"super"); });
        Press(SLOT_QUIT, IDC_QUIT_SUPER_ENTER);
    });
    RunQuitCommand(m_session);
    EXPECT_EQ(m_session.allRights, 1);
    EXPECT_EQ(m_session.unlockMode, 0);
    EXPECT_EQ(log.UserCombo().GetCount(), 2);
    EXPECT_EQ(bar.applied, 1);

    m_script.RunNext([&] {
        EXPECT_TRUE(IsEnabled(Button(SLOT_QUIT, IDC_QUIT_QUIT)));
        EXPECT_TRUE(IsEnabled(Button(SLOT_QUIT, IDC_QUIT_SUPER_LEAVE)));
        Press(SLOT_QUIT, IDC_QUIT_SUPER_LEAVE);
    });
    RunQuitCommand(m_session);
    EXPECT_EQ(m_session.allRights, 0);
    EXPECT_EQ(bar.applied, 2);
    m_context->SetWindow(SLOT_BOTTOM_TOOL, nullptr);
    bar.DestroyWindow();
    log.DestroyWindow();
}

TEST_F(QuitUnlock, AnOperatorCannotSetTheFirstUnlockPasswordAndGainsNoRight)
{
    CString message;
    m_script.RunNext([&] {
        m_script.RunNext([&] {
            EnterUnlock(L"mine");
            EnterUnlock(L"mine");
            message = UnlockMessage();
            Press(SLOT_UNLOCK, IDC_UNLOCK_CANCEL);
        });
        Press(SLOT_QUIT, IDC_QUIT_SUPER_ENTER);
    });
    RunQuitCommand(m_session);
    EXPECT_EQ(message, CString(CUnlockCheck::kFirstRefused));
    EXPECT_TRUE(m_session.unlockPassword.IsEmpty());
    EXPECT_EQ(m_session.allRights, 0);
}

// The unlock dialog's prompt follows its mode: the login password while the
// screen is locked (mode 0), the license password from the super-user
// button (mode 1), and the mode is 0 again after.
TEST_F(QuitUnlock, UnlockPromptFollowsTheMode)
{
    CInitLanguage* texts = CInitLanguage::GetInstance();
    CString locked;
    m_session.screenLocked = 1;
    m_script.RunNext([&] {
        locked = UnlockMessage();
        Press(SLOT_UNLOCK, IDC_UNLOCK_CANCEL);
    });
    RunQuitCommand(m_session);
    PumpEvents();
    EXPECT_EQ(locked, texts->GetText(L"TextOutPassword"));

    m_session.screenLocked = 0;
    m_session.allRights = 0;
    m_session.unlockPassword = L"super";
    CString super;
    m_script.RunNext([&] {
        m_script.RunNext([&] {
            super = UnlockMessage();
            Press(SLOT_UNLOCK, IDC_UNLOCK_CANCEL);
        });
        Press(SLOT_QUIT, IDC_QUIT_SUPER_ENTER);
    });
    RunQuitCommand(m_session);
    PumpEvents();
    EXPECT_EQ(super, texts->GetText(L"TextOutLicense"));
    EXPECT_EQ(m_session.allRights, 0);
    EXPECT_EQ(m_session.unlockMode, 0);
}

} // namespace

namespace {

// How far the brightest writing of a part of an image stands out from the
// colour at the part's corner.
double WritingContrast(const CGrabbedImage& image, const CRect& part)
{
    const COLORREF back = image.Pixel(part.left, part.top);
    double best = 1.0;
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x)
            best = std::max(best, kavo::test::ContrastRatio(image.Pixel(x, y), back));
    return best;
}

} // namespace

// Each caption of the box reads as its button does: bright under a button
// that can be pressed, dimmed under a disabled one. The administrator's
// super-user caption sits under the disabled leaving button (before, it
// stayed as bright as the enabled ones).
TEST_F(QuitUnlock, CaptionsDimUnderTheirDisabledButtons)
{
    // The box's own face, which the captions stand on.
    const std::filesystem::path bin(std::getenv("KAVO_BIN_DIR"));
    for (const char* name : {"quit_up.bmp", "quit_down.bmp", "quit_over.bmp", "quit_disable.bmp"}) {
        const CString path((bin / "bmp" / name).string().c_str());
        if (const HANDLE picture = LoadImage(HINSTANCE(), path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE))
            SkinImageCache::Instance().Store(CString(name), HBITMAP(picture.Value()));
    }
    const struct
    {
        const char* who;
        int userType;
        int allRights;
        bool change;
        bool quit;
        bool super;
    } cases[] = {
        {"administrator", 0, 1, true, true, false},
        {"operator without rights", 1, 0, false, false, true},
        {"operator with all rights", 1, 1, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        m_session.userType = c.userType;
        m_session.allRights = c.allRights;
        m_script.RunNext([&] {
            CWnd* box = m_context->GetWindow(SLOT_QUIT);
            ASSERT_NE(box, nullptr);
            box->UpdateWindow();
            const CGrabbedImage image = Grab(box->GetSafeHwnd());
            CQuitDlgBMP& skin = m_session.QuitSkin();
            const auto contrast = [&](CStaticEx& caption) {
                CRect rect;
                caption.GetWindowRect(&rect);
                box->ScreenToClient(&rect);
                return WritingContrast(image, rect);
            };
            const std::pair<CStaticEx*, bool> captions[] = {
                {&skin.m_labels[0], true}, {&skin.m_labels[1], c.change}, {&skin.m_labels[2], c.quit},
                {&skin.m_labels[3], c.super}};
            for (const auto& [caption, enabled] : captions) {
                const double seen = contrast(*caption);
                if (enabled)
                    EXPECT_GE(seen, 4.5) << kavo::ToNarrow(caption->GetText().GetString()) << " reads as enabled";
                else
                    EXPECT_LT(seen, 3.0) << kavo::ToNarrow(caption->GetText().GetString()) << " reads as disabled";
            }
            Press(SLOT_QUIT, IDC_QUIT_CANCEL);
        });
        RunQuitCommand(m_session);
    }
}
