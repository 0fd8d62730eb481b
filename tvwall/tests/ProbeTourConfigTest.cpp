/*
 * Drives the tour configuration dialog with the window messages its controls would send, and
 * checks what those controls show afterwards. Tests that need data first put it in a temporary
 * folder with AddVms and WritePlan and then call Open, which creates the dialog and refreshes its
 * list from the store. Message boxes do not wait for a user: a recording responder keeps their
 * texts, and the tests look at the latest one.
 */
#include "tvwall/ConfigTvWallDlg.h"

#include "platform/win/CommCtrl.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/IPAddressCtrl.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/TabCtrl.h"
#include "platform/win/UiHook.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"
#include "toolkit/xSkinButton.h"
#include "tvwall/VmsSchemeStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* kPlanHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<MonitorScheme>"
                        "<VMS ip=\"10.0.0.1\" port=\"9100\" screenNum=\"2\" interval=\"5\"><Tasks count=\"1\">";

// The window number goes only into the attribute: PlanTask(3, "08:30:15", "17:45:30", 4, 1)
// announces four windows but still holds a single Window element with one channel.
std::string PlanTask(int id, const char* start, const char* end, int windows, int screen)
{
    return "<Task id=\"" + std::to_string(id) + "\" startTime=\"" + start + "\" endTime=\"" + end +
           "\" windowNum=\"" + std::to_string(windows) + "\" screenId=\"" + std::to_string(screen) +
           "\"><Window id=\"1\"><linkChannel devId=\"424242\" ip=\"1.2.3.4\" port=\"1\" user=\"u\" password=\"p\" "
           "manul=\"MK\" channel=\"1\" elapseTime=\"20\"/></Window></Task>";
}

class ProbeTourConfig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder().Directory().Build();
        m_context->m_programFolder = ProgramFolder();
        ASSERT_TRUE(m_store.LoadVmsSchemes(ListPath()));
    }
    // The dialog is ended here, while the responder and its scope still stand. Left to member
    // destruction it would outlive both, because they are declared after it.
    void TearDown() override
    {
        m_dialog.reset();
        m_context.reset();
    }

    void AddVms(const char* ip, int port, int screens)
    {
        auto entry = std::make_unique<tagVmsEntry>();
        std::strcpy(entry->ip, ip);
        entry->port = port;
        entry->screenCount = screens;
        m_store.AddVmsScheme(ListPath(), entry);
    }
    void WritePlan(const char* ip, const std::string& tasks)
    {
        const CStringA path(CVmsSchemeStore::VmsPlanPath(ProgramFolder(), ip));
        // The path comes from the store itself, so the text lands where the store expects a plan.
        // Binary mode keeps the line ends as written, and the temporary stream closes at the end
        // of the statement, so the file is complete before Open runs.
        std::ofstream(path.GetString(), std::ios::binary) << kPlanHead << tasks << "</Tasks></VMS></MonitorScheme>";
    }
    void Open()
    {
        auto handleOf = [](const char* ip, int) { return std::strcmp(ip, "10.0.0.1") == 0 ? 7 : 0; };
        m_dialog = std::make_unique<CConfigTvWallDlg>(m_store, ProgramFolder(), ListPath(), handleOf);
        ASSERT_TRUE(m_dialog->Create(CConfigTvWallDlg::IDD, nullptr));
        m_dialog->RefreshVmsList();
    }
    CString ProgramFolder() const { return CString((m_folder.Path().string() + "/").c_str()); }
    CString ListPath() const { return CString((m_folder.Path() / "server_admin.kVms").string().c_str()); }
    CComboBox* Combo(int id) const { return static_cast<CComboBox*>(m_dialog->GetDlgItem(id)); }
    // SendMessage returns after the handler has run, so a test can check the controls on the next
    // line. A missing control is sent as a null handle instead of stopping the test.
    void Command(int id, int code = BN_CLICKED)
    {
        CWnd* control = m_dialog->GetDlgItem(id);
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), LPARAM(control ? control->GetSafeHwnd() : HWND()));
    }
    void Notify(int id, UINT code)
    {
        // Only the plain header is sent, not the larger structure that normally comes with
        // DTN_DATETIMECHANGE. This suits a handler that reads the time from the picker itself.
        NMHDR header{};
        header.hwndFrom = m_dialog->GetDlgItem(id)->GetSafeHwnd();
        header.idFrom = static_cast<UINT_PTR>(id);
        header.code = code;
        m_dialog->SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header));
    }
    std::string PickerTime(int id)
    {
        SYSTEMTIME time{};
        static_cast<CDateTimeCtrl*>(m_dialog->GetDlgItem(id))->GetTime(&time);
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.wHour, time.wMinute, time.wSecond);
        return text;
    }
    void SetPicker(int id, int hour, int minute, int second)
    {
        SYSTEMTIME time{};
        // The current value is read first to keep a valid date. A zeroed SYSTEMTIME has month 0
        // and day 0, which is no date a picker can take.
        static_cast<CDateTimeCtrl*>(m_dialog->GetDlgItem(id))->GetTime(&time);
        time.wHour = static_cast<WORD>(hour);
        time.wMinute = static_cast<WORD>(minute);
        time.wSecond = static_cast<WORD>(second);
        static_cast<CDateTimeCtrl*>(m_dialog->GetDlgItem(id))->SetTime(&time);
    }
    std::vector<CString> ComboTexts(int id)
    {
        std::vector<CString> texts;
        for (int i = 0; i < Combo(id)->GetCount(); ++i) {
            CString text;
            Combo(id)->GetLBText(i, text);
            texts.push_back(text);
        }
        return texts;
    }
    std::vector<CString> Messages() const
    {
        std::vector<CString> texts;
        for (const kavo::CMessageBoxRequest& box : m_answers.MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }
    CRect Place(int id)
    {
        CRect place;
        m_dialog->GetDlgItem(id)->GetWindowRect(&place);
        m_dialog->ScreenToClient(&place);
        return place;
    }

    CTestFolder m_folder{"probe_tourconfig"};
    CTestContext m_context;
    CVmsSchemeStore m_store;
    std::unique_ptr<CConfigTvWallDlg> m_dialog;
    kavo::CRecordingResponder m_answers;
    // Declared after m_answers, which it refers to, so that it is destroyed first.
    kavo::CScopedUiResponder m_scope{m_answers};
};

