#pragma once

#include "core/base/SimpleLock.h"
#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class CAppQueues;
class CLogLineDecoder;
class CLogEntry;
class CLogStore;
struct tagLogOperation;

// What the drain works with; all parts outlive it.
struct tagLogDrainParts
{
    CAppQueues* queues = nullptr;
    CLogLineDecoder* decoder = nullptr;
    CLogStore* store = nullptr;
    // The program folder, ending with its separator.
    CString programFolder;
    // The user the error file's folder is named after (the login dialog's).
    std::function<CString()> folderUser;
    // Set once the main frame's exit handler has run.
    std::function<bool()> exiting;
};

// The log window's drain of the device-service log lines: ten lines a tick
// are decoded and stored, and lines that named unknown ids also go to the
// user's error file. A backlog beyond a hundred lines (a burst of alarms) is
// caught up in further batches of ten within the same tick, for at most
// 50 ms of it, so no line is ever dropped and the interface keeps drawing.
// The rows of a tick reach the database together, in one transaction.
// At exit it stores the closing row instead and closes the database.
// Interface thread only.
class CLogDrain
{
public:
    static constexpr std::size_t kLinesPerTick = 10;
    static constexpr std::size_t kCatchUpBacklog = 100;
    static constexpr ULONGLONG kCatchUpBudgetMs = 50;

    explicit CLogDrain(tagLogDrainParts parts);

    // Timer 1 of the log window, every 1000 ms: drains only once a user is
    // logged in and the organisation was first loaded.
    void OnTimer(bool loggedIn);
    // One batch, or the closing row when the program is exiting.
    void FlushLogQueue();
    // A row the program writes of its own, not from a device-service line:
    // an operation of the log's table, the result's key and the event's
    // text, stamped now. What the end tells goes this way, since the lines
    // still queued at the end are not decoded.
    void StoreOwnRow(const tagLogOperation& operation, LPCTSTR resultKey, const CString& event);
    // The login the rows are written for, as a row's event names it.
    CString LoginEvent() const;
    // Under the row lock: the next row number, from 1.
    uint64_t NextRowNumber();

private:
    void DrainBatch();
    // Ten lines from the queue's head, decoded and stored.
    void DecodeLines();
    void StoreClosingEntry();
    void StoreRow(CLogEntry& entry, bool close);

    tagLogDrainParts m_parts;
    CSimpleLock m_rowLock;
    uint64_t m_nRowNumber = 0;
};
