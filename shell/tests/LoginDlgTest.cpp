#include "shell/LoginRequest.h"
#include "shell/tests/LoginFixture.h"

#include "core/events/RoutingMessages.h"
#include "platform/brenlo/Comm.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/ForeignLock.h"
#include "platform/testing/PseudoTerminal.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/ComboBox.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/WaitDelivering.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kavo::test;

namespace {

class LoginDlgTest : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        WriteSkin();
    }

    // Sets the texts directly in the controls. Tests that depend on the combo box's notifications
    // send those themselves.
    static void TypeUser(CLoginDlg& dlg, LPCTSTR user, LPCTSTR password)
    {
        dlg.GetSkin().m_cbxUser.SetWindowText(user);
        dlg.GetSkin().m_editPassword.SetWindowText(password);
    }
    static CString PasswordShown(CLoginDlg& dlg) { return Text(dlg.GetSkin().m_editPassword.GetSafeHwnd()); }
};

} // namespace

// The script neither types nor clicks: the saved user, password and automatic login are enough for
// the dialog to send its request. The password is kept as hex text in the ini file but reaches the
// application in plain form.
TEST_F(LoginDlgTest, SavedPasswordAndAutoLoginLogInWithoutAClick)
{
    StoreRecord(1, 1, L"admin", L"admin");
    WritePrivateProfileStringW(kLoginSection, L"UserNum", L"1", m_ini);
    WritePrivateProfileStringW(kLoginSection, L"UserName1", L"admin", m_ini);
    WritePrivateProfileStringW(kLoginSection, L"Password1", EncodeHexText(L"admin"), m_ini);
    m_app.m_config.m_nAutoLogin = 1;

    CLoginDlg dlg(m_app);
    bool busyBeforeAnswer = false;
    const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
        // Read before the answer is delivered, because a successful answer ends the dialog and its
        // busy state with it.
        busyBeforeAnswer = d.IsBusy() != 0 && !IsEnabled(d.GetSkin().m_btnOk.GetSafeHwnd());
        Answer();
    });

    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(busyBeforeAnswer);
    const auto requests = LoginRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].GetText(304, 64), "admin");
    EXPECT_EQ(requests[0].GetInt(LoginField::kCheck), 0);
    EXPECT_EQ(requests[0].GetInt(LoginField::kPort), 9000);
    EXPECT_TRUE(m_app.m_bLoggedIn);
    EXPECT_EQ(m_app.m_nUserType, 0);
    EXPECT_EQ(m_app.m_strLoginPassword, CString(L"admin"));
    ASSERT_EQ(m_app.m_rightsLoaded.size(), 1u);
    EXPECT_EQ(m_app.m_rightsLoaded[0].second, CString(L"admin"));
    EXPECT_EQ(m_context->GetWindow(SLOT_LOGIN), &dlg);
    EXPECT_TRUE(Boxes().empty());
}

// A refused login does not end the dialog. It shows the error that belongs to the check value, for
// instance 424 for a wrong password, and enables the OK button again, so the script has to press
// Cancel to get out.
TEST_F(LoginDlgTest, RefusedLoginShowsThePlatformsErrorAndWaitsAgain)
{
    struct Case
    {
        LPCTSTR user;
        LPCTSTR password;
        int check;
        LPCTSTR error;
    };
    const Case cases[] = {
        {L"operator", L"wrong", 424, L"Password error"},
        {L"nobody", L"x", 423, L"User is not exist"},
        {L"locked", L"x", 426, L"The user is locked"},
    };
    for (const Case& c : cases) {
        // Requests and message boxes pile up over the cases. The requests are cleared here, and
        // the number of boxes seen so far is kept so that Boxes(seen) returns those of this case.
        DorvanClearPostedRequests(StandIn(*m_context));
        const std::size_t seen = m_ui.MessageBoxes().size();
        CLoginDlg dlg(m_app);
        bool idleAgain = false;
        const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
            TypeUser(d, c.user, c.password);
            Click(d.GetSkin().m_btnOk.GetSafeHwnd());
            Answer();
            idleAgain = !d.IsBusy() && IsEnabled(d.GetSkin().m_btnOk.GetSafeHwnd());
            Click(d.GetSkin().m_btnCancel.GetSafeHwnd());
        });
        EXPECT_EQ(result, IDCANCEL) << c.user;
        EXPECT_TRUE(idleAgain) << c.user;
        const auto requests = LoginRequests();
        ASSERT_EQ(requests.size(), 1u) << c.user;
        EXPECT_EQ(requests[0].GetInt(LoginField::kCheck), c.check) << c.user;
        EXPECT_EQ(Boxes(seen), std::vector<CString>{c.error}) << c.user;
        EXPECT_FALSE(m_app.m_bLoggedIn);
    }
}

