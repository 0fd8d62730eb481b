/*
 * Runs on the log window's timer and moves queued device-service lines through the decoder into
 * log rows, and also builds the program's own rows directly. Each tick opens a batch in the store,
 * decodes, then ends the batch, which writes what was gathered. Once the program is exiting, a
 * tick writes the closing row instead, and that call also closes the database.
 */
#include "core/logs/LogDrain.h"

#include "core/base/AutoLock.h"
#include "core/context/AppQueues.h"
#include "core/context/OrgFlags.h"
#include "core/language/InitLanguage.h"
#include "core/logs/ErrorFile.h"
#include "core/logs/LogEntry.h"
#include "core/logs/LogLineDecoder.h"
#include "core/logs/LogStore.h"
#include "core/logs/LogTables.h"
#include "platform/win/CodePage.h"
#include "platform/win/Clock.h"
#include "platform/win/Time.h"

#include <string>
#include <utility>

CLogDrain::CLogDrain(tagLogDrainParts parts) : m_parts(std::move(parts)) {}

void CLogDrain::OnTimer(bool loggedIn)
{
    if (loggedIn && firstOrgDone)
        FlushLogQueue();
}

void CLogDrain::FlushLogQueue()
{
    // Without an exiting function the program counts as running.
    if (m_parts.exiting && m_parts.exiting())
        StoreClosingEntry();
    else
        DrainBatch();
}

uint64_t CLogDrain::NextRowNumber()
{
    CAutoLock hold(m_rowLock);
    return ++m_nRowNumber;
}

void CLogDrain::DrainBatch()
{
    const ULONGLONG start = GetTickCount64();
    // The tick's rows are stored together, in one transaction.
    m_parts.store->BeginBatch();
    DecodeLines();
    // The time is checked between batches only, so a started batch is finished. With 130 lines
    // queued and none arriving, three batches run and 100 stay for later ticks.
    while (m_parts.queues->LogLineCount() > kCatchUpBacklog && GetTickCount64() - start < kCatchUpBudgetMs)
        DecodeLines();
    m_parts.store->EndBatch();
}

void CLogDrain::DecodeLines()
{
    for (const CString& line : m_parts.queues->TakeLogLines(kLinesPerTick)) {
        std::string narrow = kavo::ToNarrow(std::wstring_view(line.GetString(), line.GetLength()));
        narrow.resize(kavo::CutLength(narrow, CLogLineDecoder::kMaxLineBytes));
        if (m_parts.decoder->DecodeLogLine(narrow))
            continue;
        const CString user = m_parts.folderUser ? m_parts.folderUser() : CString();
        // The decoder has already stored the row when it gives false. The error file gets the line
        // as queued, not the cut narrow copy.
        ErrorFile::Append(m_parts.programFolder, user, line, m_parts.store->ServerIP(), m_parts.store->UserName());
    }
}

// The last row of a run; queued lines are left undecoded.
void CLogDrain::StoreClosingEntry()
{
    CLogEntry entry;
    entry.logClass = 1;
    entry.type = 1;
    entry.operation = LangText(L"Close CMS");
    entry.result = LangText(L"Par");
    entry.event = LoginEvent();
    // The store drops its connection here, so a later tick's closing row is ignored there.
    StoreRow(entry, true);
}

CString CLogDrain::LoginEvent() const
{
    return LangText(L"IP:") + m_parts.store->ServerIP() + L" " + LangText(L"Port:9000 and user:") +
           m_parts.store->UserName();
}

void CLogDrain::StoreOwnRow(const tagLogOperation& operation, LPCTSTR resultKey, const CString& event)
{
    CLogEntry entry;
    entry.logClass = operation.logClass;
    entry.type = operation.type;
    entry.operation = LangText(operation.text);
    entry.result = LangText(resultKey);
    entry.event = event;
    StoreRow(entry, false);
}

void CLogDrain::StoreRow(CLogEntry& entry, bool close)
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    entry.time.Format(L"%04d-%02d-%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                      now.wSecond);
    // These rows concern no device or server, unlike decoded ones, which start as unknown.
    entry.sourceKind = LOG_SOURCE_NONE;
    entry.rowNumber = NextRowNumber();
    m_parts.store->AddLogToDatabase(entry, close);
}
