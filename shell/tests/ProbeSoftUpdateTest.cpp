// Blind probes of the software update dialog: request 410 at its start, the
// table of results, the progress, the question on closing and the restart.

#include "shell/SoftUpdataDlg.h"
#include "shell/tests/LoginFixture.h"
#include "shell/tests/TestSession.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Plays the main window: it counts WM_KAVO_EXIT_PROGRAM and answers 0 itself, so an exit asked for
// by the dialog becomes a number to check and the test program keeps running.
class CExitWindow : public CWnd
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

// Each test gets its own context, main window, session and recorder of message boxes, and drives
// the dialog from inside its modal loop through Run.
class ProbeSoftUpdate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseSteppedDorvan();
        m_context = CCommonData::GetInstance();
        // A failed ASSERT here ends SetUp, and gtest then skips the test body, so no script runs
        // without a main window.
        ASSERT_TRUE(m_main.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
        m_session.main = &m_main;
    }
    // The context and the module settings outlive a single test, so both are reset here. Otherwise
    // posted requests or the stepped mode could reach the next test.
    void TearDown() override
    {
        m_main.DestroyWindow();
        CCommonData::DeleteInstance();
        DorvanSetSettings(tagDorvanSettings());
    }

    // Runs the dialog with the script inside its loop; a dialog left open is ended with 77.
    INT_PTR Run(CSoftUpdataDlg& dlg, const std::function<void(CSoftUpdataDlg&)>& script)
    {
        // The script has to be queued before DoModal, which returns only once the dialog has
        // ended. The closing step is queued from within the first one, so it follows the whole
        // script. If the script has already closed the dialog, its handle is null and the dialog's
        // own result stands. As 77 differs from IDOK, a test can tell the two endings apart.
        m_runner.RunNext([&] {
            script(dlg);
            m_runner.RunNext([&] {
                if (dlg.GetSafeHwnd())
                    dlg.EndDialog(77);
            });
        });
        return dlg.DoModal();
    }

    // Collects the value at offset 8 of each posted request with code 410, in the order of
    // posting. There 1 is a start and 0 a stop, so {1, 0} reads as one download started and then
    // stopped.
    std::vector<int> UpdateRequests() const
    {
        std::vector<int> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(m_context->m_dorvan))
            if (request.GetInt(0) == 410)
                found.push_back(request.GetInt(8));
        return found;
    }

    // Builds the module's answer to request 410. It shares the code with the request, but offset 8
    // now holds the result and offset 12 the sub-code that tells the outcomes of result 0 apart.
    static tagLogicMsg Result(int result, int sub)
    {
        tagLogicMsg record = MakeLogicMsg(410);
        record.SetInt(8, result);
        record.SetInt(12, sub);
        return record;
    }
    // Builds a progress record, code 411: the amount done at offset 8, the total at 12 and the
    // file name in a field of 256 at 48.
    static tagLogicMsg Progress(int done, int total, const char* name)
    {
        tagLogicMsg record = MakeLogicMsg(411);
        record.SetInt(8, done);
        record.SetInt(12, total);
        record.SetText(48, 256, name);
        return record;
    }
    static CString Item(CSoftUpdataDlg& dlg, int id)
    {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text;
    }
    // Sends the command that a click would send. SendMessage returns after the handler has run, so
    // state and texts can be checked on the next line.
    void Press(CSoftUpdataDlg& dlg)
    {
        CWnd* button = dlg.GetDlgItem(IDC_UPDATA_BUTTON);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UPDATA_BUTTON, BN_CLICKED), HandleToLParam(button->GetSafeHwnd()));
    }

    CCommonData* m_context = nullptr;
    CExitWindow m_main;
    CTestSession m_session;
    CScriptRunner m_runner;
    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_uiScope{m_ui};
};

} // namespace

