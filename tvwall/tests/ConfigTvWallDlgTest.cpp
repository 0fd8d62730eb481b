#include "tvwall/ConfigTvWallDlg.h"

#include "platform/testing/WinTest.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UiHook.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

class ConfigTvWallDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder().Directory().Build();
        m_context->m_programFolder = ProgramFolder();
        ASSERT_TRUE(m_store.LoadVmsSchemes(ListPath()));
        CTourPlanEditor editor(m_store, ProgramFolder(), ListPath());
        ASSERT_EQ(editor.AddVms("10.0.0.1", 9100), VmsAddStatus::Added);
        ASSERT_EQ(editor.AddVms("10.0.0.2", 9100), VmsAddStatus::Added);
        auto handleOf = [](const char* ip, int) { return std::strcmp(ip, "10.0.0.1") == 0 ? 7 : 0; };
        m_dialog = std::make_unique<CConfigTvWallDlg>(m_store, ProgramFolder(), ListPath(), handleOf);
        ASSERT_TRUE(m_dialog->Create(CConfigTvWallDlg::IDD, nullptr));
        m_dialog->RefreshVmsList();
    }
    CString ProgramFolder() const { return CString((m_folder.Path().string() + "/").c_str()); }
    CString ListPath() const { return CString((m_folder.Path() / "server_admin.kVms").string().c_str()); }
    CString State() const
    {
        CString text;
        m_dialog->GetDlgItemText(IDC_TVC_VMS_STATE, text);
        return text;
    }
    CComboBox* Combo(int id) const { return static_cast<CComboBox*>(m_dialog->GetDlgItem(id)); }
    std::vector<CString> Messages() const
    {
        std::vector<CString> texts;
        for (const kavo::CMessageBoxRequest& box : m_answers.MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    CTestFolder m_folder{"kavo_tourconfig"};
    CTestContext m_context;
    CVmsSchemeStore m_store;
    std::unique_ptr<CConfigTvWallDlg> m_dialog;
    kavo::CRecordingResponder m_answers;
    kavo::CScopedUiResponder m_scope{m_answers};
};

TEST_F(ConfigTvWallDlgTest, EachVmsShowsWhetherTheLiveViewIsLoggedInToIt)
{
    ASSERT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 2);
    EXPECT_EQ(Combo(IDC_TVC_VMS)->GetCurSel(), 0);
    EXPECT_EQ(State(), CString(L"vms is online"));
    EXPECT_EQ(Combo(IDC_TVC_SCREEN)->GetCount(), 1);
    Combo(IDC_TVC_VMS)->SetCurSel(1);
    m_dialog->OnVmsSelChange();
    EXPECT_EQ(State(), CString(L"vms is offline"));
}

TEST_F(ConfigTvWallDlgTest, APortOutsideTheRangeIsRefusedWithAMessage)
{
    auto* address = static_cast<CIPAddressCtrl*>(m_dialog->GetDlgItem(IDC_TVC_IP));
    address->SetAddress(10, 0, 0, 3);
    m_dialog->SetDlgItemText(IDC_TVC_PORT, L"70000");
    m_dialog->OnAddVms();
    EXPECT_EQ(Messages(), std::vector<CString>{CString(L"Port is invalid!")});
    EXPECT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 2);

    m_dialog->SetDlgItemText(IDC_TVC_PORT, L"30000");
    m_dialog->OnAddVms();
    EXPECT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 3);
    m_dialog->OnAddVms();
    EXPECT_EQ(Messages().back(), CString(L"This vms exists!"));
}

TEST_F(ConfigTvWallDlgTest, PlansAreNumberedAndAChannelNeedsATreeItem)
{
    m_dialog->OnAddPlan();
    m_dialog->OnAddPlan();
    ASSERT_EQ(Combo(IDC_TVC_PLAN)->GetCount(), 2);
    EXPECT_EQ(Combo(IDC_TVC_PLAN)->GetItemData(1), 2u);
    EXPECT_TRUE(std::filesystem::exists(m_dialog->Editor().PlanFile("10.0.0.1")));
    m_dialog->AddTreeItem(nullptr, true);
    EXPECT_EQ(Messages(), std::vector<CString>{CString(L"Please select one device to the list!")});
    m_dialog->OnRemoveRows();
    EXPECT_EQ(Messages().back(), CString(L"please select one channel to remove!"));

    m_dialog->OnDeletePlan();
    EXPECT_EQ(Combo(IDC_TVC_PLAN)->GetCount(), 1);
}

