// Blind probes of the login dialog as the operator meets it: request 101
// field by field, the refusals before anything is sent, the answer's two
// roads, the saved users and the last-login record, the checks and choices,
// and the logins that start without a click.

#include "shell/LoginRecord.h"
#include "shell/LoginRequest.h"
#include "shell/tests/LoginFixture.h"

#include "platform/testing/FakeSecretStore.h"
#include "platform/testing/WinTest.h"
#include "platform/win/SecretStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Adds to the login fixture the helpers that drive the dialog through its own controls and read
// back what a login leaves behind. A test hands RunDialog a lambda that acts while the dialog is
// open. Checks on live controls belong inside that lambda, while checks on the ini file, the
// stored record and the application object can follow it.
class ProbeLogin : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        // With the fake store unavailable, the tests below find saved passwords as hex text in the
        // ini file and the record.
        m_keyring.available = false;
        WriteSkin();
    }

    void Press(CLoginDlg& dlg, int id)
    {
        CWnd* button = dlg.GetDlgItem(id);
        ASSERT_NE(button, nullptr) << "control " << id;
        // SendMessage returns only after the handler has run, so a test can look at requests and
        // controls on its next line. The message goes straight to the dialog, not through the
        // button, so a disabled button would not stop it.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), HandleToLParam(button->GetSafeHwnd()));
    }
    void Type(CLoginDlg& dlg, const CString& user, const CString& password)
    {
        // The password is set last, so whatever a change of user does to the password field cannot
        // survive into the login.
        dlg.GetDlgItem(IDC_LOGIN_USER)->SetWindowText(user);
        dlg.SetDlgItemText(IDC_LOGIN_PASSWORD, password);
    }
    CString ItemText(CLoginDlg& dlg, int id)
    {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text;
    }
    void WriteIni(LPCTSTR key, LPCTSTR value) const { WritePrivateProfileStringW(L"Login_Info", key, value, m_ini); }
    // Tells a missing key from a key with an empty value, which a plain read would both show as
    // empty text. The marker also makes a failed comparison readable.
    CString IniOrAbsent(LPCTSTR key) const
    {
        CString value;
        return ReadLoginValue(m_ini, key, value) ? value : CString(L"<absent>");
    }
    LoginRecordBytes StoredRecord() const
    {
        // Starts zeroed, so bytes the query does not write compare as 0. The query gets only a
        // bare pointer, so the array has to be large enough for the whole record.
        LoginRecordBytes bytes{};
        kavo_SQLite_SelectLoginData(m_app.m_hDatabase, bytes.data());
        return bytes;
    }

    kavo::test::CFakeSecretStore m_keyring;
    // Declared after m_keyring because it refers to it: members are built in this order and
    // destroyed in reverse, so the scope ends while the store still exists.
    kavo::CScopedSecretStore m_keyringScope{m_keyring};
};

int IntAt(const tagLogicMsg& msg, std::size_t offset)
{
    return msg.GetInt(offset);
}

// Reads a fixed number of bytes, embedded zeros included, so terminators and padding can be
// compared too. Expected values need the std::string constructor with a length, since the one
// without stops at the first zero.
std::string BytesAt(const tagLogicMsg& msg, std::size_t offset, std::size_t count)
{
    std::string bytes(count, '\0');
    msg.GetBytes(offset, bytes.data(), count);
    return bytes;
}

} // namespace

// The codes do not run in step with the results: -8 gives 426 and -7 gives 425. Values without a
// mapping, here 0 and -3, pass through unchanged.
TEST(ProbeLoginRequest, TheUserCheckCodeIsMappedToThePlatformsCodes)
{
    EXPECT_EQ(LoginCheckCode(0), 0);
    EXPECT_EQ(LoginCheckCode(-10), 423);
    EXPECT_EQ(LoginCheckCode(-9), 424);
    EXPECT_EQ(LoginCheckCode(-8), 426);
    EXPECT_EQ(LoginCheckCode(-7), 425);
    EXPECT_EQ(LoginCheckCode(-3), -3);
}

