// The quit box and the unlock dialog as an operator meets them: the box
// greys nothing within its first second, locks the screen, and a click
// while locked brings the unlock dialog, which waits after a wrong password
// and lifts the lock with the right one; Quit and Change end the program
// once, with "AutoLogin" written as the next start needs it.

#include "shell/tests/LoginFixture.h"

#include "shell/KavoVideoMonitorApp.h"
#include "shell/QuitActions.h"
#include "shell/QuitDlg.h"
#include "shell/QuitRules.h"
#include "shell/UnLockDlg.h"
#include "core/events/RoutingMessages.h"

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/Profile.h"
#include "platform/win/Resource.h"
#include "toolkit/SkinImageCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace kavo::test;

namespace {

// The main window: counts the exit messages it is sent or posted.
class CExitCounter : public CWnd
{
public:
    int exits = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KAVO_EXIT_PROGRAM) {
            ++exits;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class QuitUnlock : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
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
        m_savedMain = theApp.m_pMainWnd;
        theApp.m_pMainWnd = &m_main;
        theApp.m_strConfigIni = m_ini;
        WritePrivateProfileStringW(L"Login_Info", L"AutoLogin", L"5", m_ini);
        theApp.m_strLoginPassword = L"operator";
        theApp.m_strUnlockPassword.Empty();
        theApp.m_nUserType = 1;
        theApp.m_bAllRights = 0;
        theApp.m_bScreenLocked = 0;
        theApp.m_bRestartAfterExit = 0;
        theApp.m_UnlockDelay = CUnlockDelay();
        SetDefaultRights(theApp.m_Rights);
        kavo::CClock::Freeze();
    }

    void TearDown() override
    {
        kavo::CClock::Unfreeze();
        theApp.m_pMainWnd = m_savedMain;
        theApp.m_strConfigIni.Empty();
        theApp.m_bScreenLocked = 0;
        theApp.m_bAllRights = 0;
        theApp.m_bRestartAfterExit = 0;
        g_nOpenQuestionBoxes = 0;
        m_main.DestroyWindow();
        SkinImageCache::Instance().Clear();
        LoginFixture::TearDown();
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

    // A left press on the main window, through the application's filter.
    BOOL PressOnMain()
    {
        MSG msg{};
        msg.hwnd = m_main.GetSafeHwnd();
        msg.message = WM_LBUTTONDOWN;
        return theApp.PreTranslateMessage(&msg);
    }

    void EnterUnlock(LPCTSTR text)
    {
        HWND edit = Button(SLOT_UNLOCK, IDC_UNLOCK_EDIT);
        TypeText(edit, text);
        Click(Button(SLOT_UNLOCK, IDC_UNLOCK_OK));
    }

    CString UnlockMessage() const
    {
        auto* dialog = dynamic_cast<CUnLockDlg*>(m_context->GetWindow(SLOT_UNLOCK));
        return dialog ? dialog->GetMessageText() : CString(L"<no dialog>");
    }

    CExitCounter m_main;
    CWnd* m_savedMain = nullptr;
    CScriptRunner m_script;
};

TEST_F(QuitUnlock, LockThenAClickBringsTheUnlockDialogWhichWaitsAfterAWrongPasswordAndLiftsTheLock)
{
    bool buttonsChecked = false;
    m_script.RunNext([&] {
        ASSERT_NE(Open(SLOT_QUIT), HWND());
        auto* box = dynamic_cast<CQuitDlg*>(m_context->GetWindow(SLOT_QUIT));
        EXPECT_FALSE(box->IsFading()) << "no grey-out within the first second";
        EXPECT_FALSE(IsEnabled(Button(SLOT_QUIT, IDC_QUIT_QUIT))) << "the default record has no Exit right";
        EXPECT_FALSE(IsEnabled(Button(SLOT_QUIT, IDC_QUIT_CHANGE)));
        EXPECT_TRUE(IsVisible(Button(SLOT_QUIT, IDC_QUIT_SUPER_ENTER)));
        EXPECT_FALSE(IsVisible(Button(SLOT_QUIT, IDC_QUIT_SUPER_LEAVE)));
        buttonsChecked = true;
        Click(Button(SLOT_QUIT, IDC_QUIT_LOCK));
    });
    RunQuitCommand();
    EXPECT_TRUE(buttonsChecked);
    EXPECT_EQ(Open(SLOT_QUIT), HWND()) << "the box is gone";
    ASSERT_EQ(theApp.m_bScreenLocked, 1);

    MSG key{};
    key.hwnd = m_main.GetSafeHwnd();
    key.message = WM_KEYDOWN;
    EXPECT_TRUE(theApp.PreTranslateMessage(&key)) << "keys are swallowed while locked";

    std::vector<CString> messages;
    m_script.RunNext([&] {
        EnterUnlock(L"wrong");
        messages.push_back(UnlockMessage());
        kavo::CClock::Advance(500);
        EnterUnlock(L"operator");
        messages.push_back(UnlockMessage());
        EXPECT_EQ(theApp.m_bScreenLocked, 1) << "the right password waits out the delay too";
        kavo::CClock::Advance(500);
        EnterUnlock(L"operator");
    });
    EXPECT_TRUE(PressOnMain());
    EXPECT_EQ(theApp.m_bScreenLocked, 0);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], L"Wrong password, wait 1 seconds");
    EXPECT_EQ(messages[1], L"Wrong password, wait 1 seconds");
    EXPECT_EQ(m_main.exits, 0);
}