// Plans of one VMS as the plan list shows them.
std::vector<DWORD_PTR> PlanIds(CComboBox* plans)
{
    std::vector<DWORD_PTR> ids;
    for (int item = 0; item < plans->GetCount(); ++item)
        ids.push_back(plans->GetItemData(item));
    return ids;
}

TEST_F(ConfigTvWallDlgTest, UnsavedPlansOfTwoVmsSurviveAddingAndDeletingAThird)
{
    m_dialog->OnAddPlan();
    Combo(IDC_TVC_VMS)->SetCurSel(1);
    m_dialog->OnVmsSelChange();
    m_dialog->OnAddPlan();
    m_dialog->OnAddPlan();

    static_cast<CIPAddressCtrl*>(m_dialog->GetDlgItem(IDC_TVC_IP))->SetAddress(10, 0, 0, 3);
    m_dialog->SetDlgItemText(IDC_TVC_PORT, L"9100");
    m_dialog->OnAddVms();
    ASSERT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 3);
    EXPECT_EQ(Combo(IDC_TVC_VMS)->GetCurSel(), 2) << "the new VMS is chosen";
    EXPECT_EQ(Combo(IDC_TVC_PLAN)->GetCount(), 0);
    m_dialog->OnDeleteVms();
    ASSERT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 2);

    EXPECT_EQ(Combo(IDC_TVC_VMS)->GetCurSel(), 0);
    EXPECT_EQ(PlanIds(Combo(IDC_TVC_PLAN)), (std::vector<DWORD_PTR>{1}));
    Combo(IDC_TVC_VMS)->SetCurSel(1);
    m_dialog->OnVmsSelChange();
    EXPECT_EQ(PlanIds(Combo(IDC_TVC_PLAN)), (std::vector<DWORD_PTR>{1, 2}));
    EXPECT_TRUE(m_dialog->Editor().HasUnsavedPlans("10.0.0.1"));
    EXPECT_TRUE(m_dialog->Editor().HasUnsavedPlans("10.0.0.2"));
}

TEST_F(ConfigTvWallDlgTest, ASecondEntryOnAnAddressIsRefusedAndTheFirstKeepsItsTours)
{
    const HWND window = m_dialog->GetSafeHwnd();
    kavo::test::Click(kavo::test::FindChildById(window, IDC_TVC_PLAN_ADD));
    kavo::test::Click(kavo::test::FindChildById(window, IDC_TVC_SAVE));
    const std::string tours = m_dialog->Editor().PlanFile("10.0.0.1");
    ASSERT_TRUE(std::filesystem::exists(tours));

    static_cast<CIPAddressCtrl*>(m_dialog->GetDlgItem(IDC_TVC_IP))->SetAddress(10, 0, 0, 1);
    m_dialog->SetDlgItemText(IDC_TVC_PORT, L"9200");
    kavo::test::Click(kavo::test::FindChildById(window, IDC_TVC_VMS_ADD));
    EXPECT_EQ(Messages(), std::vector<CString>{CString(L"This vms exists!")});
    EXPECT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 2);
    EXPECT_EQ(m_store.m_VmsList.size(), 2u);

    m_dialog->SetDlgItemText(IDC_TVC_PORT, L"9100");
    static_cast<CIPAddressCtrl*>(m_dialog->GetDlgItem(IDC_TVC_IP))->SetAddress(10, 0, 0, 3);
    kavo::test::Click(kavo::test::FindChildById(window, IDC_TVC_VMS_ADD));
    ASSERT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 3);
    kavo::test::Click(kavo::test::FindChildById(window, IDC_TVC_VMS_DELETE));
    EXPECT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 2);
    EXPECT_TRUE(std::filesystem::exists(tours));
    EXPECT_EQ(PlanIds(Combo(IDC_TVC_PLAN)), (std::vector<DWORD_PTR>{1})) << "the first VMS keeps its plan";
}

