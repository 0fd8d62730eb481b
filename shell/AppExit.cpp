#include "shell/KavoVideoMonitorApp.h"

#include "shell/BoardControl.h"
#include "shell/DamagedFileNotice.h"
#include "shell/LogDlg.h"
#include "shell/LogPumpWnd.h"
#include "shell/LockSign.h"
#include "shell/LoginDlg.h"
#include "shell/LogoutLine.h"

#include "core/context/CommonData.h"
#include "core/context/ConfigBackEnd.h"
#include "core/context/OrgFlags.h"
#include "core/events/BoardCommandPump.h"
#include "core/language/InitLanguage.h"
#include "core/logs/LogDrain.h"
#include "core/logs/LogLineDecoder.h"
#include "core/logs/LogTables.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/fenwa/Fenwa.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/GdiObject.h"
#include "toolkit/ScrollSkin.h"
#include "toolkit/SkinImageCache.h"

void CKavoVideoMonitorApp::SendLogoutLine()
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context || !m_pLoginDlg)
        return;
    ::SendLogoutLine(context->m_dorvan, m_bLoginReady, m_pLoginDlg->m_strServerIP, m_pLoginDlg->m_strUserName);
}

int CKavoVideoMonitorApp::ExitInstance()
{
    // Only a login whose organisation arrived is logged out.
    SendLogoutLine();

    if (m_hLoginBrush) {
        DeleteObject(HGDIOBJ::FromValue(m_hLoginBrush.Value()));
        m_hLoginBrush = HBRUSH();
    }
    CBoardControl::DeleteInstance();
    if (m_pLogDlg && m_pLogDlg->GetSafeHwnd())
        m_pLogDlg->DestroyWindow();
    m_pLogDlg.reset();
    if (m_pLockSign && m_pLockSign->GetSafeHwnd())
        m_pLockSign->DestroyWindow();
    m_pLockSign.reset();
    m_pLogPump.reset();
    m_pBoardPump.reset();

    // The back end is let go while its module is still open, so that the
    // module never calls into a deleted object.
    m_pConfigBackEnd.reset();
    CCommonData* context = CCommonData::PeekInstance();
    // A fill still running now is never adopted: the end takes no new organisation.
    const bool fillLeft = organisationFillsRunning.load() > 0;
    if (context)
        context->Shutdown();
    // Lines still queued are not decoded: the directory they are decoded
    // against is gone with the device service. The closing row is the last.
    if (m_bLoginReady && m_pLogDrain && m_LogStore.Database()) {
        m_bExiting = 1;
        // What the administrator must know of the end reaches the log window.
        if (fillLeft)
            if (const tagLogOperation* change = FindLogOperation(L"DevOrg_Change"))
                m_pLogDrain->StoreOwnRow(
                    *change, L"Error",
                    LangText(L"The organization was still loading when the program ended; it was not taken."));
        m_LogStore.SetRestartOnExit(m_bRestartAfterExit != 0);
        m_bRestartAfterExit = 0;
        m_pLogDrain->FlushLogQueue();
        m_hDatabase = m_LogStore.Database();
    }
    m_pLogDrain.reset();
    m_pLogDecoder.reset();
    if (context)
        CCommonData::DeleteInstance();
    // The files still on their way to the disk are waited for; what it
    // refused to the end is told while the language is still there.
    ShowFilesLostAtEnd(kavo::CAtomicFile::Finish());
    CInitLanguage::DeleteInstance();
    StorageDisconnect();

    delete m_pLoginDlg;
    m_pLoginDlg = nullptr;
    SetSkinScheme(nullptr);
    m_pScrollSkin.reset();
    SkinImageCache::Instance().Clear();
    return CWinApp::ExitInstance();
}