TEST_F(QuitUnlock, QuitWithTheExitRightWritesAutoLoginOneAndPostsTheExitOnce)
{
    theApp.m_Rights.bytes[RIGHT_EXIT] = 1;
    m_script.RunNext([&] {
        Click(Button(SLOT_QUIT, IDC_QUIT_QUIT));
        Click(Button(SLOT_QUIT, IDC_QUIT_QUIT));
        Click(Button(SLOT_QUIT, IDC_QUIT_CANCEL));
    });
    RunQuitCommand();
    PumpEvents();
    EXPECT_EQ(m_main.exits, 1);
    EXPECT_EQ(AutoLogin(), L"1");
    EXPECT_EQ(theApp.m_bRestartAfterExit, 0);
}

TEST_F(QuitUnlock, ChangeWritesAutoLoginZeroAndAsksForARestart)
{
    theApp.m_Rights.bytes[RIGHT_USER] = 1;
    m_script.RunNext([&] {
        EXPECT_TRUE(IsEnabled(Button(SLOT_QUIT, IDC_QUIT_CHANGE)));
        EXPECT_FALSE(IsEnabled(Button(SLOT_QUIT, IDC_QUIT_QUIT)));
        Click(Button(SLOT_QUIT, IDC_QUIT_CHANGE));
        Click(Button(SLOT_QUIT, IDC_QUIT_CANCEL));
    });
    RunQuitCommand();
    EXPECT_EQ(m_main.exits, 1);
    EXPECT_EQ(AutoLogin(), L"0");
    EXPECT_EQ(theApp.m_bRestartAfterExit, 1);
}

TEST_F(QuitUnlock, NothingEndsWhileAnotherWindowHoldsAQuestionOpen)
{
    GrantAllRights(theApp.m_Rights);
    g_nOpenQuestionBoxes = 1;
    m_script.RunNext([&] {
        Click(Button(SLOT_QUIT, IDC_QUIT_QUIT));
        Click(Button(SLOT_QUIT, IDC_QUIT_CHANGE));
        Click(Button(SLOT_QUIT, IDC_QUIT_CANCEL));
    });
    RunQuitCommand();
    PumpEvents();
    EXPECT_EQ(m_main.exits, 0);
    EXPECT_EQ(AutoLogin(), L"5");
}

TEST_F(QuitUnlock, UnlockDialogsQuitCommandNeedsTheExitRight)
{
    theApp.m_bScreenLocked = 1;
    for (const bool exitRight : {false, true}) {
        theApp.m_Rights.bytes[RIGHT_EXIT] = exitRight ? 1 : 0;
        m_script.RunNext([&] {
            m_context->GetWindow(SLOT_UNLOCK)->SendMessage(WM_COMMAND, IDC_UNLOCK_QUIT);
            Click(Button(SLOT_UNLOCK, IDC_UNLOCK_CANCEL));
        });
        RunQuitCommand();
        PumpEvents();
        EXPECT_EQ(m_main.exits, exitRight ? 1 : 0);
        EXPECT_EQ(theApp.m_bScreenLocked, 1) << "leaving keeps the lock";
    }
}

TEST_F(QuitUnlock, SuperUserButtonGrantsAllRightsWithTheUnlockPasswordAndLeavingClearsThem)
{
    theApp.m_strUnlockPassword = L"super";
    m_script.RunNext([&] {
        // Runs once the box has closed and the unlock dialog is open.
        m_script.RunNext([&] { EnterUnlock(L"super"); });
        Click(Button(SLOT_QUIT, IDC_QUIT_SUPER_ENTER));
    });
    RunQuitCommand();
    EXPECT_EQ(theApp.m_bAllRights, 1);
    EXPECT_EQ(theApp.m_nUnlockMode, 0);

    m_script.RunNext([&] {
        EXPECT_TRUE(IsEnabled(Button(SLOT_QUIT, IDC_QUIT_QUIT)));
        EXPECT_TRUE(IsEnabled(Button(SLOT_QUIT, IDC_QUIT_SUPER_LEAVE)));
        Click(Button(SLOT_QUIT, IDC_QUIT_SUPER_LEAVE));
    });
    RunQuitCommand();
    EXPECT_EQ(theApp.m_bAllRights, 0);
}

} // namespace