TEST_F(ProbeSoftUpdate, OpeningStartsTheDownloadWithRequest410)
{
    CSoftUpdataDlg dlg(m_session);
    Run(dlg, [&](CSoftUpdataDlg& d) {
        EXPECT_EQ(d.GetState(), 2);
        EXPECT_EQ(Item(d, IDC_UPDATA_BUTTON), LangText(L"Cancel"));
        EXPECT_EQ(d.GetProgress(), 0);
        EXPECT_NE(Item(d, IDC_UPDATA_LOG).Find(LangText(L"Start update process")), -1);
        EXPECT_EQ(m_context->GetWindow(SLOT_SOFT_UPDATE), &d);
    });
    // Read after the dialog has ended with 77: that ending adds no stop request, so the start
    // stands alone.
    EXPECT_EQ(UpdateRequests(), std::vector<int>{1});
}

// Result and sub-code are read together. With result 0 the sub-code decides: 1 is success, 0 a
// cancel, and 2 changes nothing. With result 7 the sub-code 1 no longer means success, and the row
// expects the failure state 3.
TEST_F(ProbeSoftUpdate, EachResultSetsTheButtonTheStateAndTheLogLine)
{
    const struct
    {
        int result;
        int sub;
        LPCTSTR button; // null: unchanged
        int state;      // 0: unchanged
        LPCTSTR log;    // null: none
    } cases[] = {
        {0, 1, L"OK", 4, L"download success"},
        {0, 0, L"Promote", 1, L"User cancel"},
        {0, 2, nullptr, 0, nullptr},
        {static_cast<int>(0x81000018u), 0, L"OK", 5, L"No test can Promote"},
        {7, 1, L"Promote", 3, L"download fail"},
    };
    // A new dialog for each row, because each row counts from state 2 with the Cancel button,
    // which opening the dialog sets up.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "result " << c.result << " sub " << c.sub);
        CSoftUpdataDlg dlg(m_session);
        Run(dlg, [&](CSoftUpdataDlg& d) {
            const CString logBefore = Item(d, IDC_UPDATA_LOG);
            tagLogicMsg record = Result(c.result, c.sub);
            d.OnUpdateResult(record);
            // A 0 in the table stands for the state after opening, 2. For the row {0, 2} the test
            // therefore expects state 2, the Cancel text and an untouched log.
            EXPECT_EQ(d.GetState(), c.state ? c.state : 2);
            EXPECT_EQ(Item(d, IDC_UPDATA_BUTTON), c.button ? LangText(c.button) : LangText(L"Cancel"));
            if (c.log) {
                EXPECT_NE(Item(d, IDC_UPDATA_LOG).Find(LangText(c.log)), -1);
            } else {
                EXPECT_EQ(Item(d, IDC_UPDATA_LOG), logBefore);
            }
        });
    }
}

TEST_F(ProbeSoftUpdate, ProgressIsTheTruncatedPercentAndATotalOfZeroOnlyLogsTheName)
{
    CSoftUpdataDlg dlg(m_session);
    Run(dlg, [&](CSoftUpdataDlg& d) {
        // With a total of 0 there is no percentage to work out, so the bar stays at 0 although 5
        // are reported done; the name still reaches the log.
        tagLogicMsg named = Progress(5, 0, "Client.dll");
        d.OnUpdateFileList(named);
        EXPECT_EQ(d.GetProgress(), 0);
        EXPECT_NE(Item(d, IDC_UPDATA_LOG).Find(LangText(L"The success download test:") + L" " + L"Client.dll"), -1);

        tagLogicMsg halfway = Progress(37, 200, "");
        const CString logBefore = Item(d, IDC_UPDATA_LOG);
        d.OnUpdateFileList(halfway);
        // 37 of 200 is 18.5 percent, and the fraction is cut off, not rounded up.
        EXPECT_EQ(d.GetProgress(), 18);
        EXPECT_EQ(Item(d, IDC_UPDATA_LOG), logBefore);
    });
}

