// The update dialog on a small platform: the events of the device service
// move it between its states, the bar follows the progress and the log
// names the files; with no device service it offers a new try at once.

#include "shell/tests/LoginFixture.h"
#include "shell/tests/TestSession.h"

#include "shell/SoftUpdataDlg.h"

#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/win/RichEditCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

tagLogicMsg Result(int result, int subCode)
{
    tagLogicMsg record = MakeLogicMsg(DORVAN_CLIENT_UPDATE);
    record.arg1 = result;
    record.arg2 = subCode;
    return record;
}

tagLogicMsg Step(int done, int total, const char* file)
{
    tagLogicMsg record = MakeLogicMsg(DORVAN_CLIENT_UPDATE_FILES);
    record.arg1 = done;
    record.arg2 = total;
    record.SetText(tagLogicMsg::kDeviceIdOffset, 256, file);
    return record;
}

struct tagSequence
{
    const char* name;
    std::vector<tagLogicMsg> events;
    int state;
    int progress;
    const wchar_t* button;
    const wchar_t* lastLog;
};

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
        if (m_dlg.GetSafeHwnd())
            m_dlg.DestroyWindow();
        LoginFixture::TearDown();
    }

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

TEST_F(SoftUpdataFlowTest, StartAsksTheServiceOnce)
{
    ASSERT_TRUE(m_dlg.Create(CSoftUpdataDlg::IDD, nullptr));
    std::vector<tagLogicMsg> starts;
    for (const tagLogicMsg& request : DorvanPostedRequests(m_context->m_dorvan))
        if (request.code == DORVAN_CLIENT_UPDATE)
            starts.push_back(request);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].arg1, 1);
}

TEST_F(SoftUpdataFlowTest, EventsAfterCloseAreIgnored)
{
    ASSERT_TRUE(m_dlg.Create(CSoftUpdataDlg::IDD, nullptr));
    tagLogicMsg done = Result(0, 1);
    m_dlg.OnUpdateResult(done);
    m_dlg.SendMessage(WM_CLOSE);
    tagLogicMsg again = Result(5, 0);
    m_dlg.OnUpdateResult(again);
    EXPECT_EQ(m_dlg.GetState(), UPDATA_DOWNLOADED);
}

TEST_F(SoftUpdataFlowTest, NoDeviceServiceOffersANewTry)
{
    IDorvan* dorvan = m_context->m_dorvan;
    m_context->m_dorvan = nullptr;
    const bool created = m_dlg.Create(CSoftUpdataDlg::IDD, nullptr);
    m_context->m_dorvan = dorvan;
    ASSERT_TRUE(created);
    EXPECT_EQ(m_dlg.GetState(), UPDATA_FAILED);
    CString button;
    m_dlg.GetDlgItemText(IDC_UPDATA_BUTTON, button);
    EXPECT_EQ(button, L"Promote");
}
