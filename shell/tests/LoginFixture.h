#pragma once

// A login on a small simulated platform built in code: the device service
// stepped by hand, the routing of its events to the window table, the
// configuration module, a storage database and a program folder of its own.
// The dialog runs modally; a script runs inside its loop.

#include "shell/BoardControl.h"
#include "shell/ConfigFile.h"
#include "shell/LocalSettings.h"
#include "shell/LoginApp.h"
#include "shell/LoginDlg.h"
#include "shell/tests/TempFolder.h"

#include "core/context/CommonData.h"
#include "core/context/SkinColors.h"
#include "core/events/VideoRequestQueue.h"
#include "core/context/OrgFlags.h"
#include "core/events/EventRouting.h"
#include "core/language/InitLanguage.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "platform/pelmar/Pelmar.h"
#include "platform/sqlite/VLXSQLite.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Profile.h"
#include "platform/win/Resource.h"
#include "platform/win/UiHook.h"
#include "platform/win/Wnd.h"
#include "testsupport/TestContext.h"
#include "toolkit/SkinImageCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// What the login leaves in the application, recorded.
class CTestLoginApp : public ILoginApp
{
public:
    CString GetProgramFolder() const override { return m_folder; }
    const CLocalSettings& GetLocalSettings() const override { return m_local; }
    const CConfigSettings& GetConfigSettings() const override { return m_config; }
    HANDLE GetDatabase() const override { return m_hDatabase; }
    HBRUSH GetLoginBrush() const override { return HBRUSH(); }
    bool IsLoginReady() const override { return m_bLoginReady; }
    void SetUserType(int userType) override { m_nUserType = userType; }
    void SetLoginPassword(const CString& password) override { m_strLoginPassword = password; }
    void LoadRights(const CString& server, const CString& user) override
    {
        m_rightsLoaded.emplace_back(server, user);
        if (m_loadRights)
            m_loadRights(server, user);
    }
    // The keyboard reader given opens its port as the program's does;
    // without one the open answers the result set.
    int OpenBoard() override
    {
        ++m_nBoardOpens;
        return m_board != nullptr ? m_board->Open(m_nBoardPort, 9600, 0, 8, 0) : m_nBoardResult;
    }
    bool GetBoardLockHolder(tagCommLockHolder& holder) override
    {
        return m_board != nullptr && m_board->GetLockHolder(holder);
    }
    void SetStartedFullScreen() override { m_bStartedFullScreen = true; }
    void SetBoardNotice(int notice) override { m_nBoardNotice = notice; }
    void SetLoggedIn() override { m_bLoggedIn = true; }
    bool PrepareMainWindow() override
    {
        ++m_nPrepareCalls;
        return m_prepare ? m_prepare() : true;
    }

    CString m_folder;
    CLocalSettings m_local;
    CConfigSettings m_config;
    HANDLE m_hDatabase;
    bool m_bLoginReady = false;
    int m_nUserType = -1;
    CString m_strLoginPassword;
    std::vector<std::pair<CString, CString>> m_rightsLoaded;
    int m_nBoardOpens = 0;
    int m_nBoardResult = 0;
    CBoardControl* m_board = nullptr;
    int m_nBoardPort = 0;
    bool m_bStartedFullScreen = false;
    int m_nBoardNotice = -1;
    bool m_bLoggedIn = false;
    int m_nPrepareCalls = 0;
    // What building the main window does; unset, it succeeds at once.
    std::function<bool()> m_prepare;
    // What loading the rights does besides being recorded; unset, nothing.
    std::function<void(const CString&, const CString&)> m_loadRights;
};

// Runs a function inside the next modal loop.
class CScriptRunner : public CWnd
{
public:
    static constexpr UINT kRunMessage = WM_APP + 17;

    CScriptRunner() { CreateEx(0, AfxRegisterWndClass(0), L"login script", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0); }
    ~CScriptRunner() override { DestroyWindow(); }

    // One posted message per script, run in order.
    void RunNext(std::function<void()> script)
    {
        m_scripts.push_back(std::move(script));
        PostMessage(kRunMessage);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kRunMessage && !m_scripts.empty()) {
            auto script = std::move(m_scripts.front());
            m_scripts.pop_front();
            script();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::deque<std::function<void()>> m_scripts;
};

// The video request queue stepped by the test instead of its 5 ms worker.
class CSteppedVideoQueue : public CVideoRequestQueue
{
public:
    using CVideoRequestQueue::CVideoRequestQueue;
    void StartThread(VideoQueueReportFn) override {}
};

class LoginFixture : public ::testing::Test
{
protected:
    // What a script that leaves the dialog open makes DoModal return.
    static constexpr INT_PTR kLeftOpen = 77;

