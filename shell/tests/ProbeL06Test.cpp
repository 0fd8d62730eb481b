// The settings panel's buttons follow the all-rights flag, the user type, the
// user name (exact) and rights bytes 22 to 25, each changed alone.

#include "shell/tests/LoginFixture.h"
#include "shell/ConfigDlg.h"
#include "shell/PasswordDlg.h"
#include "shell/UnLockDlg.h"
#include "core/language/InitLanguage.h"
#include "platform/win/Profile.h"
#include <string>
#include "shell/AppParts.h"
#include "liveview/BottomToolDlg.h"
#include "liveview/ManageDlg.h"
#include "liveview/RightToolDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "platform/win/CommCtrl.h"
#include "shell/LogDlg.h"
#include "core/context/AppQueues.h"
#include "core/context/OrgFlags.h"
#include "core/logs/LogData.h"
#include "core/logs/LogStore.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/win/CommCtrl.h"
#include <set>
#include "platform/dorvan/LogicCodes.h"
#include "shell/KavoVideoMonitorApp.h"
#include "shell/LoginDlg.h"

#include "platform/testing/WinTest.h"
#include "shell/QuitActions.h"
#include "shell/QuitDlg.h"
#include "shell/tests/TempFolder.h"
#include "shell/tests/TestSession.h"
#include "core/context/CommonData.h"
#include "platform/dorvan/DorvanSetup.h"
#include "testsupport/TestContext.h"
#include "platform/testing/Pump.h"
#include "platform/win/Clock.h"
#include "platform/win/MessageQueue.h"
#include "toolkit/SkinImageCache.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include "platform/win/CodePage.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

using namespace kavo::test;

namespace {

// Opens real dialogs in a known state, changes one input per table row and reads back what the
// windows show or which requests were posted. Fixtures build the state in SetUp and undo it in
// TearDown, because much of it (theApp, the CCommonData instance, firstOrgDone) is shared by the
// whole process. The quit and unlock boxes are driven by closures that CProbeScript queues before
// the command that opens the box, so they run from the message loop while the box is up.
// Expectations inside loops carry a row label, so one wrong row is named and the others still run.
class ProbeL06SettingsRights : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), L"live", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 1024, 768), nullptr, 0));
        ASSERT_TRUE(m_panel.Create(CConfigDlg::IDD, &m_host));
        // The panel's rights depend on the user name in the dialog theApp points to, so the
        // fixture puts its own there and keeps the old pointer for TearDown.
        m_savedLogin = theApp.m_pLoginDlg;
        theApp.m_pLoginDlg = &m_login;
    }
    void TearDown() override
    {
        // m_login is destroyed together with the fixture, so theApp must stop pointing to it here.
        theApp.m_pLoginDlg = m_savedLogin;
        // These go back to fixed values, not saved ones: no all-rights flag, user type 1 and an
        // empty rights record.
        theApp.m_bAllRights = 0;
        theApp.m_nUserType = 1;
        theApp.m_Rights = tagUserRights{};
        m_panel.DestroyWindow();
        m_host.DestroyWindow();
    }
    bool Enabled(int id) { return IsEnabled(FindChildById(m_panel.GetSafeHwnd(), id)); }

    CWnd m_host;
    CConfigDlg m_panel;
    CLoginDlg m_login;
    CLoginDlg* m_savedLogin = nullptr;
};