// The password has no fixed offset of its own. "operator" takes 8 bytes and a terminator from 304,
// so "pw1" starts at 313, and its terminator is at 316. The 14th byte compared, at 317, shows that
// zeros follow.
TEST(ProbeLoginRequest, UserAndPasswordFollowEachOtherAt304)
{
    const tagLogicMsg request = BuildLoginRequest(9000, 424, L"192.168.1.9", L"operator", L"pw1");
    EXPECT_EQ(IntAt(request, 0), 101);
    EXPECT_EQ(IntAt(request, 4), 0);
    EXPECT_EQ(IntAt(request, 8), 9000);
    EXPECT_EQ(IntAt(request, 12), 424);
    EXPECT_EQ(IntAt(request, 32), 1);
    EXPECT_EQ(IntAt(request, 36), 0);
    EXPECT_EQ(request.GetText(48, 256), "192.168.1.9");
    EXPECT_EQ(BytesAt(request, 304, 14), std::string("operator\0pw1\0\0", 14));
}

// No answer is given here, so the dialog stays busy with OK disabled while the lambda looks at it.
// The password is already kept in the application object although nobody has accepted the login
// yet.
TEST_F(ProbeLogin, OkSendsRequest101WithTheTypedUserAndTheStatedFields)
{
    CLoginDlg dlg(m_app);
    std::vector<tagLogicMsg> sent;
    RunDialog(dlg, [&](CLoginDlg& d) {
        Type(d, L"operator", L"operator");
        Press(d, IDC_LOGIN_OK);
        sent = LoginRequests();
        EXPECT_EQ(d.IsBusy(), 1);
        EXPECT_FALSE(kavo::test::IsEnabled(d.GetDlgItem(IDC_LOGIN_OK)->GetSafeHwnd()));
    });
    // Fatal on purpose: the next line indexes the vector, which must not happen when nothing was
    // sent.
    ASSERT_EQ(sent.size(), 1u);
    const tagLogicMsg& request = sent[0];
    EXPECT_EQ(IntAt(request, 0), 101);
    EXPECT_EQ(IntAt(request, 8), 9000);
    EXPECT_EQ(IntAt(request, 12), 0); // known user and password
    EXPECT_EQ(IntAt(request, 32), 1);
    EXPECT_EQ(IntAt(request, 36), 0);
    EXPECT_EQ(request.GetText(48, 256), std::string(CStringA(dlg.m_strServerIP).GetString()));
    // 8 characters and a terminator, twice, make the 18 bytes.
    EXPECT_EQ(BytesAt(request, 304, 18), std::string("operator\0operator\0", 18));
    EXPECT_EQ(m_app.m_strLoginPassword, CString(L"operator"));
}

// The key message is built by hand and aimed at the password field, so the dialog has to catch it
// before the focused control does. A TRUE result means the message is not dispatched any further,
// and the count of one shows that Enter does not log in twice.
TEST_F(ProbeLogin, EnterAnywhereInTheDialogLogsInAndIsSwallowed)
{
    CLoginDlg dlg(m_app);
    std::size_t sent = 0;
    RunDialog(dlg, [&](CLoginDlg& d) {
        Type(d, L"operator", L"operator");
        MSG enter{};
        enter.hwnd = d.GetDlgItem(IDC_LOGIN_PASSWORD)->GetSafeHwnd();
        enter.message = WM_KEYDOWN;
        enter.wParam = VK_RETURN;
        EXPECT_TRUE(d.PreTranslateMessage(&enter));
        sent = LoginRequests().size();
    });
    EXPECT_EQ(sent, 1u);
}

