// The update dialog on a small platform: the events of the device service
// move it between its states, the bar follows the progress and the log
// names the files; with no device service it offers a new try at once.

#include "shell/tests/LoginFixture.h"
#include "shell/tests/TestSession.h"

#include "shell/SoftUpdataDlg.h"

#include "core/events/RoutingMessages.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/World.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/MessageBox.h"
#include "platform/win/RichEditCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The final answer to an update request, as the dialog's handler gets it: arg1 is the result and
// arg2 the sub code, which tells a finished download (1) from a stop (0) when the result is 0.
tagLogicMsg Result(int result, int subCode)
{
    tagLogicMsg record = MakeLogicMsg(DORVAN_CLIENT_UPDATE);
    record.arg1 = result;
    record.arg2 = subCode;
    return record;
}

// One progress event: arg1 of arg2 files are done, and the file's name is stored at the record's
// device id offset, in a field of 256.
tagLogicMsg Step(int done, int total, const char* file)
{
    tagLogicMsg record = MakeLogicMsg(DORVAN_CLIENT_UPDATE_FILES);
    record.arg1 = done;
    record.arg2 = total;
    record.SetText(tagLogicMsg::kDeviceIdOffset, 256, file);
    return record;
}

// The events are fed in order to a newly created dialog; the other fields are what it must show
// after the last one.
struct tagSequence
{
    const char* name;
    std::vector<tagLogicMsg> events;
    int state;
    int progress;
    const wchar_t* button;
    const wchar_t* lastLog;
};

// In ProgressWithoutTotalOnlyLogs, 37 of 200 is 18.5 percent, cut to 18; the next step has a total
// of 0, so the bar stays at 18 while its file is still logged. UserStop keeps the 25 reached by 1
// of 4. An unknown sub code leaves even the log at its first line.
const tagSequence kSequences[] = {
    {"NothingToUpdate", {Result(kUpdataNothingToUpdate, 0)}, UPDATA_NOTHING, 0, L"OK", L"No test can Promote"},
    {"ThreeFiles",
     {Step(1, 3, "a.dll"), Step(2, 3, "b.dll"), Step(3, 3, "c.exe"), Result(0, 1)},
     UPDATA_DOWNLOADED,
     100,
     L"OK",
     L"download success"},
    {"ProgressWithoutTotalOnlyLogs", {Step(37, 200, ""), Step(5, 0, "x.dat")}, UPDATA_DOWNLOADING, 18, L"Cancel",
     L"The success download test: x.dat"},
    {"Failure", {Result(5, 0)}, UPDATA_FAILED, 0, L"Promote", L"download fail"},
    {"UserStop", {Step(1, 4, "a.dll"), Result(0, 0)}, UPDATA_CANCELLED, 25, L"Promote", L"User cancel"},
    {"OtherSubCodeChangesNothing", {Result(0, 9)}, UPDATA_DOWNLOADING, 0, L"Cancel", L"Start update process"},
};

class SoftUpdataDlgTest : public LoginFixture, public ::testing::WithParamInterface<tagSequence>
{
protected:
    void TearDown() override
    {
        // m_dlg lives until the fixture object is destroyed, so its window is destroyed here,
        // while the base fixture's set-up still stands.
        if (m_dlg.GetSafeHwnd())
            m_dlg.DestroyWindow();
        LoginFixture::TearDown();
    }

    // Trailing breaks are trimmed first, or the last line would come out empty. Either break
    // character can end a line, so the later one counts; with neither, both searches give -1 and
    // the whole text is returned.
    CString LastLogLine()
    {
        CString text;
        m_dlg.GetDlgItemText(IDC_UPDATA_LOG, text);
        text.TrimRight();
        const int cut = std::max(text.ReverseFind(L'\n'), text.ReverseFind(L'\r'));
        return text.Mid(cut + 1);
    }

    CTestSession m_session;
    CSoftUpdataDlg m_dlg{m_session};
};

} // namespace

