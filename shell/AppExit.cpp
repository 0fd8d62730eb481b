#include "shell/KavoVideoMonitorApp.h"

#include "shell/BoardControl.h"
#include "shell/LogDlg.h"
#include "shell/LogPumpWnd.h"
#include "shell/LoginDlg.h"
#include "shell/LogoutLine.h"

#include "core/context/CommonData.h"
#include "core/context/ConfigBackEnd.h"
#include "core/events/BoardCommandPump.h"
#include "core/language/InitLanguage.h"
#include "core/logs/LogDrain.h"
#include "core/logs/LogLineDecoder.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/fenwa/Fenwa.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/win/CodePage.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Time.h"
#include "toolkit/ScrollSkin.h"
#include "toolkit/SkinImageCache.h"

#include <cstring>
#include <vector>

namespace {

// The 784-byte log row of the storage module.
constexpr std::size_t kLogRowSize = 784;
constexpr std::size_t kLogRowTime = 0;
constexpr std::size_t kLogRowEvent = 32;
constexpr std::size_t kLogRowCategory = 576;
constexpr std::size_t kLogRowType = 580;
constexpr std::size_t kLogRowLanguage = 716;
constexpr int kCategoryEvent = 1;
constexpr int kTypeDeviceLog = 11;

void PutInt(BYTE* row, std::size_t offset, int value)
{
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        row[offset + i] = static_cast<BYTE>(u >> (8 * i));
}

CString NowText()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString text;
    text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                now.wSecond);
    return text;
}

} // namespace

void CKavoVideoMonitorApp::SendLogoutLine()
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context || !m_pLoginDlg)
        return;
    ::SendLogoutLine(context->m_dorvan, m_bLoggedIn, m_pLoginDlg->m_strServerIP, m_pLoginDlg->m_strUserName);
}

void CKavoVideoMonitorApp::StorePendingLogLines()
{
    // Lines still waiting reach the log rows before the storage module closes.
    const std::vector<CString> lines = m_Queues.TakeLogLines(m_Queues.LogLineCount());
    if (!m_hDatabase)
        return;
    const CString time = NowText();
    const int language = CInitLanguage::GetInstance()->GetLanguageIndex();
    // One transaction for all of them: the program is closing.
    std::vector<BYTE> rows(lines.size() * kLogRowSize);
    BYTE* row = rows.data();
    for (const CString& line : lines) {
        kavo::CopyToNarrowField(reinterpret_cast<char*>(row + kLogRowTime), 32, time.GetString());
        kavo::CopyToNarrowField(reinterpret_cast<char*>(row + kLogRowEvent), 256, line.GetString());
        PutInt(row, kLogRowCategory, kCategoryEvent);
        PutInt(row, kLogRowType, kTypeDeviceLog);
        PutInt(row, kLogRowLanguage, language);
        row += kLogRowSize;
    }
    if (!lines.empty())
        kavo_SQLite_AddLogDataBatch(m_hDatabase, rows.data(), static_cast<int>(lines.size()));
}

int CKavoVideoMonitorApp::ExitInstance()
{
    // Every accepted login is logged out, even one whose organisation never arrived.
    SendLogoutLine();

    if (m_hLoginBrush) {
        DeleteObject(HGDIOBJ::FromValue(m_hLoginBrush.Value()));
        m_hLoginBrush = HBRUSH();
    }
    CBoardControl::DeleteInstance();
    if (m_pLogDlg && m_pLogDlg->GetSafeHwnd())
        m_pLogDlg->DestroyWindow();
    m_pLogDlg.reset();
    m_pLogPump.reset();
    m_pBoardPump.reset();

    // The back end is let go while its module is still open, so that the
    // module never calls into a deleted object.
    m_pConfigBackEnd.reset();
    CCommonData* context = CCommonData::PeekInstance();
    if (context)
        context->Shutdown();
    // The device service has stopped: every line it logged is waiting now,
    // and reaches the log rows before the closing row closes the database.
    StorePendingLogLines();
    if (m_bLoginReady && m_pLogDrain && m_LogStore.Database()) {
        m_bExiting = 1;
        m_LogStore.SetRestartOnExit(m_bRestartAfterExit != 0);
        m_bRestartAfterExit = 0;
        m_pLogDrain->FlushLogQueue();
        m_hDatabase = m_LogStore.Database();
    }
    m_pLogDrain.reset();
    m_pLogDecoder.reset();
    if (context)
        CCommonData::DeleteInstance();
    CInitLanguage::DeleteInstance();
    StorageDisconnect();

    delete m_pLoginDlg;
    m_pLoginDlg = nullptr;
    SetSkinScheme(nullptr);
    m_pScrollSkin.reset();
    SkinImageCache::Instance().Clear();
    return CWinApp::ExitInstance();
}
