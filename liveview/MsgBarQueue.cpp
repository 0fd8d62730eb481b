/*
 * Holds the message bar's decisions apart from its window, so they need only texts, ticks and
 * flags. The queue locks each operation by itself. The two notices remember one flag between ticks
 * and return an action for the caller to carry out.
 */
#include "liveview/MsgBarQueue.h"

#include <algorithm>
#include <utility>

void CMsgBarQueue::Add(COLORREF colour, const CString& text)
{
    // Cut and copied before the lock is taken, to hold it briefly.
    tagMsgBarLine line{colour, text.GetLength() > kMsgBarLineChars ? text.Left(kMsgBarLineChars) : text};
    std::lock_guard<std::mutex> hold(m_lock);
    m_lines.push_back(std::move(line));
}

bool CMsgBarQueue::Take(tagMsgBarLine* line)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_lines.empty())
        return false;
    *line = std::move(m_lines.front());
    m_lines.pop_front();
    return true;
}

size_t CMsgBarQueue::Count() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_lines.size();
}

DWORD MsgBarStandMs(const CString& line)
{
    // Up to 40 characters stand 2000 ms; 60 stand 3000.
    return std::max(kMsgBarIdleMs, static_cast<DWORD>(line.GetLength()) * kMsgBarReadMsPerChar);
}

bool IsMsgBarIdle(DWORD lastLineTick, DWORD now, DWORD standMs)
{
    // Unsigned subtraction survives the tick's wrap: from 0xFFFFFF00 to 0x100 is 512 ms.
    return static_cast<DWORD>(now - lastLineTick) > standMs;
}

CString FindSnapshotInText(const CString& text, const CString& folder)
{
    CString body = text;
    CString path = folder;
    body.Replace(L"\\\\", L"\\");
    path.Replace(L"\\\\", L"\\");
    if (path.IsEmpty())
        return CString();
    int start = -1;
    for (int at = body.Find(path); at >= 0; at = body.Find(path, at + 1))
        start = at;
    if (start < 0)
        return CString();
    const int end = body.Find(L".bmp", start);
    if (end < 0)
        return CString();
    CString file = body.Mid(start, end + 4 - start);
    // Four backslashes in a row are still two after the first pass.
    file.Replace(L"\\\\", L"\\");
    return file;
}

CDiskNotice::Action CDiskNotice::Tick(bool diskLow)
{
    if (m_bShown) {
        m_bShown = false;
        return RESET_BAR;
    }
    if (diskLow) {
        m_bShown = true;
        return QUEUE_LINE;
    }
    return NOTHING;
}

CGrantsNotice::Action CGrantsNotice::Tick(bool inDoubt, bool barOpen)
{
    if (!inDoubt) {
        // Without an earlier doubt there is nothing to take back.
        if (!m_bTold)
            return NOTHING;
        m_bTold = false;
        return QUEUE_LOADED;
    }
    m_bTold = true;
    return barOpen ? NOTHING : QUEUE_DOUBT;
}