TEST_F(ProbeL06SettingsRights, EachRightsInputEnablesWhatTheTableGives)
{
    const int pages[] = {IDC_CONFIG_PAGE_DEVICE,  IDC_CONFIG_PAGE_USER,    IDC_CONFIG_PAGE_EMAP,
                         IDC_CONFIG_PAGE_SYSTEM,  IDC_CONFIG_PAGE_RECPLAN, IDC_CONFIG_PAGE_ALARM_RECPLAN};
    // With all-rights set, log, local and the pages are on whatever the bytes hold; otherwise
    // bytes 22, 23 and 24 turn them on one by one. Licensed needs all-rights and type 1. Password
    // is off for "system" unless both of those hold. Transfer needs exactly "system" plus
    // all-rights or byte 25: the last row, "System" with byte 25, gets password but no transfer.
    const struct
    {
        int all;
        int type;
        const wchar_t* user;
        int byte; // the one rights byte set, -1 none
        bool log, local, page, licensed, password, transfer;
    } cases[] = {
        {1, 1, L"operator", -1, true, true, true, true, true, false},
        {1, 0, L"operator", -1, true, true, true, false, true, false},
        {1, 0, L"system", -1, true, true, true, false, false, true},
        {1, 1, L"system", -1, true, true, true, true, true, true},
        {0, 1, L"operator", -1, false, false, false, false, true, false},
        {0, 1, L"operator", 22, true, false, false, false, true, false},
        {0, 1, L"operator", 23, false, true, false, false, true, false},
        {0, 1, L"operator", 24, false, false, true, false, true, false},
        {0, 1, L"operator", 25, false, false, false, false, true, false},
        {0, 1, L"system", -1, false, false, false, false, false, false},
        {0, 1, L"system", 25, false, false, false, false, false, true},
        {0, 0, L"system", 25, false, false, false, false, false, true},
        {0, 1, L"System", 25, false, false, false, false, true, false},
    };
    for (const auto& c : cases) {
        theApp.m_bAllRights = c.all;
        theApp.m_nUserType = c.type;
        m_login.m_strUserName = c.user;
        // The whole record is replaced, so the byte set by the row before does not leak in: the
        // row for byte 23 must not still have byte 22 set.
        theApp.m_Rights = tagUserRights{};
        // The value -1 means no byte and must not be used as an index.
        if (c.byte >= 0)
            theApp.m_Rights.bytes[c.byte] = 1;
        // One panel serves all rows, so it has to be told to read the inputs again after each
        // change.
        m_panel.UpdateButtonRights();
        const std::string at = "all " + std::to_string(c.all) + " type " + std::to_string(c.type) + " user " +
                               kavo::ToNarrow(c.user) + " byte " + std::to_string(c.byte);
        EXPECT_EQ(Enabled(IDC_CONFIG_LOG), c.log) << at;
        EXPECT_EQ(Enabled(IDC_CONFIG_LOCAL_SETTING), c.local) << at;
        for (int id : pages)
            EXPECT_EQ(Enabled(id), c.page) << at << " page " << id;
        EXPECT_EQ(Enabled(IDC_CONFIG_LICENSED_TO), c.licensed) << at;
        EXPECT_EQ(Enabled(IDC_CONFIG_MODIFY_PASSWORD), c.password) << at;
        EXPECT_EQ(Enabled(IDC_CONFIG_IMPORT), c.transfer) << at;
        EXPECT_EQ(Enabled(IDC_CONFIG_EXPORT), c.transfer) << at;
    }
}

// The quit box's buttons follow the all-rights flag, the user type and rights
// bytes 25 ("User") and 26 ("Exit"), each changed alone.
class CProbeMain : public CWnd
{
};

// A hidden window that turns closures into posted messages. Whichever loop dispatches messages
// next, including one inside an open box, runs them one per message and in the order they were
// queued. This lets a test act on a box while the call that opened it is still running.
class CProbeScript : public CWnd
{
public:
    // Values from WM_APP up are left to applications, so this number does not collide with a
    // system message.
    static constexpr UINT kRunMessage = WM_APP + 18;
    CProbeScript() { CreateEx(0, AfxRegisterWndClass(0), L"probe script", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0); }
    ~CProbeScript() override { DestroyWindow(); }
    void RunNext(std::function<void()> script)
    {
        // The closure is stored before its message is posted, and each call posts exactly one
        // message, so messages and scripts stay paired. PostMessage returns at once, which leaves
        // the caller free to open the box next.
        m_scripts.push_back(std::move(script));
        PostMessage(kRunMessage);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // With an empty queue the message falls through to the base class, so front() is not
        // called on an empty deque.
        if (message == kRunMessage && !m_scripts.empty()) {
            // The script is taken out of the queue before it runs. It may queue another script or
            // cause a nested message loop, and a nested run message would otherwise find this same
            // script at the front and run it twice.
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

// Gives each test a fresh context, a temporary program folder with the interface files, a visible
// main window and a session that refers to them. Tests set fields of m_session, queue a script and
// then call RunQuitCommand.
class ProbeL06QuitBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseSteppedDorvan();
        m_context = CCommonData::GetInstance();
        m_context->m_programFolder = m_folder.Folder();
        // The environment of the test run must define KAVO_BIN_DIR as a folder that holds
        // Interface.
        const std::filesystem::path bin(std::getenv("KAVO_BIN_DIR"));
        // The recursive option brings the subfolders along. This form of copy throws when the
        // source is missing, so the test then fails here and not later at a box without its files.
        std::filesystem::copy(bin / "Interface", m_folder.Path() / "Interface",
                              std::filesystem::copy_options::recursive);
        ASSERT_TRUE(m_main.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 800, 600), nullptr, 0));
        m_session.main = &m_main;
        m_session.ini = m_folder.Folder() + L"KSoft_Config.ini";
        m_session.folder = m_folder.Folder();
        // The clock and the timers are stopped so that the box does not change by itself while a
        // script reads it. Both switches outlive the fixture, which is why TearDown turns them
        // back.
        kavo::CClock::Freeze();
        kavo::win::SetManualTimers(true);
    }
    void TearDown() override
    {
        kavo::win::SetManualTimers(false);
        kavo::CClock::Unfreeze();
        m_main.DestroyWindow();
        // The cache is a single shared instance, so it is emptied before the next test starts with
        // another temporary folder.
        SkinImageCache::Instance().Clear();
        CCommonData::DeleteInstance();
        DorvanSetSettings(tagDorvanSettings());
    }
    // Returns a null handle when no quit box is in its slot. The rights test relies on that to
    // tell whether its script really met an open box.
    HWND Button(int id) const
    {
        CWnd* box = m_context->GetWindow(SLOT_QUIT);
        return box ? FindChildById(box->GetSafeHwnd(), id) : HWND();
    }

    CTempFolder m_folder;
    CCommonData* m_context = nullptr;
    CProbeMain m_main;
    CTestSession m_session;
    CProbeScript m_script;
};

