#include "core/logs/LogStore.h"

#include "core/context/ModulePath.h"
#include "core/language/InitLanguage.h"
#include "core/logs/LogData.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/win/Process.h"
#include "platform/win/Sync.h"
#include "platform/win/WinUser.h"

void CLogStore::SetLogin(const CString& serverIp, const CString& userName)
{
    m_strServerIP = serverIp;
    m_strUserName = userName;
}

void CLogStore::AddLogToDatabase(const CLogEntry& entry, bool close)
{
    if (!m_hDatabase)
        return;
    if ((m_strServerIP.IsEmpty() || m_strUserName.IsEmpty()) && m_loginSource)
        m_loginSource(&m_strServerIP, &m_strUserName);
    const tagLogData record =
        MakeLogData(entry, m_strUserName, CInitLanguage::GetInstance()->GetLanguageIndex());
    const LogDataBytes bytes = PackLogData(record);
    if (m_bBatching && !close) {
        m_waiting.insert(m_waiting.end(), bytes.begin(), bytes.end());
        return;
    }
    StoreWaitingRows();
    kavo_SQLite_AddLogData(m_hDatabase, bytes.data());
    if (!close)
        return;
    CloseDatabase();
    if (m_bRestartOnExit) {
        m_bRestartOnExit = false;
        Restart();
    }
}

void CLogStore::EndBatch()
{
    m_bBatching = false;
    StoreWaitingRows();
}

void CLogStore::StoreWaitingRows()
{
    if (m_waiting.empty())
        return;
    const int count = static_cast<int>(m_waiting.size() / kLogDataSize);
    const int result = kavo_SQLite_AddLogDataBatch(m_hDatabase, m_waiting.data(), count);
    if (result < 0) {
        CString report;
        report.Format(L"log: a batch of %d rows could not be stored (result %d), storing them one by one", count,
                      result);
        OutputDebugStringW(report);
        int lost = 0;
        for (std::size_t offset = 0; offset < m_waiting.size(); offset += kLogDataSize) {
            if (kavo_SQLite_AddLogData(m_hDatabase, m_waiting.data() + offset) < 0)
                ++lost;
        }
        if (lost > 0) {
            report.Format(L"log: %d of the batch's %d rows could not be stored", lost, count);
            OutputDebugStringW(report);
        }
    }
    m_waiting.clear();
}

// The module reports the close through its callback; a report that never
// comes must not keep the program from ending.
void CLogStore::CloseDatabase()
{
    m_bDatabaseClosed = false;
    kavo_SQLite_DisConnect(m_hDatabase);
    m_hDatabase = HANDLE();
    for (DWORD waited = 0; !m_bDatabaseClosed; ++waited) {
        if (waited >= m_closeWaitMs) {
            OutputDebugStringW(L"log: the database did not report its close in time, going on");
            return;
        }
        Sleep(1);
    }
}

void CLogStore::Restart()
{
    const ModulePathInfo& path = GetModulePathInfo(HINSTANCE());
    ShellExecuteW(HWND(), nullptr, path.fullPath, nullptr, path.folder, SW_SHOWNORMAL);
}
