// The settings panel's page roads: where a configuration page opens (docked,
// maximised, the bar in full screen), the page commands without buttons, the
// panel's pre-translation of messages, and what a successful import writes
// before the change-user restart.

#include "shell/tests/LoginFixture.h"

#include "core/context/CommonData.h"
#include "liveview/BottomToolDlg.h"
#include "liveview/ManageDlg.h"
#include "liveview/RightToolDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Profile.h"
#include "shell/AppParts.h"
#include "shell/ConfigDlg.h"
#include "shell/KavoVideoMonitorApp.h"
#include "shell/LoginDlg.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace kavo::test;

namespace {

// Stands for the main frame, which opens the update and about dialogs on the
// bar's forwarded commands.
class CCommandFrame : public CWnd
{
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

// Where a configuration page opens, through the settings panel's page
// button: on the live-view panel's window docked; on the kept monitor
// rectangle while the panel is maximised or the bottom bar is in full screen.
class ConfigPanelPages : public LoginFixture
{
protected:
    tagContextParts ContextParts() override
    {
        tagContextParts parts;
        parts.createDirectory = &CreateOrganizationDirectory;
        parts.createRouter = &RoutingThatReloadsTheDirectory;
        parts.peerWindows = MakePeerWindows();
        return parts;
    }
    void SetUp() override
    {
        LoginFixture::SetUp();
        theApp.m_nMaxScreen = L"100";
        InitCommonControls();
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP | WS_VISIBLE, CRect(30, 20, 1310, 820),
                                    nullptr, 0));
        ASSERT_TRUE(m_panel.CreatePanel(&m_host));
    }
    void TearDown() override
    {
        theApp.m_bAllRights = 0;
        m_panel.DestroyWindow();
        m_host.DestroyWindow();
        LoginFixture::TearDown();
    }

    CWnd m_host;
    CManageDlg m_panel;
};

// Docked over the panel; maximised or in full screen centred (800 x 600) on
// the panel's monitor.
TEST_F(ConfigPanelPages, PagePositionFollowsMaximisedAndFullScreen)
{
    theApp.m_bAllRights = 1;
    theApp.m_rcScreen = CRect(100, 50, 2020, 1130);
    m_panel.m_rcMonitor = RECT{100, 50, 2020, 1130};
    CConfigDlg* settings = nullptr;
    for (CWnd* child = m_panel.GetWindow(GW_CHILD); child && !settings; child = child->GetWindow(GW_HWNDNEXT))
        settings = dynamic_cast<CConfigDlg*>(CWnd::FromHandlePermanent(child->GetSafeHwnd()));
    ASSERT_NE(settings, nullptr);
    settings->UpdateButtonRights();
    settings->ShowWindow(SW_SHOW);
    CBottomToolDlg* bar = m_panel.GetBottomBar();
    ASSERT_NE(bar, nullptr);

    CRect panelRect;
    m_panel.GetWindowRect(&panelRect);
    const struct { const char* what; int maximised; int barFull; CPoint at; } cases[] = {
        {"docked", 0, 0, CPoint(panelRect.left + (panelRect.Width() - 974) / 2,
                                panelRect.top + (panelRect.Height() - 718) / 2)},
        {"maximised", 1, 0, CPoint(100 + 560, 50 + 240)},
        {"bar in full screen", 0, 1, CPoint(100 + 560, 50 + 240)},
    };
    for (const auto& c : cases) {
        m_panel.m_bMaximised = c.maximised;
        bar->m_bFullScreen = c.barFull;
        Click(FindChildById(settings->GetSafeHwnd(), IDC_CONFIG_PAGE_DEVICE));
        PumpEvents();
        const HWND page = FindWindowByText(L"Device Config");
        ASSERT_TRUE(page) << c.what;
        CPoint placed(0, 0);
        ::ClientToScreen(page, &placed);
        EXPECT_EQ(placed.x, c.at.x) << c.what;
        EXPECT_EQ(placed.y, c.at.y) << c.what;
        CWnd::FromHandle(page)->SendMessage(WM_CLOSE);
        PumpEvents();
    }
    m_panel.m_bMaximised = 0;
    bar->m_bFullScreen = 0;
}