// The local check does not block a login. Its result travels in the request at offset 12, here
// 424, which is what LoginCheckCode makes of -9.
TEST_F(ProbeLogin, AWrongPasswordStillSendsTheRequestWithTheCheckCode)
{
    CLoginDlg dlg(m_app);
    std::vector<tagLogicMsg> sent;
    RunDialog(dlg, [&](CLoginDlg& d) {
        Type(d, L"operator", L"wrong");
        Press(d, IDC_LOGIN_OK);
        sent = LoginRequests();
    });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(IntAt(sent[0], 12), 424);
}

// Two refusals in one run: first the empty user, then, with valid credentials, port 70000, which
// is above the 16-bit limit of 65535. The bad port is also wiped from its field. Type leaves the
// port alone, so the second press really meets the value set just before it.
TEST_F(ProbeLogin, AnEmptyUserOrAnOverlongPortIsRefusedBeforeAnythingIsSent)
{
    CLoginDlg dlg(m_app);
    RunDialog(dlg, [&](CLoginDlg& d) {
        Type(d, L"", L"x");
        Press(d, IDC_LOGIN_OK);
        Type(d, L"operator", L"operator");
        d.SetDlgItemText(IDC_LOGIN_PORT, L"70000");
        Press(d, IDC_LOGIN_OK);
        EXPECT_EQ(ItemText(d, IDC_LOGIN_PORT), CString(L""));
        EXPECT_EQ(d.IsBusy(), 0);
    });
    EXPECT_TRUE(LoginRequests().empty());
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, LangText(L"User Name can't be empty!"));
    EXPECT_EQ(boxes[1].text, LangText(L"This port is overload!"));
    for (const auto& box : boxes) {
        EXPECT_EQ(box.caption, LangText(L"System Prompt"));
        // The mask keeps only the icon bits of the box type, so the choice of buttons does not
        // matter here.
        EXPECT_EQ(box.type & 0xF0u, static_cast<UINT>(MB_ICONEXCLAMATION));
    }
}

// A refusal must leave a usable dialog: not busy, both buttons enabled and the window still open,
// which RunDialog reports as kLeftOpen.
TEST_F(ProbeLogin, ARefusedAnswerShowsTheErrorAndTheDialogIsIdleAgain)
{
    CLoginDlg dlg(m_app);
    std::size_t boxesBefore = 0;
    const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
        Type(d, L"operator", L"wrong");
        Press(d, IDC_LOGIN_OK);
        // Counted after the press and before the answer, so the one extra box must come from the
        // answer itself.
        boxesBefore = m_ui.MessageBoxes().size();
        Answer();
        EXPECT_EQ(d.IsBusy(), 0);
        EXPECT_TRUE(kavo::test::IsEnabled(d.GetDlgItem(IDC_LOGIN_OK)->GetSafeHwnd()));
        EXPECT_TRUE(kavo::test::IsEnabled(d.GetDlgItem(IDC_LOGIN_CANCEL)->GetSafeHwnd()));
    });
    EXPECT_EQ(result, kLeftOpen);
    EXPECT_EQ(m_ui.MessageBoxes().size(), boxesBefore + 1);
    EXPECT_FALSE(m_app.m_bLoggedIn);
}

