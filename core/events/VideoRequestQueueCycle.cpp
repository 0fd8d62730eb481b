/*
 * Runs one pass of the queue that turns waiting video requests into close, open and preset
 * messages for the device module. RunCycle holds m_lock throughout and takes at most one incoming
 * job, which TakeJob refuses, drops or files as a close, a tour item or an open to check. RunTours
 * feeds tour turns back into m_incoming as plain open jobs, so they pass through TakeJob in a
 * later cycle. CheckOpens adds a close for the stream an open displaces, and the two send steps
 * then empty their lists. m_closesSent remembers closes the module may not have carried out yet.
 */
#include "core/events/VideoRequestQueue.h"

#include "core/base/AutoLock.h"
#include "platform/win/Clock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

bool SameStream(const tagVideoRequest& a, const tagVideoRequest& b)
{
    return a.windowKey == b.windowKey && a.channel == b.channel && a.stream == b.stream &&
           strncmp(a.deviceId, b.deviceId, sizeof(a.deviceId)) == 0;
}

// Leaves the stream out, unlike SameStream, because play entries are matched by channel and device
// alone.
bool SameChannel(const tagVideoRequest& a, const tagVideoRequest& b)
{
    return a.windowKey == b.windowKey && a.channel == b.channel &&
           strncmp(a.deviceId, b.deviceId, sizeof(a.deviceId)) == 0;
}

bool Plays(const tagPlayInfo& entry, const tagVideoRequest& job)
{
    return entry.state == 1 && entry.channel == job.channel &&
           strncmp(entry.deviceId, job.deviceId, sizeof(job.deviceId)) == 0;
}

tagVideoRequest OpenJobOf(const tagVideoRequest& item, int preOpenMark)
{
    tagVideoRequest job = item;
    // TakeJob sends kind 1 on to CheckOpens; left at 4, the copy would be added to m_tours a
    // second time.
    job.kind = 1;
    job.preOpenMark = preOpenMark;
    return job;
}

} // namespace

void CVideoRequestQueue::RunCycle()
{
    CAutoLock hold(m_lock);
    if (m_refusedIncoming != 0) {
        std::fprintf(stderr, "video request queue: %u requests refused, %u were waiting already\n",
                     static_cast<unsigned>(std::exchange(m_refusedIncoming, 0)), static_cast<unsigned>(kMaxIncoming));
    }
    if (!m_incoming.empty()) {
        const tagVideoRequest job = m_incoming.front();
        m_incoming.pop_front();
        TakeJob(job);
    }
    RunTours(GetTickCount());
    CheckOpens();
    // Closes go first, so a window's old stream ends before the new one is asked for.
    SendCloses();
    SendOpens();
}

bool CVideoRequestQueue::FirstPlaying(int windowKey, tagPlayInfo* entry)
{
    // Without a directory nothing counts as playing, so TakeJob refuses no job and CheckOpens adds
    // no close. On false, *entry is left untouched.
    if (m_directory == nullptr)
        return false;
    std::vector<tagPlayInfo> entries;
    if (m_directory->GetWndPlayInfo(windowKey, entries) != 0)
        return false;
    for (const tagPlayInfo& candidate : entries) {
        if (candidate.state == 1) {
            *entry = candidate;
            return true;
        }
    }
    return false;
}

// Tells whether the window's first playing entry is the item's channel and will stay so. An entry
// whose close has been sent may still be listed as playing; counting it as shown would skip the
// open, and the close would then leave the window empty.
bool CVideoRequestQueue::ShowsChannel(const tagVideoRequest& item)
{
    if (m_directory == nullptr)
        return false;
    std::vector<tagPlayInfo> entries;
    if (m_directory->GetWndPlayInfo(item.windowKey, entries) != 0)
        return false;
    // A close the module has carried out needs no remembering.
    std::erase_if(m_closesSent, [&](const tagVideoRequest& close) {
        return close.windowKey == item.windowKey &&
               std::none_of(entries.begin(), entries.end(),
                            [&close](const tagPlayInfo& entry) { return Plays(entry, close); });
    });
    const auto playing =
        std::find_if(entries.begin(), entries.end(), [](const tagPlayInfo& entry) { return entry.state == 1; });
    if (playing == entries.end() || !Plays(*playing, item))
        return false;
    return std::none_of(m_closesSent.begin(), m_closesSent.end(), [&](const tagVideoRequest& close) {
        return close.windowKey == item.windowKey && Plays(*playing, close);
    });
}

void CVideoRequestQueue::NoteCloseSent(const tagVideoRequest& close)
{
    // Dropping an older note for the same channel first keeps the list free of duplicates and may
    // make the room needed. At the limit the oldest note goes, so the size never passes
    // kMaxClosesKept.
    std::erase_if(m_closesSent, [&close](const tagVideoRequest& kept) { return SameChannel(kept, close); });
    if (m_closesSent.size() == kMaxClosesKept)
        m_closesSent.erase(m_closesSent.begin());
    m_closesSent.push_back(close);
}

void CVideoRequestQueue::TakeJob(const tagVideoRequest& job)
{
    if (job.phase == 0) {
        if (job.kind == 4 || job.kind == 256)
            std::erase_if(m_tours, [&job](const tagVideoRequest& item) { return SameStream(item, job); });
        m_closeList.push_back(job);
        return;
    }
    if (job.phase != 1)
        return;
    tagPlayInfo playing{};
    // An equal priority passes: against a playing priority of 3, a job of 2 is refused and a job
    // of 3 goes on. The callback runs inside RunCycle, with m_lock still held.
    if (FirstPlaying(job.windowKey, &playing) && job.priority < playing.priority) {
        if (m_reportCallback)
            m_reportCallback(&job, 0);
        return;
    }
    if (job.kind == 1)
        m_checkedList.push_back(job);
    else if (job.kind == 4)
        m_tours.push_back(job);
}