// A successful import through the panel writes "Load" = 1 and the running
// login's "State" into the imported configuration file and asks for the
// restart of the change-user action.
TEST_F(ConfigPanelPages, ImportWritesLoadAndTheLoginsStateAndRestarts)
{
    CLoginDlg login;
    login.m_strUserName = L"system";
    CLoginDlg* savedLogin = theApp.m_pLoginDlg;
    theApp.m_pLoginDlg = &login;
    theApp.m_bAllRights = 1;
    const CString savedIni = theApp.m_strConfigIni;
    theApp.m_strConfigIni = m_ini;
    theApp.m_bRestartAfterExit = 0;
    WritePrivateProfileStringW(L"Login_Info", L"State", L"5", m_ini);
    WritePrivateProfileStringW(L"Login_Info", L"Load", L"0", m_ini);
    CConfigDlg* settings = nullptr;
    for (CWnd* child = m_panel.GetWindow(GW_CHILD); child && !settings; child = child->GetWindow(GW_HWNDNEXT))
        settings = dynamic_cast<CConfigDlg*>(CWnd::FromHandlePermanent(child->GetSafeHwnd()));
    ASSERT_NE(settings, nullptr);
    settings->UpdateButtonRights();
    settings->ShowWindow(SW_SHOW);

    const std::filesystem::path target = m_folder.Path() / "exported";
    std::filesystem::create_directories(target);
    m_ui.QueueFolderAnswer(CString(target.string().c_str()));
    Click(FindChildById(settings->GetSafeHwnd(), IDC_CONFIG_EXPORT));
    ASSERT_FALSE(m_ui.MessageBoxes().empty());
    ASSERT_EQ(m_ui.MessageBoxes().back().text, L"Success to export config file!");

    m_ui.QueueFolderAnswer(CString(target.string().c_str()));
    Click(FindChildById(settings->GetSafeHwnd(), IDC_CONFIG_IMPORT));
    PumpEvents();
    EXPECT_EQ(m_ui.MessageBoxes().back().text, L"Success to import config file!");
    wchar_t value[16] = {};
    GetPrivateProfileStringW(L"Login_Info", L"Load", L"", value, 16, m_ini);
    EXPECT_EQ(CString(value), L"1");
    GetPrivateProfileStringW(L"Login_Info", L"State", L"", value, 16, m_ini);
    EXPECT_EQ(CString(value), CString(std::to_wstring(login.GetMonitorState()).c_str()));
    EXPECT_NE(CString(value), L"5");
    GetPrivateProfileStringW(L"Login_Info", L"AutoLogin", L"", value, 16, m_ini);
    EXPECT_EQ(CString(value), L"0") << "the change-user action switches the automatic login off";
    EXPECT_NE(theApp.m_bRestartAfterExit, 0);

    theApp.m_bRestartAfterExit = 0;
    theApp.m_strConfigIni = savedIni;
    theApp.m_pLoginDlg = savedLogin;
}

// Any message the settings panel pre-translates hides the live view's
// visible right tool strip; Esc and Enter are swallowed.
TEST_F(ConfigPanelPages, PanelMessagesHideTheRightStripAndEscEnterAreSwallowed)
{
    CConfigDlg* settings = nullptr;
    for (CWnd* child = m_panel.GetWindow(GW_CHILD); child && !settings; child = child->GetWindow(GW_HWNDNEXT))
        settings = dynamic_cast<CConfigDlg*>(CWnd::FromHandlePermanent(child->GetSafeHwnd()));
    ASSERT_NE(settings, nullptr);
    settings->ShowWindow(SW_SHOW);
    CWnd* strip = m_panel.GetRightToolDlg();
    ASSERT_NE(strip, nullptr);
    strip->ShowWindow(SW_SHOW);
    ASSERT_TRUE(IsVisible(strip->GetSafeHwnd()));
    MouseMove(settings->GetSafeHwnd(), POINT{80, 300});
    PumpEvents();
    EXPECT_FALSE(IsVisible(strip->GetSafeHwnd()));

    for (const UINT key : {UINT(VK_ESCAPE), UINT(VK_RETURN)}) {
        PressKey(settings->GetSafeHwnd(), key);
        PumpEvents();
        EXPECT_TRUE(IsVisible(settings->GetSafeHwnd())) << key;
    }
}

