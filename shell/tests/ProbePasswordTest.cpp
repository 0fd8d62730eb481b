// Blind probes of the password dialog: its two modes, the three entry checks
// in their order, request 408 with the configuration module's mapped result,
// the answer's two roads and the unlock password set at once.

#include "shell/PasswordDlg.h"
#include "shell/PasswordRules.h"
#include "shell/tests/TestSession.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/pelmar/Pelmar.h"
#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the password dialog over a plain popup window, with a test session that supplies the rights
// and the current passwords. The dialog is not modal, so a test fills the entries, presses OK and
// looks at the result in sequence. Requests are read from the list of posted ones, and the answer
// is given by calling the dialog's result method directly.
class ProbePassword : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseSteppedDorvan();
        m_context = CCommonData::GetInstance();
        Kavo_Config_Open(&m_context->m_configHandle);
        ASSERT_TRUE(m_over.CreateEx(0, AfxRegisterWndClass(0), L"over", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 1024, 768), nullptr, 0));
        m_session.loginPassword = L"old1";
    }
    void TearDown() override
    {
        // A test may end with the dialog hidden but its window still alive, or fail before there
        // is a dialog, hence both checks. The dialog goes before its parent window, and the
        // configuration is closed before the instance that holds its handle is deleted.
        if (m_dlg && m_dlg->GetSafeHwnd())
            m_dlg->DestroyWindow();
        m_dlg.reset();
        m_over.DestroyWindow();
        Kavo_Config_Close(m_context->m_configHandle);
        CCommonData::DeleteInstance();
        // Puts default settings back, so the stepped mode does not reach the tests that follow.
        DorvanSetSettings(tagDorvanSettings());
    }

    void Open()
    {
        m_dlg = std::make_unique<CPasswordDlg>(m_session);
        m_dlg->Open(&m_over);
        ASSERT_TRUE(m_dlg->GetSafeHwnd());
    }
    void Enter(const CString& oldEntry, const CString& newEntry, const CString& copyEntry)
    {
        m_dlg->SetDlgItemText(IDC_PASSWORD_OLD, oldEntry);
        m_dlg->SetDlgItemText(IDC_PASSWORD_NEW, newEntry);
        m_dlg->SetDlgItemText(IDC_PASSWORD_COPY, copyEntry);
    }
    void Ok()
    {
        m_dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PASSWORD_OK, BN_CLICKED),
                           HandleToLParam(m_dlg->GetDlgItem(IDC_PASSWORD_OK)->GetSafeHwnd()));
    }
    CString Text(int id)
    {
        CString text;
        m_dlg->GetDlgItemText(id, text);
        return text;
    }
    CString Caption()
    {
        CString text;
        m_dlg->GetWindowText(text);
        return text;
    }
    // Other requests may be in the same list, so they are sorted by the number at offset 0.
    std::vector<tagLogicMsg> Requests408() const
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(m_context->m_dorvan))
            if (request.GetInt(0) == 408)
                found.push_back(request);
        return found;
    }
    CString LastBox() const
    {
        const auto boxes = m_ui.MessageBoxes();
        // The marker cannot be mistaken for a real message, so a missing box shows up as a clear
        // mismatch.
        return boxes.empty() ? CString(L"<none>") : boxes.back().text;
    }

    CCommonData* m_context = nullptr;
    CWnd m_over;
    CTestSession m_session;
    std::unique_ptr<CPasswordDlg> m_dlg;
    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_uiScope{m_ui};
};

} // namespace

// -5 and -6 share one code, -9 has its own, and the other values tried here pass through
// unchanged. The casts are there because these codes are larger than a signed int can hold as
// positive numbers. In the request, each password has its own 256-byte field, so the new one
// always starts at 304.
TEST(ProbePasswordMapping, TheConfigurationModulesResultAsTheRequestCarriesIt)
{
    EXPECT_EQ(MapModifyPasswordResult(-9), static_cast<int>(0x81000014u));
    EXPECT_EQ(MapModifyPasswordResult(-5), static_cast<int>(0x81000004u));
    EXPECT_EQ(MapModifyPasswordResult(-6), static_cast<int>(0x81000004u));
    EXPECT_EQ(MapModifyPasswordResult(-7), -7);
    EXPECT_EQ(MapModifyPasswordResult(0), 0);
    EXPECT_EQ(MapModifyPasswordResult(3), 3);

    const tagLogicMsg request = MakeModifyPasswordRequest(0x81000004, L"old1", L"new2");
    EXPECT_EQ(request.GetInt(0), 408);
    EXPECT_EQ(request.GetInt(8), static_cast<int>(0x81000004u));
    EXPECT_EQ(request.GetText(48, 256), "old1");
    EXPECT_EQ(request.GetText(304, 256), "new2");
}

TEST_F(ProbePassword, TheCaptionNamesTheMode)
{
    Open();
    EXPECT_EQ(Caption(), LangText(L"Login Password Config"));
    EXPECT_EQ(m_context->GetWindow(SLOT_PASSWORD), m_dlg.get());
    // Both values are needed for the licence mode. The session is changed while the dialog is
    // open, and it is ResetFields that takes up the new mode.
    m_session.allRights = 1;
    m_session.userType = 1;
    m_dlg->ResetFields();
    EXPECT_EQ(Caption(), LangText(L"License Password Config"));
    // An administrator with all rights changes his login password.
    m_session.userType = 0;
    m_dlg->ResetFields();
    EXPECT_EQ(Caption(), LangText(L"Login Password Config"));
}