TEST_P(SoftUpdataDlgTest, EventSequenceGivesStateProgressAndTexts)
{
    ASSERT_TRUE(m_dlg.Create(CSoftUpdataDlg::IDD, nullptr));
    ASSERT_EQ(m_dlg.GetState(), UPDATA_DOWNLOADING);
    // Each event is a copy, so the shared table stays as it is whatever a handler does with its
    // record. The handlers are called directly, without the service's event path.
    for (tagLogicMsg event : GetParam().events) {
        if (event.code == DORVAN_CLIENT_UPDATE)
            m_dlg.OnUpdateResult(event);
        else
            m_dlg.OnUpdateFileList(event);
    }
    EXPECT_EQ(m_dlg.GetState(), GetParam().state);
    EXPECT_EQ(m_dlg.GetProgress(), GetParam().progress);
    CString button;
    m_dlg.GetDlgItemText(IDC_UPDATA_BUTTON, button);
    EXPECT_EQ(button, CString(GetParam().button));
    EXPECT_EQ(LastLogLine(), CString(GetParam().lastLog));
}

INSTANTIATE_TEST_SUITE_P(Events, SoftUpdataDlgTest, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

using SoftUpdataFlowTest = SoftUpdataDlgTest;

// The flow tests use the same fixture under another name and run once each without a parameter, so
// they must not call GetParam().
TEST_F(SoftUpdataFlowTest, StartAsksTheServiceOnce)
{
    ASSERT_TRUE(m_dlg.Create(CSoftUpdataDlg::IDD, nullptr));
    std::vector<tagLogicMsg> starts;
    // Other requests may have been posted too, so only the update ones are counted. An arg1 of 1
    // asks for the start.
    for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
        if (request.code == DORVAN_CLIENT_UPDATE)
            starts.push_back(request);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].arg1, 1);
}

TEST_F(SoftUpdataFlowTest, EventsAfterCloseAreIgnored)
{
    ASSERT_TRUE(m_dlg.Create(CSoftUpdataDlg::IDD, nullptr));
    tagLogicMsg done = Result(0, 1);
    // The download is finished before the close, so the state to keep is UPDATA_DOWNLOADED; the
    // late failure below would otherwise turn it into UPDATA_FAILED.
    m_dlg.OnUpdateResult(done);
    m_dlg.SendMessage(WM_CLOSE);
    tagLogicMsg again = Result(5, 0);
    m_dlg.OnUpdateResult(again);
    EXPECT_EQ(m_dlg.GetState(), UPDATA_DOWNLOADED);
}

TEST_F(SoftUpdataFlowTest, NoDeviceServiceOffersANewTry)
{
    IDorvan* dorvan = m_context->m_dorvan;
    // The service is taken away only while the dialog is created, and put back before the ASSERT,
    // which could leave the test early and let the tear-down run without it.
    m_context->m_dorvan = nullptr;
    const bool created = m_dlg.Create(CSoftUpdataDlg::IDD, nullptr);
    m_context->m_dorvan = dorvan;
    ASSERT_TRUE(created);
    EXPECT_EQ(m_dlg.GetState(), UPDATA_FAILED);
    CString button;
    m_dlg.GetDlgItemText(IDC_UPDATA_BUTTON, button);
    EXPECT_EQ(button, L"Promote");
}

// The dialog's roads with the device service answering through the event
// path: a download of the platform's files ends in "download success" and the
// button ends the program for its restart; a failure offers a new try, which
// asks again; a stop asked during the download is confirmed and the service's
// answer shows it; a close during the download asks to stop, and a "No" lets
// the download run while the closed dialog shows none of its events.
namespace {

class SoftUpdataRoadTest : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        ASSERT_TRUE(m_main.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        // The session leads the dialog to this window, so the exit message it posts lands in the
        // counter.
        m_session.main = &m_main;
    }
    void TearDown() override
    {
        if (m_dlg.GetSafeHwnd())
            m_dlg.DestroyWindow();
        m_main.DestroyWindow();
        // The update files and the failure switch are set outside the dialog, so both are reset
        // before the base tear-down, while m_context can still be used.
        DorvanWorld()->SetUpdateFiles(0);
        DorvanSetUpdateFails(StandIn(*m_context), false);
        LoginFixture::TearDown();
    }
    // The arg1 of each update request in the order posted: 1 asks for the start, 0 for the stop,
    // so {1, 0} is a download started and then stopped.
    std::vector<int> UpdateRequests() const
    {
        std::vector<int> starts;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            if (request.code == DORVAN_CLIENT_UPDATE)
                starts.push_back(request.arg1);
        return starts;
    }
    CString ButtonText()
    {
        CString text;
        m_dlg.GetDlgItemText(IDC_UPDATA_BUTTON, text);
        return text;
    }
    void PressButton() { kavo::test::Click(m_dlg.GetDlgItem(IDC_UPDATA_BUTTON)->GetSafeHwnd()); }