// Tour items of one window stand next to each other and form a group; each
// group has at most one active item (the one shown).
void CVideoRequestQueue::RunTours(uint32_t now)
{
    size_t begin = 0;
    while (begin < m_tours.size()) {
        size_t end = begin + 1;
        while (end < m_tours.size() && m_tours[end].windowKey == m_tours[begin].windowKey)
            ++end;
        const size_t groupSize = end - begin;
        auto after = [&](size_t index) { return begin + (index - begin + 1) % groupSize; };

        size_t current = end;
        for (size_t i = begin; i < end; ++i) {
            if (m_tours[i].active) {
                current = i;
                break;
            }
        }
        const bool hasCurrent = current != end;
        const size_t next = hasCurrent ? after(current) : begin;
        tagVideoRequest& item = m_tours[next];

        // A group of one item that is already open has nothing to change to, so it is left alone.
        if (next == current && item.opened) {
            begin = end;
            continue;
        }
        if (m_toursRunning == 0) {
            // Paused: the next item stays one dwell away from now.
            item.startTick = now + (hasCurrent ? static_cast<uint32_t>(m_tours[current].dwellMs) : 0u);
            begin = end;
            continue;
        }

        // lag below cycleLength: not yet due. A turn shorter than the pre-open
        // time pre-opens from its start rather than letting the threshold wrap.
        const uint32_t cycle = item.cycleLength;
        // startTick is the tick at which the item falls due. With a cycle of 30000 and startTick
        // 5000 ahead, lag is 25000; one tick past startTick it is 30001 and the item is due.
        // Unsigned arithmetic carries this over the tick counter's wrap, but startTick may lie at
        // most cycleLength ahead, since beyond that lag wraps to a huge value and reads as due.
        const uint32_t lag = cycle + now - item.startTick;
        const uint32_t preOpenFrom = cycle > kPreOpenMs ? cycle - kPreOpenMs : 0u;
        // A turn onto the channel the window shows already keeps it playing:
        // closing and opening it again would leave the window dark meanwhile.
        const bool due = lag > cycle;
        const bool preOpenDue = lag < cycle && lag > preOpenFrom && !item.preOpened;
        const bool shown = (due || preOpenDue) && ShowsChannel(item);
        if (preOpenDue) {
            if (!shown)
                m_incoming.push_back(OpenJobOf(item, 1));
            item.preOpened = 1;
            item.active = 0;
            item.opened = 0;
        }
        if (due) {
            if (hasCurrent) {
                // Cleared before the new item is marked, because in a group of one both are the
                // same element and the marks set below must win.
                m_tours[current].active = 0;
                m_tours[current].opened = 0;
            }
            // An open job brings its own preset when SendOpens handles it. With the channel
            // already shown no open is queued, so the preset is sent here directly.
            if (!shown)
                m_incoming.push_back(OpenJobOf(item, 0));
            else if (item.preset >= 1 && item.preset <= 128)
                Send(BuildPresetRequest(item));
            item.active = 1;
            item.opened = 1;
            // The next item falls due once this one has had its dwell time; clearing preOpened
            // lets it be pre-opened again on this round.
            tagVideoRequest& following = m_tours[after(next)];
            following.startTick = now + static_cast<uint32_t>(item.dwellMs);
            following.preOpened = 0;
        }
        begin = end;
    }
}

void CVideoRequestQueue::CheckOpens()
{
    std::vector<tagVideoRequest> checked;
    checked.swap(m_checkedList);
    for (const tagVideoRequest& job : checked) {
        tagPlayInfo playing{};
        // A pre-open leaves the current stream playing, so it gets no close. Otherwise a stream of
        // equal or lower priority is closed first; the open is queued in either case.
        if (!job.preOpenMark && FirstPlaying(job.windowKey, &playing) && playing.priority <= job.priority) {
            tagVideoRequest close{};
            close.kind = 1;
            close.priority = playing.priority;
            close.windowKey = job.windowKey;
            std::memcpy(close.deviceId, playing.deviceId, sizeof(close.deviceId));
            close.channel = playing.channel;
            close.stream = 0;
            close.preOpenMark = playing.priority == 4 ? 1 : 0;
            m_closeList.push_back(close);
        }
        m_openList.push_back(job);
    }
}

void CVideoRequestQueue::SendCloses()
{
    for (const tagVideoRequest& job : m_closeList) {
        // The note is made for each close, so that ShowsChannel does not take the channel for one
        // that stays on.
        Send(BuildCloseRequest(job));
        NoteCloseSent(job);
    }
    m_closeList.clear();
}

void CVideoRequestQueue::SendOpens()
{
    for (const tagVideoRequest& job : m_openList) {
        Send(BuildOpenRequest(job));
        // The channel has been asked for again, so an earlier close no longer speaks against it in
        // ShowsChannel.
        std::erase_if(m_closesSent, [&job](const tagVideoRequest& close) { return SameChannel(close, job); });
        if (job.preset >= 1 && job.preset <= 128)
            Send(BuildPresetRequest(job));
    }
    m_openList.clear();
}

void CVideoRequestQueue::Send(const tagLogicMsg& request)
{
    // The module is fetched for each message, and with none available the message is dropped.
    if (IDorvan* module = m_module ? m_module() : nullptr)
        module->PostRequest(&request);
}
