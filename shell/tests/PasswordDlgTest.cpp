// The password dialog on a small platform: the login password changes
// through the configuration module and request 408, whose answer decides;
// the passwords reach neither the device service's log lines nor the
// dialog's messages.

#include "shell/tests/LoginFixture.h"
#include "shell/tests/TestSession.h"

#include "shell/PasswordDlg.h"
#include "shell/UnlockSecret.h"

#include "platform/dorvan/LogicCodes.h"
#include "platform/testing/FakeSecretStore.h"
#include "platform/testing/WinTest.h"
#include "platform/win/FileApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace kavo::test;

namespace {

class PasswordDlgTest : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        SetLogCallbackFunc(&PasswordDlgTest::OnLog, this);
        BYTE* entries = nullptr;
        int count = 0;
        int type = 1;
        // The dialog's change goes through this module handle, which needs a logged-in user: the
        // last test reopens the handle without one and the change is refused with -6. The entries
        // buffer belongs to the module and goes back to it with its count.
        ASSERT_EQ(Kavo_Config_SetLoginUser(m_context->m_configHandle, "operator", &entries, &count, &type), 0);
        Kavo_Config_FreeBuffer(m_context->m_configHandle, entries, count);
        // The dialog compares the old entry with this value, so it has to match the module's
        // password for a plain change to succeed.
        m_session.loginPassword = L"operator";
    }
    void TearDown() override
    {
        if (m_dlg.GetSafeHwnd())
            m_dlg.DestroyWindow();
        // The callback carries a pointer to this fixture, so it is taken back before the fixture
        // goes; a line logged later would be pushed into a destroyed m_lines.
        SetLogCallbackFunc(nullptr, nullptr);
        LoginFixture::TearDown();
    }

    static void OnLog(void*, const char* line, void* user)
    {
        static_cast<PasswordDlgTest*>(user)->m_lines.push_back(line);
    }

    // SendMessage returns only once the OK handler has run, so a test can look at requests and
    // message boxes right after. It also works while the dialog is hidden, since the window still
    // exists.
    void Enter(const wchar_t* old, const wchar_t* entry, const wchar_t* copy)
    {
        m_dlg.SetDlgItemText(IDC_PASSWORD_OLD, old);
        m_dlg.SetDlgItemText(IDC_PASSWORD_NEW, entry);
        m_dlg.SetDlgItemText(IDC_PASSWORD_COPY, copy);
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PASSWORD_OK, BN_CLICKED));
    }

    // Answered requests stay in the list, so the result counts from the start of the test: a
    // second change is found at index 1, not 0.
    std::vector<tagLogicMsg> Requests408() const
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            if (request.code == DORVAN_MODIFY_PASSWORD)
                found.push_back(request);
        return found;
    }

    CTestSession m_session;
    // Built from m_session, so it must stay declared after it: members are constructed in the
    // order of declaration.
    CPasswordDlg m_dlg{m_session};
    std::vector<std::string> m_lines;
};

TEST_F(PasswordDlgTest, LoginPasswordChangesWhenTheAnswerSaysSoAndNoPasswordIsLogged)
{
    m_dlg.Open(nullptr);
    ASSERT_TRUE(m_dlg.IsWindowVisible());
    Enter(L"operator", L"s3cret-new", L"s3cret-new");
    const std::vector<tagLogicMsg> requests = Requests408();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].arg1, 0);
    EXPECT_EQ(m_session.loginPassword, L"operator") << "nothing changes before the answer";
    Answer();
    EXPECT_EQ(m_session.loginPassword, L"s3cret-new");
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_EQ(Boxes(), (std::vector<CString>{L"Modify Password Success!"}));

    // The platform now wants the new password.
    Enter(L"s3cret-new", L"x", L"x");
    ASSERT_EQ(Requests408().size(), 2u);
    // A zero here means the module took s3cret-new as the old password; had the first change not
    // reached it, the result would be a mapped refusal.
    EXPECT_EQ(Requests408()[1].arg1, 0);

    // Searching for s3cret covers the password both as the new entry of the first change and as
    // the old entry of the second. The first password, operator, is also the user name, so finding
    // it would prove nothing.
    for (const std::string& line : m_lines) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    }
    for (const CString& box : Boxes())
        EXPECT_EQ(box.Find(L"s3cret"), -1);
}

