#pragma once

#include "core/SimpleLock.h"
#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <atomic>
#include <deque>
#include <vector>

// What outside modules hand the interface thread from their own threads: the
// device service's raw log lines and the control keyboard's frames. One lock
// guards both and is held only for the copy.
struct CCallbackQueues
{
    static constexpr std::size_t kMaxLogLines = 10000;
    static constexpr std::size_t kMaxBoardFrames = 1000;
    static constexpr int kMaxLogLineChars = 1024;

    CSimpleLock m_QueueLock;
    std::deque<CString> m_LogLines;
    std::deque<std::vector<BYTE>> m_BoardFrames;
    std::size_t m_nDroppedLogLines = 0;
    // A frames (or silence) message is on its way and not yet handled: one at a time.
    std::atomic<bool> m_bFramesPosted{false};
    std::atomic<bool> m_bSilencePosted{false};

    // Any thread: the line (cut to 1024 characters); past 10,000 waiting the oldest goes.
    void AppendLogLine(const CString& line);
    // Every waiting line, preceded by one line telling how many were dropped.
    std::vector<CString> TakeLogLines();
    // Any thread: false when 1000 frames already wait (the frame is dropped).
    bool AppendBoardFrame(const BYTE* frame, int length);
    // Interface thread: every waiting frame; the next frame posts a message again.
    std::vector<std::vector<BYTE>> TakeBoardFrames();
};