// Each case spoils one field and leaves the others good, so the message names the field at fault.
// Enter in the password field works like the OK button.
TEST_F(LoginDlgTest, MissingFieldsAreRefusedBeforeAnythingIsSent)
{
    struct Case
    {
        LPCTSTR server;
        LPCTSTR user;
        LPCTSTR port;
        LPCTSTR message;
    };
    const Case cases[] = {
        {L"", L"admin", L"9000", L"IP must be written!"},
        {L"10.0.0.1", L"", L"9000", L"User Name can't be empty!"},
        {L"10.0.0.1", L"admin", L"65536", L"This port is overload!"},
    };
    for (const Case& c : cases) {
        const std::size_t seen = m_ui.MessageBoxes().size();
        CLoginDlg dlg(m_app);
        CString portAfter;
        RunDialog(dlg, [&](CLoginDlg& d) {
            d.GetSkin().m_cbxServer.SetWindowText(c.server);
            TypeUser(d, c.user, L"admin");
            d.GetSkin().m_editPort.SetWindowText(c.port);
            PressKey(d.GetSkin().m_editPassword.GetSafeHwnd(), VK_RETURN);
            portAfter = Text(d.GetSkin().m_editPort.GetSafeHwnd());
            EXPECT_FALSE(d.IsBusy());
        });
        EXPECT_TRUE(LoginRequests().empty()) << c.message;
        const auto boxes = m_ui.MessageBoxes();
        ASSERT_EQ(boxes.size(), seen + 1) << c.message;
        EXPECT_EQ(boxes[seen].text, CString(c.message));
        EXPECT_EQ(boxes[seen].caption, CString(L"System Prompt"));
        EXPECT_EQ(boxes[seen].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        // 65536 is one above the largest port a 16-bit number can hold. Besides the message, the
        // dialog empties the port field for this case.
        if (CString(c.port) == L"65536") {
            EXPECT_TRUE(portAfter.IsEmpty());
        }
    }
}

TEST_F(LoginDlgTest, WithoutADeviceServiceTheErrorIsShownAndTheDialogStaysIdle)
{
    // The module is taken away for the run of the dialog and put back before the checks, so the
    // fixture has it again for the rest of the test.
    IDorvan* module = m_context->m_dorvan;
    m_context->m_dorvan = nullptr;
    CLoginDlg dlg(m_app);
    // The flags start at the values the test does not want, so it also fails if the script never
    // runs.
    bool busy = true;
    bool okEnabled = false;
    RunDialog(dlg, [&](CLoginDlg& d) {
        TypeUser(d, L"admin", L"admin");
        Click(d.GetSkin().m_btnOk.GetSafeHwnd());
        busy = d.IsBusy() != 0;
        okEnabled = IsEnabled(d.GetSkin().m_btnOk.GetSafeHwnd());
    });
    m_context->m_dorvan = module;
    EXPECT_FALSE(busy);
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(Boxes(), std::vector<CString>{L"Connect error"});
    EXPECT_TRUE(LoginRequests().empty());
}

// The first Enter sends the request and makes the dialog busy; the second Enter and the click fall
// into that busy time and must not send another. The answer message sent at the start belongs to
// no request and must not log anyone in.
TEST_F(LoginDlgTest, OneRequestAtATimeAndStrayAnswersChangeNothing)
{
    CLoginDlg dlg(m_app);
    const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
        d.SendMessage(WM_KAVO_LOGIN_ANSWER, 0);
        EXPECT_FALSE(m_app.m_bLoggedIn) << "no request was sent";
        TypeUser(d, L"admin", L"admin");
        PressKey(d.GetSkin().m_editPassword.GetSafeHwnd(), VK_RETURN);
        PressKey(d.GetSkin().m_editPassword.GetSafeHwnd(), VK_RETURN);
        Click(d.GetSkin().m_btnOk.GetSafeHwnd());
        Answer();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(LoginRequests().size(), 1u);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LoginDlgTest, SuccessfulLoginStoresTheRecordAndTheSavedUser)
{
    // Two users are already saved, so operator must be added as number 3.
    WritePrivateProfileStringW(kLoginSection, L"UserNum", L"2", m_ini);
    WritePrivateProfileStringW(kLoginSection, L"UserName1", L"admin", m_ini);
    WritePrivateProfileStringW(kLoginSection, L"UserName2", L"guard", m_ini);
    StoreRecord(0, 0, L"admin", L"");

    struct Case
    {
        bool save;
        LPCTSTR hexInRecord;
    };
    // The order matters. The first round saves the password as hex, 6f for o, 70 for p and so on.
    // The second logs in as the same user without saving, so it must find entry 3 again, keep
    // UserNum at 3 and blank the password written before.
    for (const Case c : {Case{true, L"6f70657261746f72"}, Case{false, L""}}) {
        CLoginDlg dlg(m_app);
        RunDialog(dlg, [&](CLoginDlg& d) {
            TypeUser(d, L"operator", L"operator");
            // A click toggles the box, so it is pressed only when its state differs from the one
            // wanted. The starting state depends on what the previous round stored.
            if (c.save != (d.GetSavePassword() != 0))
                Click(d.GetSkin().m_chkSavePassword.GetSafeHwnd());
            Click(d.GetSkin().m_btnOk.GetSafeHwnd());
            Answer();
        });
        EXPECT_TRUE(m_app.m_bLoggedIn);
        EXPECT_EQ(ReadIni(L"UserNum"), CString(L"3"));
        EXPECT_EQ(ReadIni(L"UserName3"), CString(L"operator"));
        EXPECT_EQ(ReadIni(L"Password3"), CString(c.hexInRecord));
        EXPECT_EQ(ReadIni(L"Password"), CString(c.hexInRecord)) << "only a saved password is written";

        LoginRecordBytes stored{};
        ASSERT_EQ(kavo_SQLite_SelectLoginData(m_app.m_hDatabase, stored.data()), 1);
        const tagLoginRecord record = UnpackLoginRecord(stored);
        EXPECT_EQ(record.savePassword, c.save ? 1 : 0);
        EXPECT_STREQ(record.userName, "operator");
        EXPECT_EQ(CString(record.password), CString(c.hexInRecord));
    }
}

// The list follows the numbering in the ini file, admin at index 0 and guard at 1, while the
// stored record decides which one is selected on opening.
TEST_F(LoginDlgTest, ChoosingASavedUserFillsOrEmptiesThePassword)
{
    WritePrivateProfileStringW(kLoginSection, L"UserNum", L"2", m_ini);
    WritePrivateProfileStringW(kLoginSection, L"UserName1", L"admin", m_ini);
    WritePrivateProfileStringW(kLoginSection, L"Password1", EncodeHexText(L"admin"), m_ini);
    WritePrivateProfileStringW(kLoginSection, L"UserName2", L"guard", m_ini);
    WritePrivateProfileStringW(kLoginSection, L"Password2", L"", m_ini);
    StoreRecord(0, 0, L"guard", L"");

    CLoginDlg dlg(m_app);
    RunDialog(dlg, [&](CLoginDlg& d) {
        CComboBox& users = d.GetSkin().m_cbxUser;
        ASSERT_EQ(users.GetCount(), 2);
        EXPECT_EQ(users.GetCurSel(), 1);

        users.SetCurSel(0);
        // Selecting an entry from code does not raise CBN_SELCHANGE, so the notification a user's
        // choice would cause is sent by hand.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGIN_USER, CBN_SELCHANGE), static_cast<LPARAM>(users.GetSafeHwnd().Value()));
        EXPECT_EQ(PasswordShown(d), CString(L"admin"));
        EXPECT_TRUE(d.GetSavePassword());

        users.SetCurSel(1);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGIN_USER, CBN_SELCHANGE), static_cast<LPARAM>(users.GetSafeHwnd().Value()));
        EXPECT_TRUE(PasswordShown(d).IsEmpty());
        EXPECT_FALSE(d.GetSavePassword());

        // Typing: a saved name fills its password in, any other name empties it.
        const struct
        {
            LPCTSTR typed;
            LPCTSTR shown;
        } typing[] = {{L"admin", L"admin"}, {L"adm", L""}, {L"guard", L""}};
        for (const auto& t : typing) {
            // The marker text makes both results visible: the field must change to the saved
            // password or become empty. "adm" shows that the beginning of a saved name is no
            // match.
            d.GetSkin().m_editPassword.SetWindowText(L"typed");
            users.SetWindowText(t.typed);
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGIN_USER, CBN_EDITCHANGE),
                          static_cast<LPARAM>(users.GetSafeHwnd().Value()));
            EXPECT_EQ(PasswordShown(d), CString(t.shown)) << CString(t.typed).GetString();
        }
    });
}

