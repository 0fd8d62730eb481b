/*
 * Hands log lines and keyboard frames from foreign threads to the interface thread through two
 * bounded queues. The Append methods add under the lock, and the Take methods copy out what waits
 * and empty the queue in the same hold, so no entry is taken twice.
 */
#include "shell/CallbackQueues.h"

#include "core/AutoLock.h"

void CCallbackQueues::AppendLogLine(const CString& line)
{
    CAutoLock hold(m_QueueLock);
    if (m_LogLines.size() >= kMaxLogLines) {
        m_LogLines.pop_front();
        ++m_nDroppedLogLines;
    }
    m_LogLines.push_back(line.GetLength() > kMaxLogLineChars ? line.Left(kMaxLogLineChars) : line);
}

std::vector<CString> CCallbackQueues::TakeLogLines()
{
    CAutoLock hold(m_QueueLock);
    std::vector<CString> lines;
    // The note comes first because the dropped lines were older than those still waiting. The
    // count then starts again from zero.
    if (m_nDroppedLogLines > 0) {
        CString note;
        note.Format(L"%d log lines of the device service were dropped", static_cast<int>(m_nDroppedLogLines));
        lines.push_back(note);
        m_nDroppedLogLines = 0;
    }
    lines.insert(lines.end(), m_LogLines.begin(), m_LogLines.end());
    m_LogLines.clear();
    return lines;
}

bool CCallbackQueues::AppendBoardFrame(const BYTE* frame, int length)
{
    CAutoLock hold(m_QueueLock);
    if (m_BoardFrames.size() >= kMaxBoardFrames)
        return false;
    m_BoardFrames.emplace_back(frame, frame + length);
    return true;
}

std::vector<std::vector<BYTE>> CCallbackQueues::TakeBoardFrames()
{
    CAutoLock hold(m_QueueLock);
    std::vector<std::vector<BYTE>> frames(m_BoardFrames.begin(), m_BoardFrames.end());
    m_BoardFrames.clear();
    m_bFramesPosted = false;
    return frames;
}