TEST_F(ProbeL06QuitBox, EachRightsInputSetsTheBoxButtons)
{
    // The all-rights flag swaps the enter button for the leave button and turns on both change and
    // quit. The user type matters only for whether the leave button is enabled: type 1 yes, type 0
    // no. Without the flag, byte 25 enables change alone and byte 26 quit alone.
    const struct
    {
        int all;
        int type;
        int byte; // the one rights byte set besides the default record's, -1 none
        bool enterShown, leaveShown, leaveEnabled, change, quit;
    } cases[] = {
        {1, 1, -1, false, true, true, true, true},
        {1, 0, -1, false, true, false, true, true},
        {0, 1, -1, true, false, false, false, false},
        {0, 0, -1, true, false, false, false, false},
        {0, 1, 25, true, false, false, true, false},
        {0, 1, 26, true, false, false, false, true},
    };
    for (const auto& c : cases) {
        m_session.allRights = c.all;
        m_session.userType = c.type;
        m_session.rights = tagUserRights{};
        // Bytes 0 and 21 are set in every row and enable neither button: the third row has only
        // these two and expects change and quit to be off.
        m_session.rights.bytes[0] = 1;
        m_session.rights.bytes[21] = 1;
        if (c.byte >= 0)
            m_session.rights.bytes[c.byte] = 1;
        const std::string at =
            "all " + std::to_string(c.all) + " type " + std::to_string(c.type) + " byte " + std::to_string(c.byte);
        // Expectations inside a script that never runs would pass unnoticed. This flag, checked
        // after the box is gone, makes such a row fail.
        bool seen = false;
        // The script is queued before the command because it must run while the box is open. It
        // captures this row's locals by reference, so it has to finish before the iteration ends.
        m_script.RunNext([&] {
            seen = Button(IDC_QUIT_CANCEL) != HWND();
            EXPECT_EQ(IsVisible(Button(IDC_QUIT_SUPER_ENTER)), c.enterShown) << at;
            EXPECT_EQ(IsVisible(Button(IDC_QUIT_SUPER_LEAVE)), c.leaveShown) << at;
            // The enabled state counts only for a visible button, so leaveEnabled is not checked
            // in rows that hide it.
            if (c.leaveShown) {
                EXPECT_EQ(IsEnabled(Button(IDC_QUIT_SUPER_LEAVE)), c.leaveEnabled) << at;
            }
            EXPECT_EQ(IsEnabled(Button(IDC_QUIT_CHANGE)), c.change) << at;
            EXPECT_EQ(IsEnabled(Button(IDC_QUIT_QUIT)), c.quit) << at;
            // Cancelling from inside the script closes the box, so the command can finish and the
            // next row starts with a new one.
            m_context->GetWindow(SLOT_QUIT)->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_QUIT_CANCEL, BN_CLICKED));
        });
        RunQuitCommand(m_session);
        PumpEvents();
        EXPECT_TRUE(seen) << at;
    }
}

