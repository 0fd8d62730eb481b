/*
 * Packs log entries into fixed-size records and hands them to the SQLite module, either singly or
 * as a gathered batch. One buffer holds both the open batch and the rows of failed batches, so
 * rows are written in the order they came. A row with the close flag flushes that buffer, is
 * written last, and then ends the connection and may start the program again.
 */
#include "core/logs/LogStore.h"

#include "core/context/ModulePath.h"
#include "core/language/InitLanguage.h"
#include "core/logs/LogData.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/win/FolderLock.h"
#include "platform/win/Process.h"
#include "platform/win/Sync.h"
#include "platform/win/WinUser.h"

#include <cstdio>

void CLogStore::SetLogin(const CString& serverIp, const CString& userName)
{
    m_strServerIP = serverIp;
    m_strUserName = userName;
}

void CLogStore::AddLogToDatabase(const CLogEntry& entry, bool close)
{
    // After the close the handle is empty, so further calls end here and neither close nor restart
    // a second time.
    if (!m_hDatabase)
        return;
    if ((m_strServerIP.IsEmpty() || m_strUserName.IsEmpty()) && m_loginSource)
        m_loginSource(&m_strServerIP, &m_strUserName);
    const tagLogData record =
        MakeLogData(entry, m_strUserName, CInitLanguage::GetInstance()->GetLanguageIndex());
    const LogDataBytes bytes = PackLogData(record);
    // Outside a batch a row still queues behind rows that wait, and the whole buffer is tried
    // again at once. Writing it directly would put it ahead of older rows.
    if (!close && (m_bBatching || !m_waiting.empty())) {
        m_waiting.insert(m_waiting.end(), bytes.begin(), bytes.end());
        if (!m_bBatching)
            StoreWaitingRows(false);
        return;
    }
    if (close)
        StoreWaitingRows(true);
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
    StoreWaitingRows(false);
}

void CLogStore::StoreWaitingRows(bool last)
{
    if (m_waiting.empty())
        return;
    const int count = static_cast<int>(m_waiting.size() / kLogDataSize);
    const int result = kavo_SQLite_AddLogDataBatch(m_hDatabase, m_waiting.data(), count);
    // Rows of the operation log kept or lost are the administrator's to know.
    if (result >= 0) {
        if (m_bBatchFailing) {
            std::fprintf(stderr, "log: the database takes rows again, the %d rows kept are stored\n", count);
            m_bBatchFailing = false;
        }
        m_waiting.clear();
        return;
    }
    if (last) {
        std::fprintf(stderr, "log: %d rows could not be stored (result %d) and are lost\n", count, result);
        m_waiting.clear();
        m_bBatchFailing = false;
        return;
    }
    // Reported at the first failure of a run only; later failures stay quiet until a batch
    // succeeds.
    if (!m_bBatchFailing) {
        std::fprintf(stderr, "log: %d rows could not be stored (result %d), kept to be stored with the next rows\n",
                     count, result);
        m_bBatchFailing = true;
        if (m_failureReport) {
            char why[512] = {};
            kavo_SQLite_GetLastError(m_hDatabase, why, sizeof why);
            m_failureReport(why, result == KAVO_SQLITE_E_FULL);
        }
    }
    // Checked only after a failed attempt. With 10010 rows waiting, the 10 at the front, the
    // oldest, are removed.
    if (count > kMaxWaitingRows) {
        const int given = count - kMaxWaitingRows;
        m_waiting.erase(m_waiting.begin(), m_waiting.begin() + std::ptrdiff_t(given) * std::ptrdiff_t(kLogDataSize));
        std::fprintf(stderr, "log: the database still takes no rows, the %d oldest rows kept are lost\n", given);
    }
}

// The module reports the close through its callback; a report that never
// comes must not keep the program from ending.
void CLogStore::CloseDatabase()
{
    // Cleared before the disconnect, because the report may arrive during that call and clearing
    // it afterwards would lose it.
    m_bDatabaseClosed = false;
    kavo_SQLite_DisConnect(m_hDatabase);
    m_hDatabase = HANDLE();
    for (DWORD waited = 0; !m_bDatabaseClosed; ++waited) {
        // Counts sleeps of at least 1 ms, so the real wait can exceed the limit. A limit of 0 does
        // not wait at all.
        if (waited >= m_closeWaitMs) {
            std::fprintf(stderr, "log: the database did not report its close in time, going on\n");
            return;
        }
        Sleep(1);
    }
}

void CLogStore::Restart()
{
    // The next copy takes the program folder over: this one has written
    // its last (the closing row) and lets the folder's lock go.
    kavo::UnlockProgramFolder();
    const ModulePathInfo& path = GetModulePathInfo(HINSTANCE());
    ShellExecuteW(HWND(), nullptr, path.fullPath, nullptr, path.folder, SW_SHOWNORMAL);
}
