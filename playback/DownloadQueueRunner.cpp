/*
 * Moves the queue's entries through their states, with one download or copy running at a time.
 * StartNextDownload takes the first waiting entry and starts it as a local copy, for a centre
 * recording, or as a request to the device service. Timer ticks then drive the copy, and service
 * events drive the request. When either finishes or fails, the entry's state and row are updated
 * first and StartNextDownload is called again, so the queue goes on by itself. A stop by the user
 * does not start the next entry.
 */
#include "playback/DownloadQueueRunner.h"

#include "core/language/ErrorMessages.h"
#include "core/language/InitLanguage.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/CodePage.h"
#include "playback/DownloadQueueNames.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kNotFindPlaybackVideo = 22;
constexpr int kDownloadFileError = 18;
// A path too long for the request is reported with the same message as a file that failed.
constexpr int kPathTooLong = kDownloadFileError;

// For conditions found on this side: status 0 and a message number, where ShowEventResult passes
// status 3 and the event that brought the result.
void ShowClientMessage(int number)
{
    tagResultNotice notice{};
    notice.nRequester = tagResultNotice::DOWNLOAD;
    notice.nStatus = 0;
    notice.nValue = number;
    ShowOperationResult(notice);
}

void ShowEventResult(const tagLogicMsg* event)
{
    tagResultNotice notice{};
    notice.nRequester = tagResultNotice::DOWNLOAD;
    notice.nStatus = 3;
    notice.pEvent = event;
    ShowOperationResult(notice);
}

std::string Ansi(const CString& text)
{
    return kavo::ToNarrow(std::wstring_view(text.GetString(), text.GetLength()));
}

// Covers a null event too, so the handlers read the event without a test of their own once this
// has passed.
bool IsSlotOk(const tagLogicMsg* event)
{
    return event && event->GetInt16(DownloadField::kSlot) == 0;
}

} // namespace

DownloadQueueEntry* CDownloadQueueRunner::EntryOfEvent(const tagLogicMsg* event)
{
    // The cast to uint16_t undoes the sign: low bits 0x9000 come back from GetInt16 as -28672 and
    // would otherwise match no key. The pointer returned leads into the entries vector and holds
    // only until entries are added or removed.
    const int key16 = static_cast<uint16_t>(event->GetInt16(DownloadField::kKey));
    for (DownloadQueueEntry& e : m_slot.entries) {
        if ((e.key & 0xFFFF) == key16)
            return &e;
    }
    return nullptr;
}