// A list written before such entries were refused: deleting one of two
// entries on an address leaves the tours to the other.
TEST_F(ConfigTvWallDlgTest, DeletingOneOfTwoEntriesOnAnAddressKeepsTheirTours)
{
    const HWND window = m_dialog->GetSafeHwnd();
    CTourPlanEditor& editor = m_dialog->Editor();
    const int plan = editor.AddPlan("10.0.0.1", 1);
    auto link = std::make_unique<tagVmsLinkChannel>();
    link->taskId = plan;
    link->screenId = 1;
    link->windowCount = 1;
    link->deviceId = 3;
    link->channel = 1;
    link->dwellTime = 20;
    editor.AddEntry("10.0.0.1", std::move(link));
    ASSERT_TRUE(editor.Save(*editor.FindVms("10.0.0.1", 9100), 1, plan, "00:00:00", "23:59:59"));
    auto twin = std::make_unique<tagVmsEntry>();
    std::snprintf(twin->ip, sizeof twin->ip, "10.0.0.1");
    twin->port = 9200;
    twin->screenCount = 1;
    m_store.AddVmsScheme(ListPath(), twin);
    m_dialog->RefreshVmsList();
    ASSERT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 3);
    Combo(IDC_TVC_VMS)->SetCurSel(2);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVC_VMS, CBN_SELCHANGE), LPARAM(Combo(IDC_TVC_VMS)->GetSafeHwnd()));
    kavo::test::Click(kavo::test::FindChildById(window, IDC_TVC_VMS_DELETE));
    EXPECT_TRUE(std::filesystem::exists(m_dialog->Editor().PlanFile("10.0.0.1")));
    EXPECT_EQ(PlanIds(Combo(IDC_TVC_PLAN)), (std::vector<DWORD_PTR>{1}));
}

TEST_F(ConfigTvWallDlgTest, ClosingAsksOnlyWhileAPlanIsUnsaved)
{
    m_dialog->ShowWindow(SW_SHOW);
    m_dialog->SendMessage(WM_CLOSE);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(m_dialog->IsWindowVisible());

    m_dialog->ShowWindow(SW_SHOW);
    m_dialog->OnAddPlan();
    m_answers.QueueMessageBoxAnswer(IDNO);
    m_dialog->SendMessage(WM_CLOSE);
    EXPECT_EQ(Messages(), std::vector<CString>{CString(L"Are you sure to exit the window?")});
    EXPECT_TRUE(m_dialog->IsWindowVisible()) << "the operator kept the window";

    CTourPlanEditor& editor = m_dialog->Editor();
    tagVmsEntry* first = editor.FindVms("10.0.0.1", 9100);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(editor.Save(*first, 1, 1, "00:00:00", "23:59:59"));
    m_dialog->SendMessage(WM_CLOSE);
    EXPECT_EQ(Messages().size(), 1u) << "nothing left unsaved: no question";
    EXPECT_FALSE(m_dialog->IsWindowVisible());
}

// The VMS list drops down as wide as its longest address, a scroll bar and a
// "0" (the box is narrowed so that the list's own floor does not hide it).
TEST_F(ConfigTvWallDlgTest, TheVmsListDropsDownAsWideAsItsLongestAddress)
{
    CComboBox* box = Combo(IDC_TVC_VMS);
    CRect place;
    box->GetWindowRect(&place);
    m_dialog->ScreenToClient(&place);
    box->MoveWindow(place.left, place.top, 4, place.Height());
    CClientDC dc(box);
    CFont* old = dc.SelectObject(box->GetFont());
    const int expected = dc.GetTextExtent(CString(L"10.0.0.1")).cx + GetSystemMetrics(SM_CXVSCROLL) +
                         dc.GetTextExtent(CString(L"0")).cx;
    dc.SelectObject(old);
    box->ShowDropDown(TRUE);
    EXPECT_EQ(box->GetDroppedWidth(), expected);
    box->ShowDropDown(FALSE);
}

} // namespace
