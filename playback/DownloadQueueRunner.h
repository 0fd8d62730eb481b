#pragma once

#include "playback/DownloadQueue.h"
#include "playback/DownloadQueueCopy.h"

class IDorvan;
struct tagLogicMsg;

// What the queue needs of the page that shows it: the list rows, the file
// names, the playback panes and the device service.
class IDownloadQueueHost
{
public:
    virtual ~IDownloadQueueHost() = default;
    virtual IDorvan* GetDorvan() = 0;
    // The full target path of an entry, empty when it cannot be made.
    virtual CString MakeDownloadFileName(const DownloadQueueEntry& entry) = 0;
    // Stops every playback pane showing the channel before it is downloaded.
    virtual void StopPanesShowing(const char* deviceId, int channel) = 0;
    virtual void SetRowStatus(int key, int state) = 0;
    virtual void AddRowProgress(int key, int totalKb) = 0;
    virtual void SetRowProgress(int key, int kb) = 0;
    virtual void CompleteRowProgress(int key) = 0;
    virtual void RemoveRowProgress(int key) = 0;
    virtual void RedrawPendingTotal() = 0;
    // A line on the page's message bar (colour 0 normal).
    virtual void ShowMessage(int colour, LPCTSTR text) = 0;
};

// The queue of slot 0 and its one running download or copy. Every call is on
// the interface thread; messages go to the download page's bar.
class CDownloadQueueRunner
{
public:
    static constexpr int kCopyTimer = 100;

    explicit CDownloadQueueRunner(IDownloadQueueHost& host) : m_host(host) {}

    DownloadJobSlot& Slot() { return m_slot; }
    const DownloadJobSlot& Slot() const { return m_slot; }
    const CDownloadCopy& Copy() const { return m_copy; }

    int StartNextDownload(int slot);
    int StopDownload(int slot, int key);
    void OnDownloadStartResult(const tagLogicMsg* event);
    void OnDownloadStopResult(const tagLogicMsg* event);
    void OnDownloadProgress(const tagLogicMsg* event);
    void OnTimer(int timerId);
    // Stops every entry and empties the queue (closing the page).
    void StopAll();

private:
    // Finds the entry of an event's 16-bit key.
    DownloadQueueEntry* EntryOfEvent(const tagLogicMsg* event);
    void FinishEntry(int key);
    void ReportCopyFailure(int key);

    IDownloadQueueHost& m_host;
    DownloadJobSlot m_slot;
    CDownloadCopy m_copy;
};