// Returns 1 when an entry was started, else -1. Each pass of the loop starts an entry, sets a
// failing one idle so that the next waiting one is tried, or breaks off; that is why the loop
// ends.
int CDownloadQueueRunner::StartNextDownload(int slot)
{
    if (slot != 0 || m_slot.GetStatus() == QUEUE_DOWNLOADING)
        return -1;
    int started = -1;
    while (DownloadQueueEntry* entry = m_slot.FirstWaiting()) {
        CString path = m_host.MakeDownloadFileName(*entry);
        // The entry stays waiting here, so a later call tries it again.
        if (path.IsEmpty())
            break;
        const bool centre = entry->info.source == kRecordSourceCentre;
        if (centre) {
            const int dot = path.ReverseFind(L'.');
            // The array may be filled to its last byte with no terminating zero; the zeroed
            // buffer, one byte longer, supplies it. The source path below is copied the same way.
            char tag[sizeof(entry->info.fileName) + 1] = {};
            std::memcpy(tag, entry->info.fileName, sizeof(entry->info.fileName));
            // The maker's extension replaces the one the host gave: "a.dad" with the tag "hik"
            // becomes "a.hik". This comes before FreeDownloadName, which has to test the final
            // name.
            path = (dot > 0 ? path.Left(dot) : path) + MakerExtension(tag);
        }
        // A file of the name (an earlier download of the record, another
        // record of the same times) is kept: this one takes a free name.
        const CString freeName = FreeDownloadName(path);
        if (freeName.IsEmpty()) {
            const int key = entry->key;
            m_slot.SetEntryState(key, DOWNLOAD_IDLE, nullptr);
            m_host.SetRowStatus(key, DOWNLOAD_IDLE);
            ShowClientMessage(kDownloadFileError);
            continue;
        }
        if (freeName != path) {
            // The bar widens to hold the line on one row and stays the time
            // it takes to read: the whole new name is read there.
            m_host.ShowMessage(0, LangText(L"Name taken; saved as") + L" " +
                                      freeName.Mid(freeName.ReverseFind(L'/') + 1));
            path = freeName;
        }
        m_host.StopPanesShowing(entry->deviceId, entry->channel);
        // The descriptor gives the file length in KB.
        int totalKb = std::max(entry->info.fileLength, 0);
        if (centre) {
            char source[sizeof(entry->info.filePath) + 1] = {};
            std::memcpy(source, entry->info.filePath, sizeof(entry->info.filePath));
            if (!m_copy.Start(source, Ansi(path), entry->key)) {
                // A source that cannot be copied would hold the queue forever.
                const int key = entry->key;
                m_slot.SetEntryState(key, DOWNLOAD_IDLE, nullptr);
                m_host.SetRowStatus(key, DOWNLOAD_IDLE);
                ShowClientMessage(kDownloadFileError);
                continue;
            }
            // The measured length replaces the descriptor's, so the row's total agrees with the
            // kilobytes OnTimer reports.
            totalKb = static_cast<int>(m_copy.SourceLength() / 1024);
        } else {
            tagLogicMsg request{};
            // The request carries only a handle to this copy of the descriptor, so the block has
            // to outlive this call.
            void* block = NewMemory(sizeof(RecordFileInfo));
            if (block)
                std::memcpy(block, &entry->info, sizeof(RecordFileInfo));
            if (!BuildDownloadStartRequest(entry->key, entry->channel, entry->deviceId, DorvanBlockHandle(block),
                                           path, &request)) {
                DeleteMemory(block);
                const int key = entry->key;
                m_slot.SetEntryState(key, DOWNLOAD_IDLE, nullptr);
                m_host.SetRowStatus(key, DOWNLOAD_IDLE);
                ShowClientMessage(kPathTooLong);
                continue;
            }
            // Once posted, the block is freed by OnDownloadStartResult through the handle in the
            // answer; with no service to post to, it is freed here.
            if (IDorvan* dorvan = m_host.GetDorvan())
                dorvan->PostRequest(&request);
            else
                DeleteMemory(block);
        }
        // Set without waiting for the service's answer, so that another call meanwhile stops at
        // the status check and starts no second download.
        entry->state = DOWNLOAD_RUNNING;
        m_host.AddRowProgress(entry->key, totalKb);
        started = 1;
        break;
    }
    m_host.RedrawPendingTotal();
    return started;
}

// Returns 1 when the entry was running or waiting and is now idle, else -1. A waiting entry needs
// no request, as nothing was started for it; an unknown key shows a message, an idle or finished
// entry does not.
int CDownloadQueueRunner::StopDownload(int slot, int key)
{
    if (slot != 0)
        return -1;
    DownloadQueueEntry* entry = m_slot.Find(key);
    int result = -1;
    if (!entry) {
        ShowClientMessage(kNotFindPlaybackVideo);
    } else if (entry->state == DOWNLOAD_RUNNING || entry->state == DOWNLOAD_WAITING) {
        if (entry->state == DOWNLOAD_RUNNING) {
            if (entry->info.source != kRecordSourceCentre) {
                if (IDorvan* dorvan = m_host.GetDorvan()) {
                    const tagLogicMsg request =
                        BuildDownloadStopRequest(entry->key, entry->channel, entry->deviceId, entry->info);
                    dorvan->PostRequest(&request);
                }
            } else if (m_copy.Key() == key) {
                // Removes the part file as well. After COPY_DONE the copy's key is 0, so the stop
                // OnTimer makes then does not come here.
                m_copy.End();
            }
        }
        entry->state = DOWNLOAD_IDLE;
        m_host.SetRowStatus(key, DOWNLOAD_IDLE);
        result = 1;
    }
    m_host.RedrawPendingTotal();
    return result;
}

void CDownloadQueueRunner::OnDownloadStartResult(const tagLogicMsg* event)
{
    if (!IsSlotOk(event))
        return;
    DownloadQueueEntry* entry = EntryOfEvent(event);
    // Any result but 0 is a failure. The entry may be gone from the queue by now; the next
    // download is started and the error shown all the same.
    if (event->GetInt(DownloadField::kResult) != 0) {
        if (entry) {
            const int key = entry->key;
            entry->state = DOWNLOAD_IDLE;
            m_host.SetRowStatus(key, DOWNLOAD_IDLE);
            m_host.RemoveRowProgress(key);
        }
        StartNextDownload(0);
        // Comes after StartNextDownload, so this error follows any message that call puts up.
        ShowEventResult(event);
    } else if (entry) {
        entry->state = DOWNLOAD_RUNNING;
        m_host.SetRowStatus(entry->key, DOWNLOAD_RUNNING);
    }
    // Success, failure and an entry no longer held all reach this line, as the answer ends the use
    // of the block.
    DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(event->GetInt(DownloadField::kInfoBlock))));
}