TEST_F(ProbeSoftUpdate, ClosingDuringTheDownloadAsksAndNoLeavesItRunningButUnseen)
{
    // The answer is queued first because the question opens inside the dialog's loop, while the
    // test is waiting in Run.
    m_ui.QueueMessageBoxAnswer(IDNO);
    CSoftUpdataDlg dlg(m_session);
    const INT_PTR result = Run(dlg, [&](CSoftUpdataDlg& d) { d.SendMessage(WM_CLOSE, 0, 0); });
    // IDOK and not 77: the dialog closed by itself although the answer was No.
    EXPECT_EQ(result, IDOK);
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LangText(L"Are you sure to stop download?"));
    EXPECT_EQ(boxes[0].caption, LangText(L"System Prompt"));
    // The low four bits of the type hold the set of buttons and the next four the icon, so each is
    // masked out before the comparison.
    EXPECT_EQ(boxes[0].type & 0x0Fu, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(boxes[0].type & 0xF0u, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(UpdateRequests(), std::vector<int>{1}); // no stop request
    EXPECT_FALSE(dlg.IsActive());
    // This record would bring an open dialog to state 4. After closing, the dialog is no longer
    // active and must ignore it, so the state stays 2.
    tagLogicMsg late = Result(0, 1);
    dlg.OnUpdateResult(late);
    EXPECT_EQ(dlg.GetState(), 2);
}

TEST_F(ProbeSoftUpdate, TheButtonDuringTheDownloadAsksAndYesSendsTheStop)
{
    m_ui.QueueMessageBoxAnswer(IDYES);
    CSoftUpdataDlg dlg(m_session);
    Run(dlg, [&](CSoftUpdataDlg& d) {
        Press(d);
        // Yes only posts the stop. The dialog leaves state 2 when the module's own result arrives,
        // as in the table row {0, 0}, which leads to state 1.
        EXPECT_EQ(d.GetState(), 2); // changes only with the answer
    });
    EXPECT_EQ(UpdateRequests(), (std::vector<int>{1, 0}));
}

// In state 3 the same button starts a download instead of asking to stop one: no question appears,
// and the second 1 in the list is the new start.
TEST_F(ProbeSoftUpdate, AfterAFailureTheButtonStartsAgain)
{
    CSoftUpdataDlg dlg(m_session);
    Run(dlg, [&](CSoftUpdataDlg& d) {
        tagLogicMsg failed = Result(9, 0);
        d.OnUpdateResult(failed);
        ASSERT_EQ(d.GetState(), 3);
        Press(d);
        EXPECT_EQ(d.GetState(), 2);
        EXPECT_EQ(Item(d, IDC_UPDATA_BUTTON), LangText(L"Cancel"));
    });
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
    EXPECT_EQ(UpdateRequests(), (std::vector<int>{1, 1}));
}

TEST_F(ProbeSoftUpdate, AfterADownloadTheButtonEndsTheProgramForTheRestart)
{
    CSoftUpdataDlg dlg(m_session);
    const INT_PTR result = Run(dlg, [&](CSoftUpdataDlg& d) {
        tagLogicMsg done = Result(0, 1);
        d.OnUpdateResult(done);
        Press(d);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_session.restart, 1);
    // The exit message may still be waiting in the queue when DoModal returns, so the queue is
    // emptied before counting.
    kavo::test::PumpEvents();
    EXPECT_EQ(m_main.exits, 1);
}

TEST_F(ProbeSoftUpdate, WithNothingToUpdateTheButtonOnlyCloses)
{
    CSoftUpdataDlg dlg(m_session);
    const INT_PTR result = Run(dlg, [&](CSoftUpdataDlg& d) {
        tagLogicMsg nothing = Result(static_cast<int>(0x81000018u), 0);
        d.OnUpdateResult(nothing);
        Press(d);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_session.restart, 0);
    // Pumping matters here too: without it a count of 0 could just mean that a posted exit had not
    // arrived yet.
    kavo::test::PumpEvents();
    EXPECT_EQ(m_main.exits, 0);
}
