/*
 * Passes log lines and keyboard frames between threads through two queues under one lock. Each
 * method takes the lock for its whole body, and the take methods return their own containers, so
 * the caller works on them unlocked.
 */
#include "core/context/AppQueues.h"

#include "core/base/AutoLock.h"

void CAppQueues::AppendLogLine(const CString& line)
{
    CAutoLock hold(m_queueLock);
    m_logQueue.push_back(line);
}

std::vector<CString> CAppQueues::TakeLogLines(std::size_t max)
{
    CAutoLock hold(m_queueLock);
    std::vector<CString> lines;
    while (lines.size() < max && !m_logQueue.empty()) {
        lines.push_back(m_logQueue.front());
        m_logQueue.pop_front();
    }
    return lines;
}

std::size_t CAppQueues::LogLineCount()
{
    CAutoLock hold(m_queueLock);
    return m_logQueue.size();
}

bool CAppQueues::AppendBoardFrame(const BYTE* frame, std::size_t size)
{
    CAutoLock hold(m_queueLock);
    // When full, the new frame is refused and the older ones stay.
    if (m_boardFrames.size() >= kMaxBoardFrames)
        return false;
    m_boardFrames.emplace_back(frame, frame + size);
    return true;
}

std::vector<CAppQueues::Frame> CAppQueues::TakeBoardFrames()
{
    CAutoLock hold(m_queueLock);
    std::vector<Frame> frames(std::make_move_iterator(m_boardFrames.begin()),
                              std::make_move_iterator(m_boardFrames.end()));
    // Moving out the frames leaves emptied elements behind, which would still count towards the
    // limit.
    m_boardFrames.clear();
    return frames;
}

std::size_t CAppQueues::BoardFrameCount()
{
    CAutoLock hold(m_queueLock);
    return m_boardFrames.size();
}