TEST_F(PasswordDlgTest, AWrongOldPasswordSendsNothing)
{
    m_dlg.Open(nullptr);
    Enter(L"guess", L"n", L"n");
    EXPECT_TRUE(Requests408().empty());
    EXPECT_EQ(Boxes(), (std::vector<CString>{L"Old Password is wrong!"}));
    CString old;
    m_dlg.GetDlgItemText(IDC_PASSWORD_OLD, old);
    // A wrong old entry is cleared, while differing new entries leave it standing, as the next
    // test shows.
    EXPECT_TRUE(old.IsEmpty());
}

TEST_F(PasswordDlgTest, DifferingNewEntriesKeepTheOldEntryAndCancelHidesUntilTheNextOpening)
{
    m_dlg.Open(nullptr);
    Enter(L"operator", L"one", L"two");
    // The old entry is right here, so the dialog stops at the comparison of the two new ones and
    // clears only those.
    EXPECT_TRUE(Requests408().empty());
    EXPECT_EQ(Boxes(), (std::vector<CString>{L"New Password is wrong!"}));
    CString old;
    CString entry;
    CString copy;
    m_dlg.GetDlgItemText(IDC_PASSWORD_OLD, old);
    m_dlg.GetDlgItemText(IDC_PASSWORD_NEW, entry);
    m_dlg.GetDlgItemText(IDC_PASSWORD_COPY, copy);
    EXPECT_EQ(old, L"operator");
    EXPECT_TRUE(entry.IsEmpty());
    EXPECT_TRUE(copy.IsEmpty());

    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PASSWORD_CANCEL, BN_CLICKED));
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_TRUE(m_dlg.GetSafeHwnd()) << "hidden, not destroyed";
    m_dlg.Open(nullptr);
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    m_dlg.GetDlgItemText(IDC_PASSWORD_OLD, old);
    EXPECT_TRUE(old.IsEmpty()) << "the next opening starts empty";
    CString caption;
    m_dlg.GetWindowText(caption);
    EXPECT_EQ(caption, L"Login Password Config");
}

TEST_F(PasswordDlgTest, ARefusedChangeTravelsMappedAndFails)
{
    m_dlg.Open(nullptr);
    // The session believes an old password the platform no longer has.
    m_session.loginPassword = L"stale";
    // The password is changed at the module behind the dialog's back. The entry stale still equals
    // the session's value and passes the dialog's own check, so the refusal comes from the module.
    Kavo_Config_ModifyUserPassword(m_context->m_configHandle, "operator", "moved");
    Enter(L"stale", L"n", L"n");
    ASSERT_EQ(Requests408().size(), 1u);
    // A refusal by the module does not stop the request: it travels in arg1, and the user is told
    // of the failure only when the answer arrives.
    EXPECT_NE(Requests408()[0].arg1, 0);
    Answer();
    EXPECT_EQ(Boxes(), (std::vector<CString>{L"Modify Password Failed!"}));
    EXPECT_EQ(m_session.loginPassword, L"stale");
}