    // The main window: counts the exit messages posted to it.
    class CExitCounter : public CWnd
    {
    public:
        int exits = 0;

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // The message is counted and still passed on, so the window otherwise behaves like a
            // plain CWnd.
            if (message == WM_KAVO_EXIT_PROGRAM)
                ++exits;
            return CWnd::WindowProc(message, wParam, lParam);
        }
    };

    // The order matters: the session points to m_main and the dialog is built on the session.
    // Members are destroyed in reverse, so neither loses what it refers to.
    CExitCounter m_main;
    CTestSession m_session;
    CSoftUpdataDlg m_dlg{m_session};
};

} // namespace

TEST_F(SoftUpdataRoadTest, DownloadedFilesEndTheProgramForItsRestart)
{
    DorvanWorld()->SetUpdateFiles(2);
    ASSERT_TRUE(m_dlg.Create(CSoftUpdataDlg::IDD, nullptr));
    Answer();
    EXPECT_EQ(m_dlg.GetState(), UPDATA_DOWNLOADED);
    EXPECT_EQ(m_dlg.GetProgress(), 100);
    EXPECT_EQ(ButtonText(), L"OK");
    PressButton();
    // The exit message is posted, not sent, so it reaches the counter only when the queue is
    // pumped.
    kavo::test::PumpEvents();
    EXPECT_EQ(m_session.restart, 1);
    EXPECT_EQ(m_main.exits, 1);
    EXPECT_EQ(UpdateRequests(), (std::vector<int>{1}));
}

TEST_F(SoftUpdataRoadTest, AFailureOffersANewTryThatAsksAgain)
{
    // Set before Create, because creating the dialog already posts the first request.
    DorvanSetUpdateFails(StandIn(*m_context), true);
    ASSERT_TRUE(m_dlg.Create(CSoftUpdataDlg::IDD, nullptr));
    Answer();
    EXPECT_EQ(m_dlg.GetState(), UPDATA_FAILED);
    EXPECT_EQ(ButtonText(), L"Promote");
    DorvanSetUpdateFails(StandIn(*m_context), false);
    // The second try meets a service that works but has no update files, so it ends in
    // UPDATA_NOTHING; the button reads "Cancel" until the answer arrives.
    PressButton();
    EXPECT_EQ(ButtonText(), L"Cancel");
    Answer();
    EXPECT_EQ(m_dlg.GetState(), UPDATA_NOTHING);
    EXPECT_EQ(UpdateRequests(), (std::vector<int>{1, 1}));
    EXPECT_TRUE(m_ui.MessageBoxes().empty()) << "no question outside a download";
}

TEST_F(SoftUpdataRoadTest, AStopDuringTheDownloadIsConfirmedAndAnswered)
{
    DorvanWorld()->SetUpdateFiles(3);
    ASSERT_TRUE(m_dlg.Create(CSoftUpdataDlg::IDD, nullptr));
    // The answer is queued before the press, because the question is asked while the click is
    // handled.
    m_ui.QueueMessageBoxAnswer(IDYES);
    PressButton();
    ASSERT_EQ(m_ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_ui.MessageBoxes()[0].text, L"Are you sure to stop download?");
    EXPECT_EQ(m_ui.MessageBoxes()[0].type, UINT{MB_YESNO | MB_ICONQUESTION});
    EXPECT_EQ(UpdateRequests(), (std::vector<int>{1, 0}));
    DorvanClearPostedRequests(StandIn(*m_context));
    Answer();
    EXPECT_EQ(m_dlg.GetState(), UPDATA_CANCELLED) << "the stop's answer comes last";
    EXPECT_EQ(ButtonText(), L"Promote");
}

TEST_F(SoftUpdataRoadTest, CloseDuringTheDownloadAsksAndNoLetsItRunUnseen)
{
    DorvanWorld()->SetUpdateFiles(1);
    ASSERT_TRUE(m_dlg.Create(CSoftUpdataDlg::IDD, nullptr));
    m_ui.QueueMessageBoxAnswer(IDNO);
    m_dlg.SendMessage(WM_CLOSE);
    ASSERT_EQ(m_ui.MessageBoxes().size(), 1u);
    // "No" sends no stop: the start is still the only request.
    EXPECT_EQ(UpdateRequests(), (std::vector<int>{1}));
    Answer();
    // The file's progress and the final result arrive after the close, and neither moves the state
    // or the bar.
    EXPECT_EQ(m_dlg.GetState(), UPDATA_DOWNLOADING);
    EXPECT_EQ(m_dlg.GetProgress(), 0);
}