TEST_F(LoginDlgTest, ChecksChoicesAndTheLowerPart)
{
    CLoginDlg dlg(m_app);
    RunDialog(dlg, [&](CLoginDlg& d) {
        CLoginInterface& skin = d.GetSkin();
        // The two boxes are tied together in both directions: turning automatic login on turns
        // saving on, and turning saving off turns automatic login off. Otherwise the next start
        // would try to log in without a password.
        Click(skin.m_chkAutoLogin.GetSafeHwnd());
        EXPECT_TRUE(d.GetAutoLogin());
        EXPECT_TRUE(d.GetSavePassword()) << "automatic login needs the saved password";
        EXPECT_TRUE(skin.m_chkSavePassword.m_bChecked);
        Click(skin.m_chkSavePassword.GetSafeHwnd());
        EXPECT_FALSE(d.GetSavePassword());
        EXPECT_FALSE(d.GetAutoLogin());

        EXPECT_FALSE(IsVisible(skin.m_editPort.GetSafeHwnd())) << "the port stays hidden";
        EXPECT_FALSE(IsVisible(skin.m_labels[kPortLabel].GetSafeHwnd()));
        EXPECT_FALSE(IsVisible(skin.m_edit.GetSafeHwnd()));
        EXPECT_TRUE(IsVisible(skin.m_editPassword.GetSafeHwnd()));

        CRect rect;
        d.GetWindowRect(&rect);
        EXPECT_EQ(rect.Width(), CLoginDlg::kWidth);
        EXPECT_EQ(rect.Height(), CLoginDlg::kHeight);
        // The window grows downward: the height changes while the top left corner stays where it
        // was.
        Click(skin.m_btnHigh.GetSafeHwnd());
        CRect expanded;
        d.GetWindowRect(&expanded);
        EXPECT_EQ(expanded.Height(), CLoginDlg::kExpandedHeight);
        EXPECT_EQ(expanded.TopLeft(), rect.TopLeft());

        EXPECT_TRUE(skin.m_btnMonitor[2].m_bChecked) << "choice 0 marks the third button";
        // The stored choice is not the button's index: the first button stores 1, the second 2 and
        // the third 0.
        const struct
        {
            std::size_t button;
            int choice;
        } choices[] = {{0, 1}, {1, 2}, {2, 0}};
        for (const auto& c : choices) {
            Click(skin.m_btnMonitor[c.button].GetSafeHwnd());
            EXPECT_EQ(d.GetMonitorState(), c.choice);
            // The choice is in the ini file right after the click, without a login. Marking one
            // button unmarks the other two.
            EXPECT_EQ(ReadIni(L"State"), CString(std::to_wstring(c.choice).c_str()));
            for (std::size_t i = 0; i < 3; ++i)
                EXPECT_EQ(skin.m_btnMonitor[i].m_bChecked != FALSE, i == c.button);
        }
    });
}