TEST_F(PasswordDlgTest, UnlockPasswordChangesAtOnceForASuperUserOfType1)
{
    // No keyring: the password goes to the ini as hex, the file owner-only.
    kavo::test::CFakeSecretStore store;
    // The store stays unavailable for the whole test, so the LoadUnlockPassword call below can
    // only get the password from the ini.
    store.available = false;
    const kavo::CScopedSecretStore installed(store);
    m_session.ini = m_ini;
    // All rights together with user type 1 turn the dialog to the unlock password; the next test
    // has the same rights with type 0 and gets the login password.
    m_session.allRights = 1;
    m_session.unlockPassword = L"old-unlock";
    m_dlg.Open(nullptr);
    CString caption;
    m_dlg.GetWindowText(caption);
    EXPECT_EQ(caption, L"License Password Config");
    Enter(L"old-unlock", L"", L"");
    EXPECT_EQ(Boxes(), (std::vector<CString>{L"New Password can not empty!"}));
    Enter(L"old-unlock", L"new-unlock", L"new-unlock");
    // There is no Answer call before this check: the unlock password is changed locally and no
    // request 408 is posted.
    EXPECT_EQ(m_session.unlockPassword, L"new-unlock");
    EXPECT_TRUE(Requests408().empty());
    EXPECT_EQ(LoadUnlockPassword(store, m_ini), L"new-unlock") << "stored when set, before any exit";
    EXPECT_EQ(std::filesystem::status(kavo::NativePath(m_ini)).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(PasswordDlgTest, TheSystemUserOfType0ChangesHisLoginPasswordLikeAnyUser)
{
    m_session.userName = L"system";
    m_session.userType = 0;
    m_session.allRights = 1;
    m_session.loginPassword = L"operator";
    m_dlg.Open(nullptr);
    CString caption;
    m_dlg.GetWindowText(caption);
    EXPECT_EQ(caption, L"Login Password Config");
    Enter(L"operator", L"n", L"n");
    ASSERT_EQ(Requests408().size(), 1u);
    Answer();
    EXPECT_EQ(m_session.loginPassword, L"n");
}

TEST_F(PasswordDlgTest, AnEmptyNewLoginPasswordIsAcceptedAndTakesEffect)
{
    m_dlg.Open(nullptr);
    // Two empty entries agree with each other, and in login mode that is enough; the unlock
    // password above is refused for the same input.
    Enter(L"operator", L"", L"");
    ASSERT_EQ(Requests408().size(), 1u);
    EXPECT_EQ(Requests408()[0].arg1, 0);
    Answer();
    EXPECT_EQ(Boxes(), (std::vector<CString>{L"Modify Password Success!"}));
    EXPECT_TRUE(m_session.loginPassword.IsEmpty());
}

// Each refusal of the configuration module travels mapped in request 408:
// a wrong old password (-9), a new password the module cannot take (-5),
// no login at the module (-6).
TEST_F(PasswordDlgTest, EachRefusalOfTheConfigurationModuleTravelsMapped)
{
    // The three changes are posted without an answer in between, so the session's password moves
    // only where the test sets it, and the requests are read in the order of the Enter calls.
    m_dlg.Open(nullptr);
    m_session.loginPassword = L"stale";
    Kavo_Config_ModifyUserPassword(m_context->m_configHandle, "operator", "moved");
    Enter(L"stale", L"n", L"n");
    // The session now agrees with the module again, so the old password is no longer the reason
    // and the 64-character new one is what gets refused.
    m_session.loginPassword = L"moved";
    const CString tooLong(L'x', 64);
    Enter(L"moved", tooLong, tooLong);
    // The new handle has no user logged in, as SetUp's login went with the closed one.
    Kavo_Config_Close(m_context->m_configHandle);
    Kavo_Config_Open(&m_context->m_configHandle);
    Enter(L"moved", L"n", L"n");
    const std::vector<tagLogicMsg> requests = Requests408();
    ASSERT_EQ(requests.size(), 3u);
    // arg1 is signed and these codes have the top bit set, so it is compared as unsigned. The
    // results -5 and -6 share one code.
    EXPECT_EQ(static_cast<unsigned>(requests[0].arg1), 0x81000014u);
    EXPECT_EQ(static_cast<unsigned>(requests[1].arg1), 0x81000004u);
    EXPECT_EQ(static_cast<unsigned>(requests[2].arg1), 0x81000004u);
}

} // namespace
