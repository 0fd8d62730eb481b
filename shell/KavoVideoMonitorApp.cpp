/*
 * Implements the application object's callbacks, database connection, settings and per-login
 * scheme files. The constructor registers static callbacks, which reach the object through theApp;
 * log lines and board frames go into m_Queues, and board events also post a message to the log
 * pump. Plan and monitor-state files are named after the login's server and user, and a file that
 * cannot be loaded leaves its scheme empty. StorageConnect and StorageDisconnect bracket the use
 * of the database handle.
 */
#include "shell/KavoVideoMonitorApp.h"

#include "shell/AboutDlg.h"
#include "shell/BoardControl.h"
#include "shell/LogDlg.h"
#include "shell/LockSign.h"
#include "shell/LogPumpWnd.h"
#include "shell/LoginDlg.h"
#include "shell/PasswordDlg.h"
#include "shell/StartupChecks.h"

#include "core/base/SafeFileName.h"
#include "core/context/CommonData.h"
#include "core/context/ContextProgramFolder.h"
#include "core/context/ConfigBackEnd.h"
#include "core/events/BoardCommandPump.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "core/logs/LogDrain.h"
#include "core/logs/LogLineDecoder.h"
#include "liveview/ManageDlg.h"
#include "platform/crashdump/CrashHandler.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/ostel/Ostel.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/AwaitedWrites.h"
#include "platform/win/CodePage.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/FileApi.h"
#include "platform/win/GdiObject.h"
#include "platform/win/MessageBox.h"
#include "res/resource.h"
#include "toolkit/ScrollSkin.h"
#include "toolkit/SkinImageCache.h"

#include <cstdio>

CKavoVideoMonitorApp theApp;

BEGIN_MESSAGE_MAP(CKavoVideoMonitorApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, &CKavoVideoMonitorApp::OnAppAbout)
END_MESSAGE_MAP()