// Load = 1 makes the dialog log in by itself with the UserName and Password entries. It is set
// back to 0, so the next start does not do it again. The user type becomes 1 for operator, where
// the tests with admin get 0.
TEST_F(LoginDlgTest, ImportedConfigurationLogsInOnceWithItsUser)
{
    WritePrivateProfileStringW(kLoginSection, L"Load", L"1", m_ini);
    WritePrivateProfileStringW(kLoginSection, L"UserName", L"operator", m_ini);
    WritePrivateProfileStringW(kLoginSection, L"Password", EncodeHexText(L"operator"), m_ini);
    CLoginDlg dlg(m_app);
    const INT_PTR result = RunDialog(dlg, [&](CLoginDlg&) { Answer(); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(ReadIni(L"Load"), CString(L"0"));
    ASSERT_EQ(LoginRequests().size(), 1u);
    EXPECT_EQ(LoginRequests()[0].GetText(304, 64), "operator");
    EXPECT_EQ(m_app.m_nUserType, 1);
}

TEST_F(LoginDlgTest, ImportedConfigurationWithoutAStoredPasswordWaitsWithItsUser)
{
    WritePrivateProfileStringW(kLoginSection, L"Load", L"1", m_ini);
    WritePrivateProfileStringW(kLoginSection, L"UserName", L"operator", m_ini);
    WritePrivateProfileStringW(kLoginSection, L"Password", L"", m_ini);
    CLoginDlg dlg(m_app);
    CString userShown;
    bool sentBeforeTyping = true;
    const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
        // Delivers what is waiting before looking, so a login the dialog had started by itself
        // would show up here.
        Answer();
        sentBeforeTyping = !LoginRequests().empty();
        userShown = Text(d.GetSkin().m_cbxUser.GetSafeHwnd());
        d.GetSkin().m_editPassword.SetWindowText(L"operator");
        Click(d.GetSkin().m_btnOk.GetSafeHwnd());
        Answer();
    });
    EXPECT_FALSE(sentBeforeTyping) << "no login with an empty password";
    EXPECT_EQ(userShown, CString(L"operator"));
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(LoginRequests().size(), 1u);
    EXPECT_EQ(m_app.m_nUserType, 1);
}