// The unlock dialog's prompt follows its mode: the login password while the
// screen is locked (mode 0), the license password from the super-user
// button (mode 1).
TEST_F(ProbeL06QuitBox, UnlockPromptFollowsTheMode)
{
    // The expected prompts come from the language table, so the test does not depend on the
    // wording that is loaded.
    CInitLanguage* texts = CInitLanguage::GetInstance();
    CString locked;
    // With the screen locked, the quit command leads straight to the unlock dialog, so one script
    // is enough and no quit box is clicked.
    m_session.screenLocked = 1;
    m_script.RunNext([&] {
        // If the slot holds a window of another class, the cast gives null and the placeholder
        // text makes the comparison below fail with a readable message.
        auto* dialog = dynamic_cast<CUnLockDlg*>(m_context->GetWindow(SLOT_UNLOCK));
        locked = dialog ? dialog->GetMessageText() : CString(L"<no dialog>");
        m_context->GetWindow(SLOT_UNLOCK)->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UNLOCK_CANCEL, BN_CLICKED));
    });
    RunQuitCommand(m_session);
    PumpEvents();
    EXPECT_EQ(locked, texts->GetText(L"TextOutPassword"));

    m_session.screenLocked = 0;
    m_session.unlockPassword = L"super";
    CString super;
    // Two steps are needed: the outer script runs in the quit box, the inner one in the unlock
    // dialog that the button opens. The inner script is queued before the click, because the click
    // is sent and may not return until that dialog closes. Queued any earlier, it would run while
    // only the quit box is up.
    m_script.RunNext([&] {
        m_script.RunNext([&] {
            auto* dialog = dynamic_cast<CUnLockDlg*>(m_context->GetWindow(SLOT_UNLOCK));
            super = dialog ? dialog->GetMessageText() : CString(L"<no dialog>");
            m_context->GetWindow(SLOT_UNLOCK)->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UNLOCK_CANCEL, BN_CLICKED));
        });
        m_context->GetWindow(SLOT_QUIT)->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_QUIT_SUPER_ENTER, BN_CLICKED));
    });
    RunQuitCommand(m_session);
    PumpEvents();
    EXPECT_EQ(super, texts->GetText(L"TextOutLicense"));
    // Cancelling the license prompt must not grant all rights.
    EXPECT_EQ(m_session.allRights, 0);
    EXPECT_EQ(m_session.unlockMode, 0) << "the mode goes back to 0";
}

// The password dialog: its mode follows the all-rights flag and the user
// type together; in login mode an empty new password is accepted, and each
// refusal of the configuration module travels mapped in request 408.
class ProbeL06Password : public LoginFixture
{
protected:
    // The base SetUp comes first, since it provides the context whose configuration handle is used
    // here. The user is then logged in at the configuration module, and the session gets
    // "operator" as its login password, which the tests type as the old one.
    void SetUp() override
    {
        LoginFixture::SetUp();
        BYTE* entries = nullptr;
        int count = 0;
        int type = 1;
        ASSERT_EQ(Kavo_Config_SetLoginUser(m_context->m_configHandle, "operator", &entries, &count, &type), 0);
        // The entries are not needed, but the module allocated the buffer, so it goes back through
        // the module's own function together with its count.
        Kavo_Config_FreeBuffer(m_context->m_configHandle, entries, count);
        m_session.loginPassword = L"operator";
    }
    void TearDown() override
    {
        // The handle is null when a test never opened the dialog or has already destroyed it.
        if (m_dlg.GetSafeHwnd())
            m_dlg.DestroyWindow();
        LoginFixture::TearDown();
    }
    // Fills the three fields and clicks OK. The click is sent, not posted, so the dialog's handler
    // has returned when this does and Requests408 can be read straight away.
    void Enter(const wchar_t* old, const wchar_t* entry, const wchar_t* copy)
    {
        m_dlg.SetDlgItemText(IDC_PASSWORD_OLD, old);
        m_dlg.SetDlgItemText(IDC_PASSWORD_NEW, entry);
        m_dlg.SetDlgItemText(IDC_PASSWORD_COPY, copy);
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PASSWORD_OK, BN_CLICKED));
    }
    // Copies the password requests out of everything posted so far, in posting order. Nothing is
    // removed, so the list grows with each Enter; it is empty if none was posted.
    std::vector<tagLogicMsg> Requests408() const
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(m_context->m_dorvan))
            if (request.code == DORVAN_MODIFY_PASSWORD)
                found.push_back(request);
        return found;
    }

    // Must stay declared before m_dlg, which receives it on construction: members are initialised
    // in declaration order. Tests change the session afterwards and the dialog follows those
    // changes.
    CTestSession m_session;
    CPasswordDlg m_dlg{m_session};
};