// The six page commands without buttons open pages 0 to 5; pages 4 and 5
// pause the recording plans.
TEST_F(ConfigPanelPages, PageCommandIdsOpenTheirPages)
{
    CConfigDlg* settings = nullptr;
    for (CWnd* child = m_panel.GetWindow(GW_CHILD); child && !settings; child = child->GetWindow(GW_HWNDNEXT))
        settings = dynamic_cast<CConfigDlg*>(CWnd::FromHandlePermanent(child->GetSafeHwnd()));
    ASSERT_NE(settings, nullptr);
    const struct { UINT command; const wchar_t* page; bool pauses; } cases[] = {
        {32872, L"Device Config", false}, {32873, L"User Config", false},   {32874, L"EMap Config", false},
        {32875, L"System Config", false}, {32878, L"RecPlan Config", true}, {32879, L"AlarmRecPlan Config", true},
    };
    for (const auto& c : cases) {
        m_context->m_bRecordPlanPaused = 0;
        settings->SendMessage(WM_COMMAND, MAKEWPARAM(c.command, 0));
        PumpEvents();
        const HWND page = FindWindowByText(c.page);
        EXPECT_TRUE(page && IsVisible(page)) << c.command;
        EXPECT_EQ(m_context->m_bRecordPlanPaused != 0, c.pauses) << c.command;
        if (page)
            CWnd::FromHandle(page)->SendMessage(WM_CLOSE);
        PumpEvents();
    }
}

// Command ids 5047 and 5050, which no button carries, take the bar's
// software-update road (its question first) and its about road.
TEST_F(ConfigPanelPages, UpdateAndAboutCommandsTakeTheBarsRoads)
{
    CConfigDlg* settings = nullptr;
    for (CWnd* child = m_panel.GetWindow(GW_CHILD); child && !settings; child = child->GetWindow(GW_HWNDNEXT))
        settings = dynamic_cast<CConfigDlg*>(CWnd::FromHandlePermanent(child->GetSafeHwnd()));
    ASSERT_NE(settings, nullptr);
    // The user may update the software.
    theApp.m_bAllRights = 1;
    const std::size_t before = m_ui.MessageBoxes().size();
    CCommandFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), L"frame", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    m_context->SetWindow(SLOT_MAIN_FRAME, &frame);
    m_ui.QueueMessageBoxAnswer(IDNO);
    settings->SendMessage(WM_COMMAND, MAKEWPARAM(5047, 0));
    EXPECT_TRUE(frame.commands.empty()) << "the operator said no";
    m_ui.QueueMessageBoxAnswer(IDYES);
    settings->SendMessage(WM_COMMAND, MAKEWPARAM(5047, 0));
    settings->SendMessage(WM_COMMAND, MAKEWPARAM(5050, 0));
    EXPECT_EQ(frame.commands, (std::vector<UINT>{ID_OTHERS_UPDATA, ID_KAVO_ABOUT}));
    const auto boxes = m_ui.MessageBoxes();
    int questions = 0;
    for (std::size_t i = before; i < boxes.size(); ++i)
        questions += boxes[i].text == LangText(L"Are you sure to update?");
    EXPECT_EQ(questions, 2);
    m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
    frame.DestroyWindow();
}

} // namespace