// The failed keyboard never stops the login. If the application is ready, the message box comes at
// once and the notice stays -1; if not, no box is shown and the result is kept in the notice as 0
// for later.
TEST_F(LoginDlgTest, KeyboardThatFailsToOpenIsReportedNowOrOnceReady)
{
    m_app.m_config.m_nBoard = 1;
    m_app.m_nBoardResult = -1;
    for (const bool ready : {false, true}) {
        const std::size_t seen = m_ui.MessageBoxes().size();
        m_app.m_bLoginReady = ready;
        m_app.m_nBoardNotice = -1;
        CLoginDlg dlg(m_app);
        const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
            TypeUser(d, L"admin", L"admin");
            Click(d.GetSkin().m_btnOk.GetSafeHwnd());
            Answer();
        });
        EXPECT_EQ(result, IDOK) << "the login itself succeeds";
        EXPECT_EQ(m_app.m_nBoardNotice, ready ? -1 : 0);
        EXPECT_EQ(Boxes(seen), ready ? std::vector<CString>{L"Board select is not right!"} : std::vector<CString>{});
    }
}

// The keyboard's port is held by the lock of a live program: the operator
// is told which lock file it is and whose.
TEST_F(LoginDlgTest, AKeyboardPortHeldByALockNamesTheLockAndItsOwner)
{
    // The port number is mapped to a pseudo terminal, so the real open and lock code runs without
    // a serial device. The lock names a child process that stays alive during the test, since the
    // message is about a live owner.
    constexpr int kPort = 11;
    kavo::test::CPseudoTerminal terminal;
    ASSERT_TRUE(terminal.IsOpen());
    CComm::MapPort(kPort, terminal.Slave());
    const kavo::test::CChildProcess owner(true);
    ASSERT_GT(owner.Pid(), 0);
    const CForeignLock lock(terminal.Slave(), owner.Pid(), ELockForm::SerialLayer);
    ASSERT_TRUE(lock.IsWritten());
    CBoardControl board(true);
    m_app.m_board = &board;
    m_app.m_nBoardPort = kPort;
    m_app.m_config.m_nBoard = 1;
    m_app.m_bLoginReady = true;

    CLoginDlg dlg(m_app);
    const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
        TypeUser(d, L"admin", L"admin");
        Click(d.GetSkin().m_btnOk.GetSafeHwnd());
        Answer();
    });
    // The application holds a bare pointer to the local board, and the port is mapped to the local
    // terminal. Both are taken back before the objects go out of scope.
    m_app.m_board = nullptr;
    CComm::MapPort(kPort, nullptr);

    EXPECT_EQ(result, IDOK) << "the login itself succeeds";
    // The owner's program name is expected to be the test program's own, read from /proc/self/exe.
    CString named;
    named.Format(L"Board select is not right!\nThe port is held by the lock %s of process %lld (%s).",
                 CString(lock.Path()), static_cast<long long>(owner.Pid()),
                 CString(std::filesystem::read_symlink("/proc/self/exe").filename().c_str()));
    EXPECT_EQ(Boxes(), std::vector<CString>{named});
}