namespace {

// A device-service log line is cut to this many characters.
constexpr std::size_t kMaxLogLineChars = 1024;

// Written in place of a missing scheme file.
constexpr char kEmptySchemeDocument[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MonitorScheme>\r\n</MonitorScheme>";

std::string AnsiPath(const CString& path)
{
    std::string narrow = kavo::ToNarrow(path.GetString());
    narrow.resize(kavo::CutLength(narrow, 1024));
    return narrow;
}

// A scheme file that cannot be read: a missing one is created empty; one that
// exists is left as it was and kept aside, so that a damaged document is not
// lost to the next save. The scheme starts empty either way.
bool LoadSchemeOrEmpty(IMonitorSchemeFile& scheme, const CString& path)
{
    // A negative result means the load failed; zero and above count as loaded.
    if (scheme.LoadFile(AnsiPath(path).c_str()) >= 0)
        return true;
    if (PathFileExistsW(path))
        kavo::KeepDamagedCopy(kavo::NativePath(path));
    else
        kavo::CAtomicFile::Write(kavo::NativePath(path), kEmptySchemeDocument);
    // False even when the empty file was just written, so the caller must clear whatever the
    // scheme still holds from an earlier login.
    return false;
}

} // namespace

CKavoVideoMonitorApp::CKavoVideoMonitorApp()
{
    // The callbacks are static functions that use theApp, the object being constructed here, so
    // they carry no pointer to it.
    SetDefaultRights(m_Rights);
    InstallCrashHandler();
    CBoardControl::GetInstance()->SetFrameCallback(&CKavoVideoMonitorApp::OnBoardFrame);
    SetLogCallbackFunc(&CKavoVideoMonitorApp::OnDeviceLogLine, nullptr);
    RegisterMessageCallback(&CKavoVideoMonitorApp::OnSplashMessage);
    m_FaceConfig = tagFaceConfig{};
}

// Defined where the owned parts are complete types.
CKavoVideoMonitorApp::~CKavoVideoMonitorApp() = default;

void CKavoVideoMonitorApp::OnDeviceLogLine(void*, const char* line, void*)
{
    if (!line)
        return;
    std::wstring wide = kavo::ToWide(line);
    // The limit applies after conversion, so it counts wide characters, not the bytes of the
    // incoming line.
    if (wide.size() > kMaxLogLineChars)
        wide.resize(kMaxLogLineChars);
    theApp.m_Queues.AppendLogLine(CString(wide.c_str()));
}

void CKavoVideoMonitorApp::OnBoardFrame(const BYTE* frame, int length)
{
    // Zero length reports a silent board and is passed on even before login or while the screen is
    // locked; the frames themselves are dropped in both states.
    if (length == 0) {
        theApp.PostToLogPump(WM_KAVO_BOARD_SILENT);
        return;
    }
    if (length < 0 || !theApp.m_bLoginReady || theApp.m_bScreenLocked)
        return;
    // The pump is woken only when the queue answers true for the appended frame.
    if (theApp.m_Queues.AppendBoardFrame(frame, static_cast<std::size_t>(length)))
        theApp.PostToLogPump(WM_KAVO_BOARD_FRAMES);
}

BOOL CKavoVideoMonitorApp::OnMonitorFound(HMONITOR hMonitor, HDC, LPRECT, LPARAM)
{
    // The size before insertion serves as the key, so monitors are numbered from 0 in the order
    // found; returning TRUE keeps the enumeration going.
    const int index = static_cast<int>(theApp.m_Monitors.size());
    theApp.m_Monitors[index] = hMonitor;
    return TRUE;
}

void CKavoVideoMonitorApp::OnStorageMessage(HANDLE, int message, void*)
{
    // Only message -1 is acted on: it marks the database closed here and in the log store.
    if (message == -1) {
        theApp.m_bDatabaseClosed = 1;
        theApp.m_LogStore.OnDatabaseClosed();
    }
}

int CKavoVideoMonitorApp::OnSplashMessage()
{
    return 0;
}

bool CKavoVideoMonitorApp::StorageConnect()
{
    if (kavo_SQLite_Initialize() < 0)
        return false;
    // The database lies in the program folder whatever the current folder is.
    const CString path = CString(GetModulePathInfo(HINSTANCE()).folder) + L"KSoft_Sqlite.db";
    CString error;
    if (!OpenStartupDatabase(path, &m_hDatabase, &error)) {
        // Undoes the initialisation above, so a failed connection leaves the SQLite module as it
        // was before the call.
        kavo_SQLite_UnInitialize();
        ReportStartupFailure(error);
        return false;
    }
    // The flag is cleared before the callback is registered, so a close message arriving
    // afterwards is not overwritten.
    m_bDatabaseClosed = 0;
    kavo_SQLite_CreateTab(m_hDatabase);
    kavo_SQLite_SetMsgCallback(m_hDatabase, &CKavoVideoMonitorApp::OnStorageMessage, nullptr);
    return true;
}

void CKavoVideoMonitorApp::StorageDisconnect()
{
    if (m_hDatabase) {
        kavo_SQLite_DisConnect(m_hDatabase);
        // With the handle reset, a second call does not disconnect the same database again.
        m_hDatabase = HANDLE();
    }
    kavo_SQLite_UnInitialize();
}

void CKavoVideoMonitorApp::LoadSettings(const tagLocalConfig* record, const CString& programFolder)
{
    // Both halves are loaded before the brush is made, because the brush takes its colour from
    // m_clrLogin.
    LoadLocalSettings(*this, record, programFolder);
    LoadConfigFile(*this, *this, programFolder);
    // The brush of an earlier load is deleted first, otherwise each reload would leak a GDI
    // object.
    if (m_hLoginBrush)
        DeleteObject(HGDIOBJ::FromValue(m_hLoginBrush.Value()));
    m_hLoginBrush = CreateSolidBrush(m_clrLogin);
}

void CKavoVideoMonitorApp::LoadPlanFile(IMonitorSchemeFile& scheme)
{
    // Without a login window both names are empty, and the path is built from empty names.
    const CString server = m_pLoginDlg ? m_pLoginDlg->m_strServerIP : CString();
    const CString user = m_pLoginDlg ? m_pLoginDlg->m_strUserName : CString();
    // Server "srv" and user "ann", if SafeFileName leaves them unchanged, give "srv_ann.kplan".
    // SavePlanFile must build the same name, or saved plans would not be found again.
    const CString path = ContextProgramFolder() + SafeFileName(server) + L"_" +
                         SafeFileName(user) + L".kplan";
    if (!LoadSchemeOrEmpty(scheme, path)) {
        scheme.ClearPlans();
        scheme.ClearTasks();
    }
    // Set even when the scheme starts empty, so an unreadable file also counts as loaded.
    m_bPlanLoaded = 1;
}

int CKavoVideoMonitorApp::SavePlanFile(IMonitorSchemeFile& scheme)
{
    const CString server = m_pLoginDlg ? m_pLoginDlg->m_strServerIP : CString();
    const CString user = m_pLoginDlg ? m_pLoginDlg->m_strUserName : CString();
    const CString path = ContextProgramFolder() + SafeFileName(server) + L"_" +
                         SafeFileName(user) + L".kplan";
    // The editors go on once the file is on the disk.
    kavo::CAwaitedWrites awaited;
    // The object above is created before the save so that it can cover the writes SaveFile starts.
    // A save that reports success still becomes a failure when those writes did not succeed.
    int result = scheme.SaveFile(AnsiPath(path).c_str());
    if (result >= 0 && !awaited.Succeeded())
        result = MONITORSCHEME_FILE_FAILED;
    if (result < 0) {
        AfxMessageBox(LangText(L"failed to save xml!"));
        return result;
    }
    // Reached only after a successful save: the plan then counts as not loaded, while a failed
    // save leaves the flag unchanged.
    m_bPlanLoaded = 0;
    return 0;
}

namespace {

// For server "srv" and user "ann" this gives "srv_ann.kavoMonitor" per user and "srv.kavoMonitor"
// when all users of the server share one state.
CString MonitorStatePath(const CString& server, const CString& user, bool perUser)
{
    CString path = ContextProgramFolder() + L"MonitorState/" + SafeFileName(server);
    if (perUser)
        path += L"_" + SafeFileName(user);
    return path + L".kavoMonitor";
}

} // namespace

void CKavoVideoMonitorApp::LoadMonitorState(IMonitorSchemeFile& scheme, int choice)
{
    const CString folder = ContextProgramFolder() + L"MonitorState";
    // The folder must exist before loading, since a missing state file is written into it at once.
    if (!PathIsDirectoryW(folder))
        CreateDirectoryW(folder, nullptr);
    // The names are copied into members, so once the login window is gone the last known server
    // and user still select the file.
    if (m_pLoginDlg) {
        m_strStateServer = m_pLoginDlg->m_strServerIP;
        m_strStateUser = m_pLoginDlg->m_strUserName;
    }
    // Here choice 1 selects the per-user file, whereas SaveMonitorState selects it with perServer
    // 0; callers must keep the two senses apart.
    if (!LoadSchemeOrEmpty(scheme, MonitorStatePath(m_strStateServer, m_strStateUser, choice == 1)))
        scheme.ClearConfigs();
}

int CKavoVideoMonitorApp::SaveMonitorState(IMonitorSchemeFile& scheme, int perServer)
{
    const CString folder = ContextProgramFolder() + L"MonitorState";
    if (!PathIsDirectoryW(folder))
        CreateDirectoryW(folder, nullptr);
    if (m_pLoginDlg) {
        m_strStateServer = m_pLoginDlg->m_strServerIP;
        m_strStateUser = m_pLoginDlg->m_strUserName;
    }
    return scheme.SaveFile(AnsiPath(MonitorStatePath(m_strStateServer, m_strStateUser, perServer == 0)).c_str());
}

void CKavoVideoMonitorApp::SaveStateAndFreeImages()
{
    CCommonData* context = CCommonData::PeekInstance();
    // The state is saved only when a context exists, its SLOT_MANAGE window is a CManageDlg and a
    // user is logged in.
    if (auto* panel = context ? dynamic_cast<CManageDlg*>(context->GetWindow(SLOT_MANAGE)) : nullptr;
        panel && m_bLoggedIn)
        panel->SaveMonitorState();
    // Runs whether or not a state was saved, and after the panel has finished its save.
    SkinImageCache::Instance().Clear();
}

void CKavoVideoMonitorApp::OnAppAbout()
{
    // The box lives on the stack, which works because DoModal returns only once it is closed.
    CAboutDlg about(m_pMainWnd);
    about.DoModal();
}