// "nope" does not match the session's "old1". The two new entries agree, so only the old one can
// be the reason for the refusal, and nothing is sent.
TEST_F(ProbePassword, AWrongOldPasswordEmptiesAllThreeEntries)
{
    Open();
    Enter(L"nope", L"n1", L"n1");
    Ok();
    EXPECT_EQ(LastBox(), LangText(L"Old Password is wrong!"));
    EXPECT_EQ(m_ui.MessageBoxes().back().caption, LangText(L"System Prompt"));
    EXPECT_EQ(m_ui.MessageBoxes().back().type & 0xF0u, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(Text(IDC_PASSWORD_OLD), CString(L""));
    EXPECT_EQ(Text(IDC_PASSWORD_NEW), CString(L""));
    EXPECT_EQ(Text(IDC_PASSWORD_COPY), CString(L""));
    EXPECT_TRUE(Requests408().empty());
}

// The old entry was right, so it stays and only the two new ones have to be typed again.
TEST_F(ProbePassword, TwoDifferentNewEntriesKeepTheOldEntryAndAskAgain)
{
    Open();
    Enter(L"old1", L"n1", L"n2");
    Ok();
    EXPECT_EQ(LastBox(), LangText(L"New Password is wrong!"));
    EXPECT_EQ(Text(IDC_PASSWORD_OLD), CString(L"old1"));
    EXPECT_EQ(Text(IDC_PASSWORD_NEW), CString(L""));
    EXPECT_EQ(Text(IDC_PASSWORD_COPY), CString(L""));
    EXPECT_TRUE(Requests408().empty());
}

// Pressing OK only asks for the change. Until the answer comes, the dialog stays open with its
// entries and the session keeps "old1". A result other than 0 leaves the password alone and
// empties the entries, and 0 takes over the new password and hides the dialog.
TEST_F(ProbePassword, TheLoginPasswordGoesThroughTheModulesAndTheAnswerDecides)
{
    Open();
    Enter(L"old1", L"new2", L"new2");
    Ok();
    const auto requests = Requests408();
    ASSERT_EQ(requests.size(), 1u);
    // The configuration module has no logged-in user here: -6, carried as 0x81000004.
    EXPECT_EQ(requests[0].GetInt(8), static_cast<int>(0x81000004u));
    EXPECT_EQ(requests[0].GetText(48, 256), "old1");
    EXPECT_EQ(requests[0].GetText(304, 256), "new2");
    EXPECT_TRUE(m_dlg->IsWindowVisible());
    EXPECT_EQ(Text(IDC_PASSWORD_NEW), CString(L"new2"));
    EXPECT_EQ(m_session.loginPassword, CString(L"old1"));

    m_dlg->OnModifyPasswordResult(5);
    EXPECT_EQ(LastBox(), LangText(L"Modify Password Failed!"));
    EXPECT_EQ(m_session.loginPassword, CString(L"old1"));
    EXPECT_EQ(Text(IDC_PASSWORD_OLD), CString(L""));
    EXPECT_EQ(Text(IDC_PASSWORD_NEW), CString(L""));
    EXPECT_TRUE(m_dlg->IsWindowVisible());

    // "old1" is still the right old password, because the failed attempt changed nothing.
    Enter(L"old1", L"new3", L"new3");
    Ok();
    m_dlg->OnModifyPasswordResult(0);
    EXPECT_EQ(LastBox(), LangText(L"Modify Password Success!"));
    EXPECT_EQ(m_session.loginPassword, CString(L"new3"));
    EXPECT_FALSE(m_dlg->IsWindowVisible());
    EXPECT_EQ(Text(IDC_PASSWORD_OLD), CString(L""));
}

// An empty password is a valid choice in login mode and goes out as empty text at 304. All boxes
// are searched, so the refusal known from the unlock mode must not appear at any point.
TEST_F(ProbePassword, AnEmptyNewLoginPasswordIsAccepted)
{
    Open();
    Enter(L"old1", L"", L"");
    Ok();
    const auto requests = Requests408();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].GetText(304, 256), "");
    for (const auto& box : m_ui.MessageBoxes())
        EXPECT_NE(box.text, LangText(L"New Password can not empty!"));
}

TEST_F(ProbePassword, TheUnlockPasswordIsNeverEmptyAndIsSetAtOnce)
{
    // Set before Open, so the dialog starts in the unlock mode.
    m_session.allRights = 1;
    m_session.userType = 1;
    Open();
    Enter(L"", L"", L"");
    Ok();
    EXPECT_EQ(LastBox(), LangText(L"New Password can not empty!"));
    EXPECT_TRUE(m_session.unlockPassword.IsEmpty());

    // A first unlock password: the old entry must be empty.
    Enter(L"old1", L"key9", L"key9");
    Ok();
    EXPECT_EQ(LastBox(), LangText(L"Old Password is wrong!"));
    // The session has no unlock password yet, so the empty old entry matches, while the login
    // password was refused just above. The new value is in place as soon as OK returns: no request
    // 408, no answer to wait for, and the login password is untouched.
    Enter(L"", L"key9", L"key9");
    Ok();
    EXPECT_EQ(LastBox(), LangText(L"Modify Password Success!"));
    EXPECT_EQ(m_session.unlockPassword, CString(L"key9"));
    EXPECT_EQ(m_session.loginPassword, CString(L"old1"));
    EXPECT_FALSE(m_dlg->IsWindowVisible());
    EXPECT_TRUE(Requests408().empty());
}

// Cancel hides the window without destroying it, so the same dialog can be shown again.
TEST_F(ProbePassword, CancelHidesTheDialog)
{
    Open();
    m_dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PASSWORD_CANCEL, BN_CLICKED),
                       HandleToLParam(m_dlg->GetDlgItem(IDC_PASSWORD_CANCEL)->GetSafeHwnd()));
    EXPECT_FALSE(m_dlg->IsWindowVisible());
    EXPECT_TRUE(m_dlg->GetSafeHwnd());
}