TEST_F(ProbeL06Password, ModeFollowsAllRightsAndUserType)
{
    // Only the flag and type 1 together give the license mode. All-rights with type 0 falls back
    // to the login caption, so neither input decides alone.
    const struct { int all; int type; const wchar_t* caption; } cases[] = {
        {0, 1, L"Login Password Config"},
        {1, 1, L"License Password Config"},
        {1, 0, L"Login Password Config"},
        {0, 0, L"Login Password Config"},
    };
    for (const auto& c : cases) {
        m_session.allRights = c.all;
        m_session.userType = c.type;
        m_dlg.Open(nullptr);
        CString caption;
        m_dlg.GetWindowText(caption);
        EXPECT_EQ(caption, CString(c.caption)) << c.all << " " << c.type;
    }
}

TEST_F(ProbeL06Password, EmptyNewLoginPasswordIsAcceptedAndTakesEffect)
{
    m_dlg.Open(nullptr);
    Enter(L"operator", L"", L"");
    // Stops the test here if nothing was posted, before the next line indexes the list.
    ASSERT_EQ(Requests408().size(), 1u);
    EXPECT_EQ(Requests408()[0].arg1, 0);
    Answer();
    EXPECT_EQ(Boxes(), (std::vector<CString>{L"Modify Password Success!"}));
    EXPECT_TRUE(m_session.loginPassword.IsEmpty());
}

TEST_F(ProbeL06Password, RefusalsOfTheConfigurationModuleTravelMapped)
{
    m_dlg.Open(nullptr);
    // Wrong old password at the module (-9).
    m_session.loginPassword = L"stale";
    // The password is changed directly at the module while the session keeps "stale". The old
    // password typed next therefore agrees with the session but not with the module, and it is the
    // module that refuses.
    Kavo_Config_ModifyUserPassword(m_context->m_configHandle, "operator", "moved");
    Enter(L"stale", L"n", L"n");
    // No login at the module (-6): a fresh handle.
    Kavo_Config_Close(m_context->m_configHandle);
    // The new handle has had no SetLoginUser call, so the same entry now meets the other refusal.
    Kavo_Config_Open(&m_context->m_configHandle);
    Enter(L"stale", L"n", L"n");
    const std::vector<tagLogicMsg> requests = Requests408();
    ASSERT_EQ(requests.size(), 2u);
    // The mapped codes have their top bit set and would read as negative in a signed 32-bit value,
    // so both sides are compared as unsigned. The requests stand in the order of the two Enter
    // calls: -9 first, then -6.
    EXPECT_EQ(static_cast<unsigned>(requests[0].arg1), 0x81000014u);
    EXPECT_EQ(static_cast<unsigned>(requests[1].arg1), 0x81000004u);
}

// The log window's category values and its row bound, each changed alone
// over one query result.
class ProbeL06Log : public ::testing::Test
{
protected:
    // Opens a database in the temporary folder and stores seven entries that differ in event,
    // class, type and second. The library must be initialised before the connection, and the table
    // created before the first entry.
    void SetUp() override
    {
        kavo_SQLite_Initialize();
        const std::string db = (m_folder.Path() / "log.db").string();
        ASSERT_EQ(kavo_SQLite_Connect(db.c_str(), &m_db), 0);
        kavo_SQLite_CreateTab(m_db);
        m_saved = firstOrgDone;
        firstOrgDone = true;
        // Types do not run in step with classes: 11 and 13 are class 1, 12 and 14 to 16 are class
        // 2, 17 is class 3. A filter that confused the two would show the wrong events.
        const struct { const wchar_t* event; int logClass; int type; } rows[] = {
            {L"server", 1, 11}, {L"emp", 1, 13}, {L"live", 2, 12}, {L"playback", 2, 15},
            {L"talk", 2, 16},   {L"local", 2, 14}, {L"alarm", 3, 17},
        };
        int second = 0;
        for (const auto& r : rows) {
            CLogEntry entry;
            // The entries get the times 10:00:00 to 10:00:06, all inside the day that Query asks
            // for.
            entry.time.Format(L"2026-03-01 10:00:%02d", second++);
            entry.event = r.event;
            entry.operation = L"op";
            entry.result = L"ok";
            entry.logClass = r.logClass;
            entry.type = r.type;
            const LogDataBytes bytes = PackLogData(MakeLogData(entry, L"operator", 2));
            ASSERT_GE(kavo_SQLite_AddLogData(m_db, bytes.data()), 0);
        }
    }
    void TearDown() override
    {
        firstOrgDone = m_saved;
        // The connection is closed before the library is shut down.
        kavo_SQLite_DisConnect(m_db);
        kavo_SQLite_UnInitialize();
    }
    // Builds the callbacks through which the dialog gets its data. The database callback captures
    // the fixture, so a dialog must not outlive it; maxRows is captured by value because the
    // parameter is gone by the time the dialog asks.
    tagLogDlgParts Parts(int maxRows)
    {
        tagLogDlgParts parts;
        parts.database = [this] { return m_db; };
        parts.userName = [] { return CString(L"operator"); };
        parts.allRights = [] { return false; };
        parts.programFolder = m_folder.Folder();
        parts.maxRows = [maxRows] { return maxRows; };
        return parts;
    }
    // Sets both ends of the range to cover the whole of 1 March 2026 and runs the query. Date and
    // time sit in separate controls, so each CTime is given to both. The dialog's controls must
    // exist first, hence CreateHidden and InitView before it.
    void Query(CLogDlg& dlg)
    {
        const CTime begin(2026, 3, 1, 0, 0, 0);
        const CTime end(2026, 3, 1, 23, 59, 59);
        dlg.StartDate().SetTime(&begin);
        dlg.StartTime().SetTime(&begin);
        dlg.EndDate().SetTime(&end);
        dlg.EndTime().SetTime(&end);
        dlg.OnQuery();
    }
    // Collects the event column as a set, so row order does not matter. Every stored event text is
    // different, so a correct list loses nothing this way.
    std::set<CString> Events(CLogDlg& dlg)
    {
        std::set<CString> texts;
        for (int i = 0; i < dlg.List().GetItemCount(); ++i)
            texts.insert(dlg.List().GetItemText(i, 4));
        return texts;
    }