    static std::shared_ptr<CSimWorld> SmallWorld()
    {
        auto world = std::make_shared<CSimWorld>();
        world->SetUser({"admin", "admin", true, false, {}});
        world->SetUser({"operator", "operator", false, false, {{"D1", true, true, true, 0xFFFFFFFFu}}});
        world->SetUser({"locked", "x", false, true, {}});
        world->SetDepartment({1, 0, "HQ"});
        tagSimDevice gate;
        gate.id = "D1";
        gate.name = "Gate";
        gate.type = "DVR";
        gate.manufacturer = "dahua";
        gate.departmentId = 1;
        gate.channels = {{0, "Gate 1", 11, "1"}, {1, "Gate 2", 12, "1"}, {2, "Gate 3", 13, "1"}};
        world->SetDevice(gate);
        return world;
    }

    void SetUp() override
    {
        m_app.m_folder = m_folder.Folder();
        m_app.m_local.m_strStartFullScreen = L"0";
        m_ini = m_folder.Folder() + kConfigIniName;

        UseSteppedDorvan(MakeWorld());
        // Each test's login is the first organisation load of its own run.
        m_firstOrgDone = firstOrgDone;
        firstOrgDone = false;

        CCommonData::SetParts(ContextParts());
        m_context = CCommonData::GetInstance();
        m_context->m_programFolder = m_folder.Folder();
        Kavo_Config_Open(&m_context->m_configHandle);

        kavo_SQLite_Initialize();
        const std::string db = (m_folder.Path() / "KSoft_Sqlite.db").string();
        kavo_SQLite_Connect(db.c_str(), &m_app.m_hDatabase);
        kavo_SQLite_CreateTab(m_app.m_hDatabase);
    }

    void TearDown() override
    {
        Kavo_Config_Close(m_context->m_configHandle);
        CCommonData::DeleteInstance();
        CCommonData::SetParts({});
        kavo_SQLite_DisConnect(m_app.m_hDatabase);
        kavo_SQLite_UnInitialize();
        DorvanSetSettings(tagDorvanSettings());
        firstOrgDone = m_firstOrgDone;
    }

    // The platform the test logs in to.
    virtual std::shared_ptr<CSimWorld> MakeWorld() { return SmallWorld(); }

    // The context's services: the routing of events alone; the end-to-end test adds the rest.
    virtual tagContextParts ContextParts()
    {
        tagContextParts parts;
        parts.createRouter = [](CCommonData& context) -> std::unique_ptr<IEventRouter> {
            return std::make_unique<CEventRouting>(context, tagRouterParts{});
        };
        return parts;
    }

    // The program's directory, a video queue the test steps and the routing
    // that reloads the directory: what the whole-program tests run on.
    static void UseTheProgramsServices(tagContextParts& parts)
    {
        parts.createDirectory = &CreateOrganizationDirectory;
        parts.createVideoQueue = [](CCommonData& context) -> std::unique_ptr<IVideoQueueService> {
            return std::make_unique<CSteppedVideoQueue>(GetOrgDirectory(&context),
                                                        [&context] { return context.m_dorvan; });
        };
        parts.createRouter = &RoutingThatReloadsTheDirectory;
    }