// Follows an accepted login into the places it changes: the application object, the ini file and
// the stored record. The ini file gets the name twice, once as the last user and once as entry 1
// of the numbered list.
TEST_F(ProbeLogin, AnAcceptedLoginClosesWithOkLoadsTheRightsAndSavesTheUser)
{
    CLoginDlg dlg(m_app);
    const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
        Type(d, L"operator", L"operator");
        Press(d, IDC_LOGIN_OK);
        Answer();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(m_app.m_bLoggedIn);
    ASSERT_EQ(m_app.m_rightsLoaded.size(), 1u);
    EXPECT_EQ(m_app.m_rightsLoaded[0].second, CString(L"operator"));
    EXPECT_EQ(ReadIni(L"UserName"), CString(L"operator"));
    EXPECT_EQ(ReadIni(L"UserNum"), CString(L"1"));
    EXPECT_EQ(ReadIni(L"UserName1"), CString(L"operator"));
    // Sound form: the password the user chose not to save is written empty.
    EXPECT_TRUE(ReadIni(L"Password").IsEmpty());
    EXPECT_TRUE(ReadIni(L"Password1").IsEmpty());

    const LoginRecordBytes record = StoredRecord();
    EXPECT_EQ(record[0], 0);
    EXPECT_EQ(record[4], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 8)), "operator");
    // Covers the whole 256-byte password field, not just its first byte, so a remainder behind an
    // early terminator would also fail.
    for (std::size_t i = 72; i < 328; ++i)
        ASSERT_EQ(record[i], 0) << "byte " << i;
}

// The same login as without saving, except that the save choice is pressed first. The file's
// last-user key, its list entry and the record must then all hold the same hex text, and the
// record's byte 0 turns to 1.
TEST_F(ProbeLogin, ASavedPasswordIsStoredAsHexTextInTheFileAndTheRecord)
{
    CLoginDlg dlg(m_app);
    const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
        Type(d, L"operator", L"operator");
        Press(d, IDC_LOGIN_SAVE_PASSWORD);
        EXPECT_EQ(d.GetSavePassword(), 1);
        Press(d, IDC_LOGIN_OK);
        Answer();
    });
    ASSERT_EQ(result, IDOK);
    // "operator" as two lower-case hex digits per character.
    const CString hex(L"6f70657261746f72");
    EXPECT_EQ(ReadIni(L"Password"), hex);
    EXPECT_EQ(ReadIni(L"Password1"), hex);
    const LoginRecordBytes record = StoredRecord();
    EXPECT_EQ(record[0], 1);
    // The text is read from offset 72 up to its terminator: 16 digits for the 8 characters, the
    // first being 6f for "o".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 72)), "6f70657261746f72");
}

// The list is keyed by name and counted by UserNum. With two users listed, the first round adds
// "operator" as number 3. The second round finds the name there, so the count stays 3, no
// UserName4 appears and the older entry is untouched.
TEST_F(ProbeLogin, AThirdNewUserIsWrittenAsNumberThreeAndASecondLoginAddsNothing)
{
    StoreRecord(0, 0, L"first", L"");
    WriteIni(L"UserNum", L"2");
    WriteIni(L"UserName1", L"first");
    WriteIni(L"UserName2", L"second");

    for (int round = 0; round < 2; ++round) {
        // A new dialog for each round, so the second one has to learn of the third user from what
        // the first one stored.
        CLoginDlg dlg(m_app);
        const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
            Type(d, L"operator", L"operator");
            Press(d, IDC_LOGIN_OK);
            Answer();
        });
        ASSERT_EQ(result, IDOK) << "round " << round;
        EXPECT_EQ(ReadIni(L"UserNum"), CString(L"3")) << "round " << round;
        EXPECT_EQ(ReadIni(L"UserName3"), CString(L"operator")) << "round " << round;
        EXPECT_EQ(IniOrAbsent(L"UserName4"), CString(L"<absent>")) << "round " << round;
        EXPECT_EQ(ReadIni(L"UserName1"), CString(L"first"));
    }
}

// Auto login needs a saved password, so the two choices pull each other along. From 0 and 0,
// switching auto login on gives 1 and 1, and switching save password off then gives 0 and 0. Auto
// login without a saved password must not come about.
TEST_F(ProbeLogin, SavePasswordOffClearsAutoLoginAndAutoLoginOnSetsSavePassword)
{
    CLoginDlg dlg(m_app);
    RunDialog(dlg, [&](CLoginDlg& d) {
        EXPECT_EQ(d.GetSavePassword(), 0);
        EXPECT_EQ(d.GetAutoLogin(), 0);
        Press(d, IDC_LOGIN_AUTO_LOGIN);
        EXPECT_EQ(d.GetAutoLogin(), 1);
        EXPECT_EQ(d.GetSavePassword(), 1);
        Press(d, IDC_LOGIN_SAVE_PASSWORD);
        EXPECT_EQ(d.GetSavePassword(), 0);
        EXPECT_EQ(d.GetAutoLogin(), 0);
    });
}