    CTempFolder m_folder;
    HANDLE m_db{};
    bool m_saved = false;
};

TEST_F(ProbeL06Log, EachTreeValueShowsRowsOfThatCategoryOrType)
{
    // A bound of 3000 is far above the seven entries, so only the category filter decides what is
    // shown.
    CLogDlg dlg(Parts(3000));
    ASSERT_TRUE(dlg.CreateHidden());
    dlg.InitView();
    Query(dlg);
    // Value 0 shows everything, 1 to 3 select by class and 11 to 16 by type. For example, 1 shows
    // "server" and "emp", while 13 shows "emp" alone.
    const struct { int value; std::set<CString> shown; } cases[] = {
        {0, {L"server", L"emp", L"live", L"playback", L"talk", L"local", L"alarm"}},
        {1, {L"server", L"emp"}},
        {2, {L"live", L"playback", L"talk", L"local"}},
        {3, {L"alarm"}},
        {11, {L"server"}},
        {12, {L"live"}},
        {13, {L"emp"}},
        {14, {L"local"}},
        {15, {L"playback"}},
        {16, {L"talk"}},
    };
    for (const auto& c : cases) {
        // There is no new query between rows, so each value must filter the full result and not
        // the rows on display: after 3 leaves only "alarm", 11 must bring back "server".
        dlg.ShowEntries(c.value);
        EXPECT_EQ(Events(dlg), c.shown) << c.value;
    }
    dlg.DestroyWindow();
}

TEST_F(ProbeL06Log, TheRowBoundLimitsTheResult)
{
    // Covers bounds below, at and above the seven stored entries; a bound of 8 still gives 7 rows.
    const struct { int maxRows; int shown; } cases[] = {{3, 3}, {6, 6}, {7, 7}, {8, 7}};
    for (const auto& c : cases) {
        CLogDlg dlg(Parts(c.maxRows));
        ASSERT_TRUE(dlg.CreateHidden());
        dlg.InitView();
        Query(dlg);
        EXPECT_EQ(dlg.List().GetItemCount(), c.shown) << c.maxRows;
        dlg.DestroyWindow();
    }
}

// Where a configuration page opens, through the settings panel's page
// button: on the live-view panel's window docked; on the kept monitor
// rectangle while the panel is maximised or the bottom bar is in full screen.
class ProbeL06PagePlace : public LoginFixture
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
        // Registers the common control window classes, which must be known before windows that use
        // them are created.
        InitCommonControls();
        // The host starts at 30, 20 and not at the screen's corner, so a page placed without the
        // panel's own screen offset would be noticed.
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP | WS_VISIBLE, CRect(30, 20, 1310, 820),
                                    nullptr, 0));
        ASSERT_TRUE(m_panel.CreatePanel(&m_host));
    }
    // The tests here switch all-rights on, so it is cleared for those that follow. The panel goes
    // before the host that is its parent.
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

