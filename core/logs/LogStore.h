#pragma once

#include "core/logs/LogEntry.h"
#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

// Stores log entries as rows of the storage module, a batch of them in one
// transaction, and at exit closes the database after the closing row, waits
// a bounded time for the module's close report and starts the program again
// when asked. Holds the application's connection handle (0 when there is
// none), the login the rows are written for and the restart flag. Interface
// thread, except the close report, which may come from any thread.
class CLogStore
{
public:
    static constexpr DWORD kDefaultCloseWaitMs = 5000;
    // Fills the server address and user name from the login dialog.
    using LoginSource = std::function<void(CString* serverIp, CString* userName)>;

    CLogStore() = default;
    CLogStore(const CLogStore&) = delete;
    CLogStore& operator=(const CLogStore&) = delete;

    void SetDatabase(HANDLE database) { m_hDatabase = database; }
    HANDLE Database() const { return m_hDatabase; }
    // The storage module's close report (message -1).
    void OnDatabaseClosed() { m_bDatabaseClosed = true; }
    bool IsDatabaseClosed() const { return m_bDatabaseClosed; }

    void SetLogin(const CString& serverIp, const CString& userName);
    const CString& ServerIP() const { return m_strServerIP; }
    const CString& UserName() const { return m_strUserName; }
    void SetLoginSource(LoginSource source) { m_loginSource = std::move(source); }

    void SetRestartOnExit(bool restart) { m_bRestartOnExit = restart; }
    bool RestartOnExit() const { return m_bRestartOnExit; }
    void SetCloseWaitLimit(DWORD milliseconds) { m_closeWaitMs = milliseconds; }
    // Told when the file begins to refuse rows (once, and again only after it
    // took rows in between): the storage module's cause in words, and whether
    // the disk is full. The rows wait in memory meanwhile.
    using FailureReport = std::function<void(const std::string& why, bool diskFull)>;
    void SetFailureReport(FailureReport report) { m_failureReport = std::move(report); }

    // Rows kept from failed batches, at most; past it the oldest are given up.
    static constexpr int kMaxWaitingRows = 10000;

    // Stores one row; nothing at all without a connection. Inside a batch, or
    // while rows of a failed batch wait, the row joins the rows waiting. With
    // close: the rows waiting and this one are stored, the connection is
    // closed afterwards and the restart runs when asked.
    void AddLogToDatabase(const CLogEntry& entry, bool close);

    // Rows stored from BeginBatch to EndBatch reach the database together at
    // EndBatch, in their order: one transaction, one commit. Every failure of
    // the log table is one of the file (busy, full, unreadable), never of one
    // row: a batch that fails is reported and kept whole, to be stored with
    // the next batch once the file takes rows again.
    void BeginBatch() { m_bBatching = true; }
    void EndBatch();

private:
    // With last (the connection closes next) rows that fail are reported lost.
    void StoreWaitingRows(bool last);
    void CloseDatabase();
    void Restart();

    HANDLE m_hDatabase{};
    std::atomic<bool> m_bDatabaseClosed{false};
    bool m_bRestartOnExit = false;
    CString m_strServerIP;
    CString m_strUserName;
    LoginSource m_loginSource;
    FailureReport m_failureReport;
    DWORD m_closeWaitMs = kDefaultCloseWaitMs;
    bool m_bBatching = false;
    // Set from a failed batch until the next batch is stored.
    bool m_bBatchFailing = false;
    // The rows of the open batch and those kept from failed ones, in order,
    // laid end to end as the storage module takes them.
    std::vector<BYTE> m_waiting;
};