// Start-up order: the login window shows first and has the main window built
// once it is on the screen, or before its first request at the latest.

TEST_F(LoginDlgTest, MainWindowIsBuiltOnceWhileTheLoginWindowShowsAndNotAgainByTheLogin)
{
    CLoginDlg dlg(m_app);
    bool visibleAtBuild = false;
    // 99 is a count the test cannot reach, so a build step that never ran does not pass for one
    // that saw no requests.
    std::size_t requestsAtBuild = 99;
    m_app.m_prepare = [&] {
        visibleAtBuild = dlg.IsWindowVisible() != FALSE;
        requestsAtBuild = LoginRequests().size();
        return true;
    };
    int callsBeforeLogin = -1;
    const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
        // What the first paint posts.
        d.SendMessage(CLoginDlg::WM_KAVO_LOGIN_PREPARE);
        // The second message finds the main window already built and must not build it again; the
        // login after it must not either.
        d.SendMessage(CLoginDlg::WM_KAVO_LOGIN_PREPARE);
        callsBeforeLogin = m_app.m_nPrepareCalls;
        TypeUser(d, L"admin", L"admin");
        Click(d.GetSkin().m_btnOk.GetSafeHwnd());
        Answer();
    });

    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(callsBeforeLogin, 1);
    EXPECT_EQ(m_app.m_nPrepareCalls, 1) << "the login does not build it again";
    EXPECT_TRUE(visibleAtBuild);
    EXPECT_EQ(requestsAtBuild, 0u);
    EXPECT_EQ(LoginRequests().size(), 1u);
}