void CDownloadQueueRunner::OnDownloadStopResult(const tagLogicMsg* event)
{
    if (!IsSlotOk(event))
        return;
    if (event->GetInt(DownloadField::kResult) != 0) {
        ShowEventResult(event);
        return;
    }
    // OnDownloadProgress posts a stop for a download that has completed and then marks it
    // finished, so the answer finds a finished entry; without the test below it would fall back to
    // idle.
    if (DownloadQueueEntry* entry = EntryOfEvent(event)) {
        // The stop of a finished download is answered too; the entry stays finished.
        if (entry->state == DOWNLOAD_FINISHED)
            return;
        const int key = entry->key;
        entry->state = DOWNLOAD_IDLE;
        m_host.SetRowStatus(key, DOWNLOAD_IDLE);
        m_host.RemoveRowProgress(key);
    }
}

void CDownloadQueueRunner::OnDownloadProgress(const tagLogicMsg* event)
{
    if (!IsSlotOk(event))
        return;
    DownloadQueueEntry* entry = EntryOfEvent(event);
    if (!entry)
        return;
    // The entry's full key, since the event holds only 16 bits of it.
    const int key = entry->key;
    switch (event->GetInt(DownloadField::kKind)) {
    case 0:
        entry->state = DOWNLOAD_RUNNING;
        m_host.SetRowStatus(key, DOWNLOAD_RUNNING);
        m_host.SetRowProgress(key, event->GetInt(DownloadField::kKilobytes));
        break;
    case 1:
        // The order matters: StopDownload acts only on a running or waiting entry and leaves it
        // idle, then FinishEntry sets the final state.
        StopDownload(0, key);
        FinishEntry(key);
        break;
    default:
        break;
    }
}

void CDownloadQueueRunner::FinishEntry(int key)
{
    m_slot.SetEntryState(key, DOWNLOAD_FINISHED, nullptr);
    m_host.SetRowStatus(key, DOWNLOAD_FINISHED);
    m_host.CompleteRowProgress(key);
    // Last, because StartNextDownload does nothing while the queue still counts as downloading.
    StartNextDownload(0);
}

// The copy has already ended itself and removed its part when this is called; what is left is the
// entry, its row and the next start.
void CDownloadQueueRunner::ReportCopyFailure(int key)
{
    m_slot.SetEntryState(key, DOWNLOAD_IDLE, nullptr);
    m_host.SetRowStatus(key, DOWNLOAD_IDLE);
    m_host.RemoveRowProgress(key);
    ShowClientMessage(kDownloadFileError);
    StartNextDownload(0);
}

void CDownloadQueueRunner::OnTimer(int timerId)
{
    if (timerId != kCopyTimer || !m_copy.Running())
        return;
    // Read before Tick, which sets the key to 0 when the copy completes or fails.
    const int key = m_copy.Key();
    switch (m_copy.Tick()) {
    case CDownloadCopy::COPY_MORE:
        m_host.SetRowProgress(key, static_cast<int>(m_copy.BytesRead() / 1024));
        break;
    case CDownloadCopy::COPY_DONE:
        m_host.SetRowProgress(key, static_cast<int>(m_copy.SourceLength() / 1024));
        StopDownload(0, key);
        FinishEntry(key);
        break;
    case CDownloadCopy::COPY_FAILED:
        ReportCopyFailure(key);
        break;
    case CDownloadCopy::COPY_IDLE:
        break;
    }
}

void CDownloadQueueRunner::StopAll()
{
    // StopDownload neither starts another entry nor changes the list, so the loop may call it
    // while walking the entries.
    for (DownloadQueueEntry& e : m_slot.entries) {
        if (e.state == DOWNLOAD_RUNNING || e.state == DOWNLOAD_WAITING)
            StopDownload(0, e.key);
    }
    // Also ends a copy whose entry has left the queue.
    m_copy.End();
    m_slot.entries.clear();
}