TEST_F(ProbeTourConfig, EmptyVmsListLeavesNothingSelected)
{
    Open();
    EXPECT_EQ(Combo(1191)->GetCount(), 0);
    EXPECT_EQ(Combo(1341)->GetCount(), 0);
    EXPECT_EQ(Combo(1336)->GetCount(), 0);
    EXPECT_EQ(m_dialog->ReadyState(), -1);
    // One tab remains even when there is no VMS and so no layout to show.
    EXPECT_EQ(m_dialog->WindowTabs().GetItemCount(), 1);
    EXPECT_EQ(PickerTime(1084), "00:00:00");
    EXPECT_EQ(PickerTime(1088), "23:59:59");
    Command(1046);
    ASSERT_FALSE(Messages().empty());
    EXPECT_TRUE(Messages().back() == CString(L"Not Select any TvWall!"));
}

TEST_F(ProbeTourConfig, SplitOfTwentyFiveGivesTwentyFiveTabsAndOneCheckedButton)
{
    AddVms("10.0.0.1", 9100, 2);
    Open();
    Command(4748);
    EXPECT_EQ(m_dialog->WindowCount(), 25);
    EXPECT_EQ(m_dialog->WindowTabs().GetItemCount(), 25);
    EXPECT_EQ(m_dialog->WindowTabs().GetCurSel(), 0);
    // Command 4748 belongs to the split button at index 4, so exactly that one of the six is
    // checked while all of them stay enabled.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(m_dialog->SplitButton(k).m_bChecked != FALSE, k == 4) << k;
        EXPECT_TRUE(m_dialog->SplitButton(k).IsWindowEnabled()) << k;
    }
    // A split of -1 means no layout: the 25 tabs shrink to one and the buttons are disabled.
    m_dialog->SetSplit(-1);
    EXPECT_EQ(m_dialog->WindowTabs().GetItemCount(), 1);
    for (int k = 0; k < 6; ++k)
        EXPECT_FALSE(m_dialog->SplitButton(k).IsWindowEnabled()) << k;
}

TEST_F(ProbeTourConfig, PlanTimesWithSecondsOnRefreshAndWithoutOnChoosing)
{
    AddVms("10.0.0.1", 9100, 2);
    WritePlan("10.0.0.1", PlanTask(3, "08:30:15", "17:45:30", 4, 1));
    Open();
    EXPECT_EQ(ComboTexts(1336), std::vector<CString>{CString(L"3")});
    EXPECT_EQ(ComboTexts(1341), (std::vector<CString>{CString(L"1"), CString(L"2")}));
    EXPECT_EQ(PickerTime(1084), "08:30:15");
    EXPECT_EQ(PickerTime(1088), "17:45:30");
    EXPECT_EQ(m_dialog->WindowTabs().GetItemCount(), 4);
    // SetCurSel sends no notification, so the change is reported by hand. Choosing a VMS then sets
    // the seconds to the edges of the minute: 08:30:15 becomes 08:30:00 and 17:45:30 becomes
    // 17:45:59.
    Combo(1191)->SetCurSel(0);
    Command(1191, CBN_SELCHANGE);
    EXPECT_EQ(PickerTime(1084), "08:30:00");
    EXPECT_EQ(PickerTime(1088), "17:45:59");
}