    // The shipped skin: its folder beside the test's program folder and its pictures in the cache.
    void LayDefaultSkin() const
    {
        const std::filesystem::path bin(std::getenv("KAVO_BIN_DIR"));
        std::filesystem::copy(bin / "Interface", m_folder.Path() / "Interface",
                              std::filesystem::copy_options::recursive);
        SetSkinColorsFolder(CString(bin.string().c_str()));
        for (const auto& entry : std::filesystem::directory_iterator(bin / "bmp")) {
            const CString path(entry.path().string().c_str());
            const HANDLE picture = LoadImage(HINSTANCE(), path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
            if (picture)
                SkinImageCache::Instance().Store(CString(entry.path().filename().string().c_str()),
                                                 HBITMAP(picture.Value()));
        }
    }

    // The skin file of the login with the controls an operator clicks.
    void WriteSkin() const
    {
        std::filesystem::create_directories(m_folder.Path() / "Interface");
        const CString file = m_folder.Folder() + L"Interface/" +
                             LoginSkinFile(CInitLanguage::GetInstance()->GetLanguageIndex());
        const struct
        {
            LPCTSTR section;
            LPCTSTR name;
            LPCTSTR position;
        } controls[] = {
            {L"MainButtons", L"Ok", L"60,196,140,220"},        {L"MainButtons", L"Cancel", L"200,196,280,220"},
            {L"MainButtons", L"SavePassword", L"99,168,115,184"}, {L"MainButtons", L"AutoLogin", L"200,168,216,184"},
            {L"MainButtons", L"Monitor1", L"32,236,48,252"},   {L"MainButtons", L"Monitor2", L"112,236,128,252"},
            {L"MainButtons", L"Monitor3", L"192,236,208,252"}, {L"MainButtons", L"High", L"320,8,344,28"},
            {L"IPCombo", L"ServerIp", L"99,94,233,114"},       {L"IPCombo", L"UserName", L"99,119,233,139"},
        };
        WritePrivateProfileStringW(L"MainSettings", L"MainWindow_Size", L"356,310", file);
        for (const auto& control : controls) {
            WritePrivateProfileStringW(control.section, CString(control.name) + L"_IsVisible", L"1", file);
            WritePrivateProfileStringW(control.section, CString(control.name) + L"_Position", control.position, file);
        }
    }

    // The last-login record as the storage module would hold it.
    void StoreRecord(int savePassword, int autoLogin, const CString& user, const CString& password) const
    {
        const LoginRecordBytes bytes =
            PackLoginRecord(MakeLoginRecord(savePassword, autoLogin, user, EncodeHexText(password)));
        kavo_SQLite_AddLoginData(m_app.m_hDatabase, bytes.data());
    }

    CString ReadIni(LPCTSTR key) const
    {
        CString value;
        ReadLoginValue(m_ini, key, value);
        return value;
    }

    // Runs the dialog modally with the script inside its loop, once the
    // dialog is shown, as a user acts: a login its start began (which lets
    // messages through while the user is checked) has sent its request by
    // then. A script that leaves the dialog open ends it with kLeftOpen.
    INT_PTR RunDialog(CLoginDlg& dlg, const std::function<void(CLoginDlg&)>& script)
    {
        const int generation = ++m_generation;
        std::function<void()> start;
        start = [this, &dlg, script, generation, &start] {
            if (generation != m_generation)
                return;
            if (!dlg.GetSafeHwnd() || !dlg.IsWindowVisible()) {
                m_runner.RunNext(start);
                return;
            }
            script(dlg);
            // Runs only while this dialog's loop still runs (a later loop finds a newer generation).
            m_runner.RunNext([this, &dlg, generation] {
                if (generation == m_generation && dlg.GetSafeHwnd())
                    dlg.EndDialog(static_cast<int>(kLeftOpen));
            });
        };
        m_runner.RunNext(start);
        const INT_PTR result = dlg.DoModal();
        ++m_generation;
        return result;
    }

    // Logs in through the login dialog as the user does: his name, his
    // password, the Login button. The dialog's result, and the server it
    // logged in to where asked.
    INT_PTR LogInThroughTheDialog(LPCWSTR user, LPCWSTR password, CString* server = nullptr)
    {
        CLoginDlg dlg(m_app);
        const INT_PTR result = RunDialog(dlg, [&](CLoginDlg& d) {
            d.GetSkin().m_cbxUser.SetWindowText(user);
            d.GetSkin().m_editPassword.SetWindowText(password);
            kavo::test::Click(d.GetSkin().m_btnOk.GetSafeHwnd());
            Answer();
        });
        if (server != nullptr)
            *server = dlg.m_strServerIP;
        return result;
    }

    // Lets the device service answer and the event window route the answers.
    void Answer()
    {
        DorvanRunPending(StandIn(*m_context));
        m_context->m_msgWnd.DrainQueue();
    }

    std::vector<tagLogicMsg> LoginRequests() const
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            if (request.code == DORVAN_LOGIN)
                found.push_back(request);
        return found;
    }

    // The texts of the message boxes shown, from the one numbered from on.
    std::vector<CString> Boxes(std::size_t from = 0) const
    {
        std::vector<CString> texts;
        const auto boxes = m_ui.MessageBoxes();
        for (std::size_t i = from; i < boxes.size(); ++i)
            texts.push_back(boxes[i].text);
        return texts;
    }

    CTempFolder m_folder;
    CString m_ini;
    CTestLoginApp m_app;
    CCommonData* m_context = nullptr;
    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_uiScope{m_ui};
    CScriptRunner m_runner;
    int m_generation = 0;
    bool m_firstOrgDone = false;
};
