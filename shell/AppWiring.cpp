#include "shell/KavoVideoMonitorApp.h"

#include "shell/AppParts.h"
#include "shell/LogDlg.h"
#include "shell/LogPumpWnd.h"
#include "shell/LoginDlg.h"
#include "shell/ScreenLockFilter.h"
#include "core/events/RoutingMessages.h"

#include "core/context/CommonData.h"
#include "core/context/ConfigBackEnd.h"
#include "core/events/BoardCommandPump.h"
#include "core/language/InitLanguage.h"
#include "core/logs/LogDecoderContext.h"
#include "core/logs/LogDrain.h"
#include "core/logs/LogLineDecoder.h"
#include "core/logs/LogTables.h"
#include "platform/win/CodePage.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/FileApi.h"
#include "platform/win/MessageBox.h"

#include <utility>

// The context is built with this program's services; it must be set before
// the context is first asked for.
void CKavoVideoMonitorApp::InstallContextParts()
{
    tagAppHooks hooks;
    hooks.onUserDeleted = [] { theApp.OnUserDeleted(); };
    hooks.loginReady = [] { theApp.m_bLoginReady = 1; };
    hooks.logWindow = [] { return static_cast<CWnd*>(theApp.m_pLogPump.get()); };
    hooks.layoutSetting = [] { return theApp.m_strStartFullScreen; };
    hooks.deviceLogLine = [](const std::string& line) { OnDeviceLogLine(nullptr, line.c_str(), nullptr); };
    hooks.lampSectionSwitches = [] {
        return LampSwitchArray{theApp.m_bDevRunRecord, theApp.m_bDevRunDetect, theApp.m_bDevRunCover,
                               theApp.m_bDevRunLose, theApp.m_bDevRunExternal};
    };
    CCommonData::SetParts(MakeContextParts(std::move(hooks)));
}

bool CKavoVideoMonitorApp::OpenConfigBackEnd(CCommonData& context)
{
    tagConfigBackEndParts parts;
    parts.dorvan = context.m_dorvan;
    parts.programFolder = context.m_programFolder;
    parts.database = m_hDatabase;
    parts.send = [&context](const tagLogicMsg& request) { context.SendLogicCommand(&request); };
    parts.window = [&context](WindowSlot slot) { return context.GetWindow(slot); };
    // The module's window closed: the recording service reads the plans again and runs them.
    parts.configClosed = [&context] { context.m_bRecordPlanPaused = 0; };
    m_pConfigBackEnd = std::make_unique<CConfigBackEnd>(std::move(parts));
    if (m_pConfigBackEnd->Open(&context.m_configHandle))
        return true;
    m_pConfigBackEnd.reset();
    return false;
}

void CKavoVideoMonitorApp::StartLogPump(CCommonData& context)
{
    m_LogStore.SetDatabase(m_hDatabase);
    m_LogStore.SetLoginSource([](CString* server, CString* user) {
        if (theApp.m_pLoginDlg) {
            *server = theApp.m_pLoginDlg->m_strServerIP;
            *user = theApp.m_pLoginDlg->m_strUserName;
        }
    });
    // Rows the database refuses wait in memory; the user is told once that
    // they are lost if the program ends before the file takes them.
    m_LogStore.SetFailureReport([folder = context.m_programFolder](const std::string& why, bool diskFull) {
        kavo::TellFileNotSaved({kavo::NativePath(folder + L"KSoft_Sqlite.db"), why, diskFull, true});
    });
    m_pLogDecoder = std::make_unique<CLogLineDecoder>(
        ContextLogDecoderParts([](const CLogEntry& entry) { theApp.m_LogStore.AddLogToDatabase(entry, false); }));

    tagLogDrainParts drain;
    drain.queues = &m_Queues;
    drain.decoder = m_pLogDecoder.get();
    drain.store = &m_LogStore;
    drain.programFolder = context.m_programFolder;
    drain.folderUser = [] { return theApp.m_pLoginDlg ? theApp.m_pLoginDlg->m_strUserName : CString(); };
    drain.exiting = [] { return theApp.m_bExiting != 0; };
    m_pLogDrain = std::make_unique<CLogDrain>(std::move(drain));

    tagBoardPumpParts board;
    board.queues = &m_Queues;
    board.window = [&context](WindowSlot slot) { return context.GetWindow(slot); };
    board.isScreenLocked = [] { return theApp.m_bScreenLocked != 0; };
    board.lockScreen = [&context] {
        // The unlock dialog opens on the next click, so the lock can always be lifted.
        LockScreenFromBoard(true, theApp.m_bScreenLocked);
    };
    board.setClosingAllDialogs = [](bool closing) { theApp.m_bClosingAllDialogs = closing ? 1 : 0; };
    board.owner = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : HWND();
    board.hasRight = [](int rightByte) { return theApp.HasUserRight(rightByte); };
    m_pBoardPump = std::make_unique<CBoardCommandPump>(std::move(board));

    // Once the exit has begun the closing row belongs to the exit alone: a late
    // tick must not close the database before the last lines are stored.
    m_pLogPump = std::make_unique<CLogPumpWnd>(*m_pLogDrain, *m_pBoardPump,
                                               [] { return theApp.m_bLoggedIn != 0 && !theApp.m_bExiting; });
    m_pLogPump->CreatePump();

    tagLogDlgParts log;
    log.database = [] { return theApp.m_hDatabase; };
    log.userName = [] { return theApp.m_pLoginDlg ? theApp.m_pLoginDlg->m_strUserName : CString(); };
    log.allRights = [] { return theApp.m_bAllRights != 0; };
    log.programFolder = context.m_programFolder;
    log.maxRows = [] { return theApp.m_nLogQueryMax; };
    log.onTick = [] {
        if (theApp.m_pLogDrain)
            theApp.m_pLogDrain->OnTimer(theApp.m_bLoggedIn != 0 && !theApp.m_bExiting);
    };
    m_pLogDlg = std::make_unique<CLogDlg>(std::move(log));
    // Both run on this thread: the pump's timer stops before the log
    // window's first tick, so no line is drained twice or left behind.
    if (m_pLogDlg->CreateHidden())
        m_pLogPump->HandOverDrain();
}

void CKavoVideoMonitorApp::PostToLogPump(UINT message)
{
    if (CLogPumpWnd* pump = m_pLogPump.get())
        pump->PostOnce(message);
}

bool CKavoVideoMonitorApp::HasUserRight(int rightByte) const
{
    if (m_bAllRights)
        return true;
    if (rightByte < 0 || rightByte >= static_cast<int>(tagUserRights::kSize))
        return false;
    return m_Rights.bytes[rightByte] == 1;
}

void CKavoVideoMonitorApp::SampleCpuUsage()
{
    CCpuMeter::SampleCpuUsage();
    PushCpuUsage();
}

void CKavoVideoMonitorApp::OnUserDeleted()
{
    // Kept now: the end follows, and lines still queued then are not stored.
    if (m_pLogDrain)
        if (const tagLogOperation* deleted = FindLogOperation(L"User_Deleted"))
            m_pLogDrain->StoreOwnRow(*deleted, L"Par", m_pLogDrain->LoginEvent());
    // Told by the main window after the routing that found it, not inside it.
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        m_pMainWnd->PostMessage(WM_KAVO_USER_DELETED);
}