TEST_F(ProbeL06PagePlace, PagePositionFollowsMaximisedAndFullScreen)
{
    theApp.m_bAllRights = 1;
    theApp.m_rcScreen = CRect(100, 50, 2020, 1130);
    CConfigDlg* settings = nullptr;
    // Looks through the panel's direct children for the settings panel. FromHandlePermanent gives
    // null for a window without a lasting CWnd object, and the cast keeps null, so other children
    // are skipped and the loop ends at the first match.
    for (CWnd* child = m_panel.GetWindow(GW_CHILD); child && !settings; child = child->GetWindow(GW_HWNDNEXT))
        settings = dynamic_cast<CConfigDlg*>(CWnd::FromHandlePermanent(child->GetSafeHwnd()));
    ASSERT_NE(settings, nullptr);
    // Lets the panel take in the all-rights flag set above, so that the page button is enabled
    // before it is clicked.
    settings->UpdateButtonRights();
    settings->ShowWindow(SW_SHOW);
    CBottomToolDlg* bar = m_panel.GetBottomBar();
    ASSERT_NE(bar, nullptr);

    CRect panelRect;
    m_panel.GetWindowRect(&panelRect);
    // Docked, a 974 by 718 area is centred on the panel's window. In both other rows the origin of
    // the kept rectangle counts: 100 + 448 and 50 + 156 give the point 548, 206, wherever the
    // panel is.
    const struct { const char* what; int maximised; int barFull; CPoint at; } cases[] = {
        {"docked", 0, 0, CPoint(panelRect.left + (panelRect.Width() - 974) / 2,
                                panelRect.top + (panelRect.Height() - 718) / 2)},
        {"maximised", 1, 0, CPoint(100 + 448, 50 + 156)},
        {"bar in full screen", 0, 1, CPoint(100 + 448, 50 + 156)},
    };
    for (const auto& c : cases) {
        // Only the flags are set and nothing is resized, so the panel rectangle measured before
        // the loop stays valid for all rows.
        m_panel.m_bMaximised = c.maximised;
        bar->m_bFullScreen = c.barFull;
        Click(FindChildById(settings->GetSafeHwnd(), IDC_CONFIG_PAGE_DEVICE));
        PumpEvents();
        const HWND page = FindWindowByText(L"Device Config");
        ASSERT_TRUE(page) << c.what;
        // The page's client origin is compared, so the expected points leave out any frame around
        // it.
        CPoint placed(0, 0);
        ::ClientToScreen(page, &placed);
        EXPECT_EQ(placed.x, c.at.x) << c.what;
        EXPECT_EQ(placed.y, c.at.y) << c.what;
        // Each page is closed and the close processed before the next row, or the search by title
        // could find the earlier page at its old place.
        CWnd::FromHandle(page)->SendMessage(WM_CLOSE);
        PumpEvents();
    }
    m_panel.m_bMaximised = 0;
    bar->m_bFullScreen = 0;
}

// A successful import through the panel writes "Load" = 1 and the running
// login's "State" into the imported configuration file and asks for the
// restart of the change-user action.
TEST_F(ProbeL06PagePlace, ImportWritesLoadAndTheLoginsStateAndRestarts)
{
    // The name "system" together with all-rights enables the import and export buttons clicked
    // below.
    CLoginDlg login;
    login.m_strUserName = L"system";
    CLoginDlg* savedLogin = theApp.m_pLoginDlg;
    theApp.m_pLoginDlg = &login;
    theApp.m_bAllRights = 1;
    const CString savedIni = theApp.m_strConfigIni;
    theApp.m_strConfigIni = m_ini;
    // Cleared first, so that a non-zero value at the end can only come from this test's import.
    theApp.m_bRestartAfterExit = 0;
    // These seeds go into the export and come back with the import. Load 1 and a State other than
    // 5 at the end therefore show that both were written after the files were copied back.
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
    // The folder answer is queued before the click, because the handler asks for it while the
    // click is processed. The import below needs an answer of its own.
    m_ui.QueueFolderAnswer(CString(target.string().c_str()));
    Click(FindChildById(settings->GetSafeHwnd(), IDC_CONFIG_EXPORT));
    // Checked first because back() must not be called on an empty list.
    ASSERT_FALSE(m_ui.MessageBoxes().empty());
    ASSERT_EQ(m_ui.MessageBoxes().back().text, L"Success to export config file!");

    m_ui.QueueFolderAnswer(CString(target.string().c_str()));
    Click(FindChildById(settings->GetSafeHwnd(), IDC_CONFIG_IMPORT));
    PumpEvents();
    EXPECT_EQ(m_ui.MessageBoxes().back().text, L"Success to import config file!");
    wchar_t value[16] = {};
    // The default is an empty string, so a missing key fails the comparison and does not leave the
    // previous value in the buffer.
    GetPrivateProfileStringW(L"Login_Info", L"Load", L"", value, 16, m_ini);
    EXPECT_EQ(CString(value), L"1");
    GetPrivateProfileStringW(L"Login_Info", L"State", L"", value, 16, m_ini);
    EXPECT_EQ(CString(value), CString(std::to_wstring(login.GetMonitorState()).c_str()));
    EXPECT_NE(CString(value), L"5");
    GetPrivateProfileStringW(L"Login_Info", L"AutoLogin", L"", value, 16, m_ini);
    EXPECT_EQ(CString(value), L"0") << "the change-user action switches the automatic login off";
    EXPECT_NE(theApp.m_bRestartAfterExit, 0);

    // The flag is cleared and the saved values return before login goes out of scope, since theApp
    // still holds its address.
    theApp.m_bRestartAfterExit = 0;
    theApp.m_strConfigIni = savedIni;
    theApp.m_pLoginDlg = savedLogin;
}