// The third button stands for state 0, not 3. The value is read back from the file right after
// each press, so it is stored without any login.
TEST_F(ProbeLogin, EachMonitorChoiceIsWrittenToStateAtOnce)
{
    CLoginDlg dlg(m_app);
    RunDialog(dlg, [&](CLoginDlg& d) {
        Press(d, IDC_LOGIN_MONITOR1);
        EXPECT_EQ(d.GetMonitorState(), 1);
        EXPECT_EQ(ReadIni(L"State"), CString(L"1"));
        Press(d, IDC_LOGIN_MONITOR2);
        EXPECT_EQ(d.GetMonitorState(), 2);
        EXPECT_EQ(ReadIni(L"State"), CString(L"2"));
        Press(d, IDC_LOGIN_MONITOR3);
        EXPECT_EQ(d.GetMonitorState(), 0);
        EXPECT_EQ(ReadIni(L"State"), CString(L"0"));
    });
}

// The window grows downwards only: from 233 to 310 in height, 77 more, with the width at 356 and
// the top left corner in place. A second press has to undo this exactly, or repeated toggling
// would make the window drift.
TEST_F(ProbeLogin, HighTogglesTheLowerPartKeepingTheCorner)
{
    CLoginDlg dlg(m_app);
    RunDialog(dlg, [&](CLoginDlg& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title, CString(L"VLX480 VideoMonitor"));
        CRect before;
        d.GetWindowRect(&before);
        EXPECT_EQ(before.Width(), 356);
        EXPECT_EQ(before.Height(), 233);
        Press(d, IDC_LOGIN_HIGH);
        CRect expanded;
        d.GetWindowRect(&expanded);
        EXPECT_EQ(expanded.Width(), 356);
        EXPECT_EQ(expanded.Height(), 310);
        EXPECT_EQ(expanded.TopLeft(), before.TopLeft());
        Press(d, IDC_LOGIN_HIGH);
        CRect back;
        d.GetWindowRect(&back);
        EXPECT_EQ(back.Height(), 233);
        EXPECT_EQ(back.TopLeft(), before.TopLeft());
    });
}

// The result of SelectSavedUser says whether a saved password was filled in, not whether the user
// is listed: "second" is in the list and still gives false. Both false cases differ in effect,
// since a listed user without a password empties the field while an unknown name leaves everything
// as it was.
TEST_F(ProbeLogin, SelectingASavedUserWithoutPasswordEmptiesTheFieldAndClearsSavePassword)
{
    StoreRecord(1, 0, L"first", L"secret");
    WriteIni(L"UserNum", L"2");
    WriteIni(L"UserName1", L"first");
    // The file holds hex text, while the dialog is expected to show the decoded password.
    WriteIni(L"Password1", EncodeHexText(L"secret"));
    WriteIni(L"UserName2", L"second");
    WriteIni(L"Password2", L"");

    CLoginDlg dlg(m_app);
    RunDialog(dlg, [&](CLoginDlg& d) {
        EXPECT_EQ(d.GetSavePassword(), 1);
        EXPECT_EQ(ItemText(d, IDC_LOGIN_PASSWORD), CString(L"secret"));
        EXPECT_FALSE(d.SelectSavedUser(L"second"));
        EXPECT_EQ(ItemText(d, IDC_LOGIN_PASSWORD), CString(L""));
        EXPECT_EQ(d.GetSavePassword(), 0);
        EXPECT_TRUE(d.SelectSavedUser(L"first"));
        EXPECT_EQ(ItemText(d, IDC_LOGIN_PASSWORD), CString(L"secret"));
        EXPECT_EQ(d.GetSavePassword(), 1);
        // Exact, case-sensitive look-up: nothing changes.
        EXPECT_FALSE(d.SelectSavedUser(L"First"));
        EXPECT_EQ(ItemText(d, IDC_LOGIN_PASSWORD), CString(L"secret"));
    });
}