// Automatic login starts here without the script sending the prepare message, so the login itself
// has to have the main window built. The count taken inside the build step proves that the request
// came after it.
TEST_F(LoginDlgTest, LoginAskedBeforeTheMainWindowExistsBuildsItBeforeTheRequest)
{
    StoreRecord(1, 1, L"admin", L"admin");
    WritePrivateProfileStringW(kLoginSection, L"UserNum", L"1", m_ini);
    WritePrivateProfileStringW(kLoginSection, L"UserName1", L"admin", m_ini);
    WritePrivateProfileStringW(kLoginSection, L"Password1", EncodeHexText(L"admin"), m_ini);
    m_app.m_config.m_nAutoLogin = 1;

    CLoginDlg dlg(m_app);
    std::size_t requestsAtBuild = 99;
    m_app.m_prepare = [&] {
        requestsAtBuild = LoginRequests().size();
        return true;
    };
    const INT_PTR result = RunDialog(dlg, [&](CLoginDlg&) { Answer(); });

    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_app.m_nPrepareCalls, 1);
    EXPECT_EQ(requestsAtBuild, 0u) << "the answer needs the event window and the windows it fills";
    EXPECT_EQ(LoginRequests().size(), 1u);
    EXPECT_TRUE(m_app.m_bLoggedIn);
}

// IDABORT sets a failed start apart from the operator's own IDCANCEL, so the caller can tell the
// two endings from each other.
TEST_F(LoginDlgTest, MainWindowThatCannotBeBuiltEndsStartUpWithoutARequest)
{
    m_app.m_prepare = [] { return false; };
    CLoginDlg dlg(m_app);
    const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
        TypeUser(d, L"admin", L"admin");
        Click(d.GetSkin().m_btnOk.GetSafeHwnd());
    });

    EXPECT_EQ(result, IDABORT);
    EXPECT_TRUE(LoginRequests().empty());
    EXPECT_FALSE(m_app.m_bLoggedIn);
}

// Cancelling sends no request, so nothing asks for the main window and the build step is not
// called.
TEST_F(LoginDlgTest, CancelBeforeTheMainWindowIsBuiltBuildsNothing)
{
    CLoginDlg dlg(m_app);
    const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) { Click(d.GetSkin().m_btnCancel.GetSafeHwnd()); });

    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_app.m_nPrepareCalls, 0);
    EXPECT_TRUE(LoginRequests().empty());
}

// The stored monitor-state choice marks its own button when the login
// opens: 1 the first, 2 the second, 0 the third, any other value none.
TEST_F(LoginDlgTest, StoredStateMarksItsMonitorButton)
{
    const std::vector<std::pair<const wchar_t*, std::vector<int>>> cases = {
        {L"1", {1, 0, 0}}, {L"2", {0, 1, 0}}, {L"0", {0, 0, 1}}, {L"5", {0, 0, 0}}};
    for (const auto& [state, marked] : cases) {
        // The state is written before the dialog is made, and each case uses a new dialog, because
        // the mark is set when the window opens.
        WritePrivateProfileStringW(L"Login_Info", L"State", state, m_ini);
        CLoginDlg dlg(m_app);
        std::vector<int> shown;
        RunDialog(dlg, [&](CLoginDlg& d) {
            for (std::size_t i = 0; i < 3; ++i)
                shown.push_back(d.GetSkin().m_btnMonitor[i].m_bChecked ? 1 : 0);
        });
        EXPECT_EQ(shown, marked) << CString(state).GetString();
    }
}

// A large organisation's entries take the configuration module a while: the
// window goes on answering meanwhile, busy, and the request goes once they
// are made.
TEST_F(LoginDlgTest, TheWindowAnswersWhileTheUsersEntriesAreMade)
{
    CLoginDlg dlg(m_app);
    bool answered = false;
    bool busyMeanwhile = false;
    std::size_t requestsMeanwhile = 99;
    const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
        TypeUser(d, L"admin", L"admin");
        // The step has to be handed to the runner before the click: it is run while the dialog
        // waits for the user's entries, and so sees the window in the middle of the login.
        m_runner.RunNext([&] {
            answered = true;
            busyMeanwhile = d.IsBusy() != 0 && !IsEnabled(d.GetSkin().m_btnOk.GetSafeHwnd());
            requestsMeanwhile = LoginRequests().size();
        });
        Click(d.GetSkin().m_btnOk.GetSafeHwnd());
        Answer();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(busyMeanwhile);
    // At that moment the dialog is busy but nothing has been sent. The single request counted
    // below goes out after the step has returned.
    EXPECT_EQ(requestsMeanwhile, 0u);
    ASSERT_EQ(LoginRequests().size(), 1u);
    EXPECT_EQ(m_app.m_nUserType, 0);
}