// Any message the settings panel pre-translates hides the live view's
// visible right tool strip; Esc and Enter are swallowed.
TEST_F(ProbeL06PagePlace, PanelMessagesHideTheRightStripAndEscEnterAreSwallowed)
{
    CConfigDlg* settings = nullptr;
    for (CWnd* child = m_panel.GetWindow(GW_CHILD); child && !settings; child = child->GetWindow(GW_HWNDNEXT))
        settings = dynamic_cast<CConfigDlg*>(CWnd::FromHandlePermanent(child->GetSafeHwnd()));
    ASSERT_NE(settings, nullptr);
    settings->ShowWindow(SW_SHOW);
    CWnd* strip = m_panel.GetRightToolDlg();
    ASSERT_NE(strip, nullptr);
    // The strip has to be visible beforehand, or finding it hidden later would prove nothing.
    strip->ShowWindow(SW_SHOW);
    ASSERT_TRUE(IsVisible(strip->GetSafeHwnd()));
    MouseMove(settings->GetSafeHwnd(), POINT{80, 300});
    PumpEvents();
    EXPECT_FALSE(IsVisible(strip->GetSafeHwnd()));

    // A dialog normally takes Esc as cancel and Enter as OK, and either would close the panel.
    // That it is still visible shows the keys went no further.
    for (const UINT key : {UINT(VK_ESCAPE), UINT(VK_RETURN)}) {
        PressKey(settings->GetSafeHwnd(), key);
        PumpEvents();
        EXPECT_TRUE(IsVisible(settings->GetSafeHwnd())) << key;
    }
}

// The six page commands without buttons open pages 0 to 5; pages 4 and 5
// pause the recording plans.
TEST_F(ProbeL06PagePlace, PageCommandIdsOpenTheirPages)
{
    CConfigDlg* settings = nullptr;
    for (CWnd* child = m_panel.GetWindow(GW_CHILD); child && !settings; child = child->GetWindow(GW_HWNDNEXT))
        settings = dynamic_cast<CConfigDlg*>(CWnd::FromHandlePermanent(child->GetSafeHwnd()));
    ASSERT_NE(settings, nullptr);
    // The command numbers have a gap after 32875, so the page number cannot be had by subtracting
    // the first command: page 4 is 32878, not 32876.
    const struct { UINT command; const wchar_t* page; bool pauses; } cases[] = {
        {32872, L"Device Config", false}, {32873, L"User Config", false},   {32874, L"EMap Config", false},
        {32875, L"System Config", false}, {32878, L"RecPlan Config", true}, {32879, L"AlarmRecPlan Config", true},
    };
    for (const auto& c : cases) {
        // Reset for every row; otherwise the pause left by page 4 would let page 5 pass without
        // setting it.
        m_context->m_bRecordPlanPaused = 0;
        // The command goes directly to the panel, as from a menu, so no button has to exist or be
        // enabled.
        settings->SendMessage(WM_COMMAND, MAKEWPARAM(c.command, 0));
        PumpEvents();
        const HWND page = FindWindowByText(c.page);
        EXPECT_TRUE(page && IsVisible(page)) << c.command;
        EXPECT_EQ(m_context->m_bRecordPlanPaused != 0, c.pauses) << c.command;
        // A missing page is reported above without ending the loop, so the handle may be null
        // here.
        if (page)
            CWnd::FromHandle(page)->SendMessage(WM_CLOSE);
        PumpEvents();
    }
}

} // namespace
