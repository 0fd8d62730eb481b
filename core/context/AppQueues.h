#pragma once

#include "core/base/SimpleLock.h"
#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <deque>
#include <vector>

// The application's two queues filled on foreign threads and emptied on the
// interface thread: the device-service module's raw log lines and the
// control keyboard's frames. One lock guards both and is held only while
// lines or frames are moved, never while they are carried out.
class CAppQueues
{
public:
    static constexpr std::size_t kMaxBoardFrames = 1000;

    using Frame = std::vector<BYTE>;

    CAppQueues() = default;
    CAppQueues(const CAppQueues&) = delete;
    CAppQueues& operator=(const CAppQueues&) = delete;

    // Any thread. The queue has no bound: no line is lost, the drain catches
    // up with a burst instead.
    void AppendLogLine(const CString& line);
    // Moves up to max lines from the head, in order.
    std::vector<CString> TakeLogLines(std::size_t max);
    std::size_t LogLineCount();

    // Any thread. False (nothing queued) when kMaxBoardFrames frames wait.
    bool AppendBoardFrame(const BYTE* frame, std::size_t size);
    // Moves every queued frame out, in order.
    std::vector<Frame> TakeBoardFrames();
    std::size_t BoardFrameCount();

    CSimpleLock& Lock() { return m_queueLock; }

private:
    CSimpleLock m_queueLock;
    std::deque<CString> m_logQueue;
    std::deque<Frame> m_boardFrames;
};