// Cancel pressed while the entries are made ends the dialog: no request goes.
TEST_F(LoginDlgTest, CancelWhileTheUsersEntriesAreMadeSendsNothing)
{
    CLoginDlg dlg(m_app);
    const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
        TypeUser(d, L"admin", L"admin");
        // Cancel is pressed from inside the wait. When the wait returns, the dialog must notice
        // that it has been ended and drop the login it was preparing.
        m_runner.RunNext([&] { Click(d.GetSkin().m_btnCancel.GetSafeHwnd()); });
        Click(d.GetSkin().m_btnOk.GetSafeHwnd());
        Answer();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(LoginRequests().empty());
    EXPECT_FALSE(m_app.m_bLoggedIn);
}

// A login answer the dialog did not ask for, arriving while the user's
// entries are made, is no answer to this login: the dialog stays open and
// waits, the request goes once the entries are made, and its own answer logs in.
TEST_F(LoginDlgTest, ALoginAnswerBeforeTheRequestWentChangesNothing)
{
    CLoginDlg dlg(m_app);
    // Both flags start at the wrong value, so the test fails if the step in the middle never runs.
    bool loggedInMeanwhile = true;
    bool openMeanwhile = false;
    std::size_t requestsBeforeTheAnswer = 0;
    const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
        TypeUser(d, L"admin", L"admin");
        m_runner.RunNext([&] {
            tagLogicMsg stray{};
            stray.code = DORVAN_LOGIN;
            DorvanInjectEvent(StandIn(*m_context), stray);
            Answer();
            loggedInMeanwhile = m_app.m_bLoggedIn;
            // ContinueModal tells whether the modal loop is still meant to run, so together with
            // the busy state it shows that the stray answer neither closed the dialog nor ended
            // its login.
            openMeanwhile = d.ContinueModal() && d.IsBusy();
        });
        Click(d.GetSkin().m_btnOk.GetSafeHwnd());
        // Counted before the real answer is delivered: the request has gone out by the time the
        // click returns, in spite of the stray answer.
        requestsBeforeTheAnswer = LoginRequests().size();
        Answer();
    });
    EXPECT_FALSE(loggedInMeanwhile);
    EXPECT_TRUE(openMeanwhile);
    EXPECT_EQ(requestsBeforeTheAnswer, 1u);
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(m_app.m_bLoggedIn);
    EXPECT_EQ(LoginRequests().size(), 1u);
}

// The program told to quit while the entries are made: no request goes.
TEST_F(LoginDlgTest, QuitWhileTheUsersEntriesAreMadeSendsNothing)
{
    CLoginDlg dlg(m_app);
    RunDialog(dlg, [&](CLoginDlg& d) {
        TypeUser(d, L"admin", L"admin");
        // Posting the quit and pumping at once makes it arrive during the wait for the entries.
        // The dialog's result is not checked; what counts is that no request went and nobody is
        // logged in.
        m_runner.RunNext([] {
            PostQuitMessage(0);
            PumpEvents();
        });
        Click(d.GetSkin().m_btnOk.GetSafeHwnd());
        Answer();
    });
    EXPECT_TRUE(LoginRequests().empty());
    EXPECT_FALSE(m_app.m_bLoggedIn);
    // The quit is over once the next loop starts.
    EXPECT_TRUE(kavo::win::WaitDelivering([] {}));
}