TEST_F(ProbeLogin, TypingAListedUserFillsHisPasswordAndAnUnlistedOneEmptiesIt)
{
    StoreRecord(1, 0, L"first", L"secret");
    WriteIni(L"UserNum", L"1");
    WriteIni(L"UserName1", L"first");
    WriteIni(L"Password1", EncodeHexText(L"secret"));

    CLoginDlg dlg(m_app);
    RunDialog(dlg, [&](CLoginDlg& d) {
        CWnd* combo = d.GetDlgItem(IDC_LOGIN_USER);
        // Gives the field some content first, otherwise the check that it was emptied would prove
        // nothing.
        d.SetDlgItemText(IDC_LOGIN_PASSWORD, L"typed");
        combo->SetWindowText(L"nobody");
        // Setting the text from code is not a user edit, so the notification that typing would
        // cause is sent by hand.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGIN_USER, CBN_EDITCHANGE), HandleToLParam(combo->GetSafeHwnd()));
        EXPECT_EQ(ItemText(d, IDC_LOGIN_PASSWORD), CString(L""));
        combo->SetWindowText(L"first");
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGIN_USER, CBN_EDITCHANGE), HandleToLParam(combo->GetSafeHwnd()));
        EXPECT_EQ(ItemText(d, IDC_LOGIN_PASSWORD), CString(L"secret"));
    });
}

// The stored record asks for auto login in both halves, and only the configuration value changes
// between them. With 1 the request goes out although the lambda does nothing. With 0 the dialog
// stays idle and open.
TEST_F(ProbeLogin, SavedPasswordAndAutoLoginLogInWithoutAClickUnlessAutoLoginIsOffInTheFile)
{
    StoreRecord(1, 1, L"operator", L"operator");
    WriteIni(L"UserNum", L"1");
    WriteIni(L"UserName1", L"operator");
    WriteIni(L"Password1", EncodeHexText(L"operator"));

    m_app.m_config.m_nAutoLogin = 1;
    {
        CLoginDlg dlg(m_app);
        RunDialog(dlg, [&](CLoginDlg&) {});
        EXPECT_EQ(LoginRequests().size(), 1u);
    }
    // Drops the request of the first half, which would otherwise be found again by the check for
    // an empty list below.
    DorvanClearPostedRequests(m_context->m_dorvan);
    m_app.m_config.m_nAutoLogin = 0;
    {
        CLoginDlg dlg(m_app);
        const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) { EXPECT_EQ(d.IsBusy(), 0); });
        EXPECT_EQ(result, kLeftOpen);
        EXPECT_TRUE(LoginRequests().empty());
    }
}