TEST_F(ProbeTourConfig, PlanOfScreenTwoShowsItsOwnTimesAndLayout)
{
    AddVms("10.0.0.1", 9100, 2);
    WritePlan("10.0.0.1", PlanTask(3, "08:00:00", "09:00:00", 4, 1) + PlanTask(5, "10:11:12", "20:21:22", 9, 2));
    Open();
    // Index 1 is screen 2. Plan 3 belongs to screen 1 and has to leave the plan list, so only plan
    // 5 with its nine windows remains.
    Combo(1341)->SetCurSel(1);
    Command(1341, CBN_SELCHANGE);
    EXPECT_EQ(ComboTexts(1336), std::vector<CString>{CString(L"5")});
    EXPECT_EQ(PickerTime(1084), "10:11:12");
    EXPECT_EQ(PickerTime(1088), "20:21:22");
    EXPECT_EQ(m_dialog->WindowTabs().GetItemCount(), 9);
}

TEST_F(ProbeTourConfig, NewPlanNumberFollowsTheLargest)
{
    AddVms("10.0.0.1", 9100, 1);
    WritePlan("10.0.0.1", PlanTask(7, "08:00:00", "09:00:00", 1, 1));
    Open();
    // The new number is the largest one plus one, here 7 + 1 = 8, and not the count of plans plus
    // one, which would give 2. The item data carries the same number as the text.
    Command(1245);
    EXPECT_EQ(ComboTexts(1336), (std::vector<CString>{CString(L"7"), CString(L"8")}));
    EXPECT_EQ(Combo(1336)->GetCurSel(), 1);
    EXPECT_EQ(Combo(1336)->GetItemData(1), 8u);
    EXPECT_EQ(PickerTime(1084), "00:00:00");
    EXPECT_EQ(PickerTime(1088), "23:59:59");
}

TEST_F(ProbeTourConfig, NewPlanFileIsTheThreeTextsWhenMissing)
{
    AddVms("10.0.0.2", 9100, 1);
    Open();
    Command(1245);
    const CStringA path(CVmsSchemeStore::VmsPlanPath(ProgramFolder(), "10.0.0.2"));
    std::ifstream in(path.GetString(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The bytes are compared exactly, without a line end after the last tag. The new plan is not
    // in the file at this point.
    EXPECT_EQ(bytes, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MonitorScheme>\r\n</MonitorScheme>");
}

TEST_F(ProbeTourConfig, StartMovedPastTheEndTakesTheEndTime)
{
    AddVms("10.0.0.1", 9100, 1);
    Open();
    SetPicker(1088, 18, 0, 0);
    // 19:30 lies after the end of 18:00, so the start is pulled back to 18:00. Below, an end of
    // 11:00:05 lies before the start of 12:00 and is raised to it: the picker that was changed
    // gives way, not the other one.
    SetPicker(1084, 19, 30, 0);
    Notify(1084, DTN_DATETIMECHANGE);
    EXPECT_EQ(PickerTime(1084), "18:00:00");
    SetPicker(1084, 12, 0, 0);
    SetPicker(1088, 11, 0, 5);
    Notify(1088, DTN_DATETIMECHANGE);
    EXPECT_EQ(PickerTime(1088), "12:00:00");
}

TEST_F(ProbeTourConfig, DeletingTheLastVmsShowsNoAddressAndPortZero)
{
    AddVms("10.0.0.1", 9100, 1);
    Open();
    Command(1228);
    EXPECT_EQ(Combo(1191)->GetCount(), 0);
    // The nines make sure that GetAddress really writes zeros. Bytes cannot be negative, so a sum
    // of 0 means that all four are 0.
    BYTE a = 9, b = 9, c = 9, d = 9;
    static_cast<CIPAddressCtrl*>(m_dialog->GetDlgItem(1325))->GetAddress(a, b, c, d);
    EXPECT_EQ(a + b + c + d, 0);
    CString port;
    m_dialog->GetDlgItemText(1327, port);
    EXPECT_TRUE(port == CString(L"0")) << CStringA(port).GetString();
    CString state;
    m_dialog->GetDlgItemText(1330, state);
    EXPECT_TRUE(state.IsEmpty());
    EXPECT_EQ(Combo(1341)->GetCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(CStringA(CVmsSchemeStore::VmsPlanPath(ProgramFolder(), "10.0.0.1")).GetString()));
}

TEST_F(ProbeTourConfig, RemovingWithoutSelectedRowsSaysSo)
{
    AddVms("10.0.0.1", 9100, 1);
    Open();
    Command(1047);
    ASSERT_FALSE(Messages().empty());
    EXPECT_TRUE(Messages().back() == CString(L"please select one channel to remove!"));
}

TEST_F(ProbeTourConfig, NoScreenLoadedTitleAndModelWithoutScreen)
{
    AddVms("10.0.0.1", 9100, 1);
    Open();
    CString title;
    m_dialog->GetDlgItemText(1209, title);
    EXPECT_TRUE(title == CString(L"TvChannelInfo")) << CStringA(title).GetString();
    // Called directly, without a combo notification. With no screen picked the call has to end in
    // the message.
    m_dialog->OnModelSelChange();
    ASSERT_FALSE(Messages().empty());
    EXPECT_TRUE(Messages().back() == CString(L"Not Select any TvWall!"));
}

} // namespace