// Here the start comes from the file alone: Load is 1 and no login record is stored. The request
// is already there when the lambda begins, with the password decoded from hex. Load goes back to
// 0, so the next start does not repeat the login.
TEST_F(ProbeLogin, AnImportedConfigurationLogsInAtOnceAndLoadIsBackToZero)
{
    WriteIni(L"Load", L"1");
    WriteIni(L"UserName", L"operator");
    WriteIni(L"Password", EncodeHexText(L"operator"));
    WriteIni(L"State", L"2");

    CLoginDlg dlg(m_app);
    std::vector<tagLogicMsg> sent;
    RunDialog(dlg, [&](CLoginDlg& d) {
        sent = LoginRequests();
        EXPECT_EQ(d.GetMonitorState(), 2);
    });
    EXPECT_EQ(ReadIni(L"Load"), CString(L"0"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(BytesAt(sent[0], 304, 18), std::string("operator\0operator\0", 18));
}

TEST_F(ProbeLogin, AControlKeyboardThatDoesNotOpenBeforeTheOrganisationArrivedIsToldLater)
{
    m_app.m_config.m_nBoard = 1;
    // Makes the attempt to open the keyboard fail.
    m_app.m_nBoardResult = -1;
    {
        CLoginDlg dlg(m_app);
        const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
            Type(d, L"operator", L"operator");
            Press(d, IDC_LOGIN_OK);
            Answer();
        });
        // The failed keyboard does not fail the login. The port was tried once, but no notice is
        // recorded and no box is shown at this stage.
        ASSERT_EQ(result, IDOK);
        EXPECT_EQ(m_app.m_nBoardOpens, 1);
        EXPECT_EQ(m_app.m_nBoardNotice, 0);
        for (const CString& text : Boxes())
            EXPECT_NE(text, LangText(L"Board select is not right!"));
    }
}

TEST_F(ProbeLogin, AControlKeyboardThatDoesNotOpenAfterTheOrganisationArrivedIsToldAtOnce)
{
    m_app.m_config.m_nBoard = 1;
    m_app.m_nBoardResult = -1;
    // The one difference from the test before: with this flag set, the same failure is recorded as
    // -1 and shown during the login.
    m_app.m_bLoginReady = true;
    CLoginDlg dlg(m_app);
    const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
        Type(d, L"operator", L"operator");
        Press(d, IDC_LOGIN_OK);
        Answer();
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(m_app.m_nBoardNotice, -1);
    bool told = false;
    // Searches all boxes instead of taking the last one, so other messages around the login do not
    // disturb the check.
    for (const auto& box : m_ui.MessageBoxes())
        if (box.text == LangText(L"Board select is not right!")) {
            told = true;
            EXPECT_EQ(box.caption, LangText(L"System Prompt"));
        }
    EXPECT_TRUE(told);
}

// Counts attempts to open, not failures, so even a successful opening would be noticed here.
TEST_F(ProbeLogin, WithoutTheBoardSettingThePortIsNotOpened)
{
    m_app.m_config.m_nBoard = 0;
    CLoginDlg dlg(m_app);
    const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
        Type(d, L"operator", L"operator");
        Press(d, IDC_LOGIN_OK);
        Answer();
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(m_app.m_nBoardOpens, 0);
}

TEST_F(ProbeLogin, FullScreenStartIsMarkedAfterTheAnswer)
{
    // The setting is text, not a number or a flag.
    m_app.m_local.m_strStartFullScreen = L"1";
    CLoginDlg dlg(m_app);
    const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
        Type(d, L"operator", L"operator");
        Press(d, IDC_LOGIN_OK);
        Answer();
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(m_app.m_bStartedFullScreen);
}

// Two flags at 0 and 4, the user in 64 bytes from 8 and the password in 256 bytes from 72 add up
// to 328. A name of 70 characters is cut to 63, which leaves byte 71 for its terminator and keeps
// it out of the password field.
TEST(ProbeLoginRecordLayout, The328ByteRecordFieldByField)
{
    tagLoginRecord record = MakeLoginRecord(1, 1, CString(L'u', 70), CString(L"6162"));
    const LoginRecordBytes bytes = PackLoginRecord(record);
    ASSERT_EQ(bytes.size(), 328u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 8)), std::string(63, 'u'));
    EXPECT_EQ(bytes[8 + 63], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 72)), "6162");

    // The save flag decides about the password: with 0, the text passed in is dropped and its
    // whole field stays zero.
    const LoginRecordBytes unsaved = PackLoginRecord(MakeLoginRecord(0, 0, L"u", L"6162"));
    for (std::size_t i = 72; i < 328; ++i)
        ASSERT_EQ(unsaved[i], 0) << "byte " << i;
}
