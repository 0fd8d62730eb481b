#pragma once

#include "core/base/SimpleLock.h"
#include "core/base/ThreadBase.h"
#include "core/context/ContextServices.h"
#include "core/events/VideoRequest.h"
#include "platform/dorvan/Dorvan.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class CCommonData;

// Opens, closes and rotates video in the video windows. Windows append jobs;
// one worker takes at most one new job per 5 ms cycle, checks it against what
// already plays in its window, runs the tours (channels rotating through one
// window, each for its dwell time, the next one opened 5000 ms before its
// turn) and sends the close (203), open (201) and preset (603) requests.
// The worker never touches a window; a refused job is reported through the
// report callback.
class CVideoRequestQueue : public IVideoQueueService
{
public:
    // How long before its turn a tour item's stream is opened beside the
    // current one.
    static constexpr uint32_t kPreOpenMs = 5000;
    // The module may come later than the queue: it is asked for at each cycle.
    using ModuleSource = std::function<IDorvan*()>;

    CVideoRequestQueue(IOrgDirectoryService* directory, ModuleSource module);
    ~CVideoRequestQueue() override;
    CVideoRequestQueue(const CVideoRequestQueue&) = delete;
    CVideoRequestQueue& operator=(const CVideoRequestQueue&) = delete;

    bool HasThread() const override;
    void StartThread(VideoQueueReportFn report) override;
    // Ends the worker after its current cycle and empties every list.
    void Stop() override;

    // Producers: a copy of the job is appended under the lock. At most
    // kMaxIncoming jobs wait (the worker takes one per cycle); a job beyond
    // them is refused and counted, and the refusals are logged once a cycle.
    static constexpr std::size_t kMaxIncoming = 1000;
    void Append(const tagVideoRequest& job);
    // The first active tour item of the window is to be opened again when
    // next due (its stream ended).
    void ClearActiveByKey(int windowKey);
    void SetReportCallback(VideoQueueReportFn report);

    // One cycle of the worker, under the lock from start to end; the thread
    // runs it every 5 ms and tests step it.
    void RunCycle();

    // Task operations on the tours, each under the lock. StopTours closes
    // every tour stream in the next cycle, drops the tours and the pending
    // tour opens and lets tours run again; it answers whether there were
    // tours. PauseTours drops every pending priority-4 job and answers
    // whether the tours were running; ResumeTours whether they were paused.
    bool StopTours();
    bool PauseTours();
    bool ResumeTours();
    bool AreToursRunning();

    // Copies, for the task runner and for tests.
    std::vector<tagVideoRequest> GetTours();
    std::vector<tagVideoRequest> GetIncoming();

private:
    class CWorker : public ThreadBase
    {
    public:
        explicit CWorker(CVideoRequestQueue& queue) : m_queue(queue) {}
        ~CWorker() override { ThreadBase::Stop(); }
        int Step() override;

    private:
        CVideoRequestQueue& m_queue;
    };

    void TakeJob(const tagVideoRequest& job);
    void RunTours(uint32_t now);
    void CheckOpens();
    void SendCloses();
    void SendOpens();
    // The first playing entry of the window, if the lookup succeeded.
    bool FirstPlaying(int windowKey, tagPlayInfo* entry);
    // Whether the item's window plays the item's channel now, and goes on
    // playing it: a stream whose close is on its way to the module does not
    // count.
    bool ShowsChannel(const tagVideoRequest& item);
    void NoteCloseSent(const tagVideoRequest& close);
    void Send(const tagLogicMsg& request);
    void EmptyLists();

    std::deque<tagVideoRequest> m_incoming;
    std::size_t m_refusedIncoming = 0;
    std::vector<tagVideoRequest> m_openList;
    std::vector<tagVideoRequest> m_closeList;
    std::vector<tagVideoRequest> m_checkedList;
    std::vector<tagVideoRequest> m_tours;
    // Closes sent that the module may not have carried out yet: it answers
    // later than the next cycle, and meanwhile still reports the stream.
    static constexpr std::size_t kMaxClosesKept = 256;
    std::vector<tagVideoRequest> m_closesSent;
    CSimpleLock m_lock;
    std::unique_ptr<CWorker> m_worker;
    std::atomic<int> m_running{1};
    int m_toursRunning = 1;
    VideoQueueReportFn m_reportCallback = nullptr;
    IOrgDirectoryService* m_directory;
    ModuleSource m_module;
};

// The request records the queue sends, by their fixed offsets.
tagLogicMsg BuildOpenRequest(const tagVideoRequest& job);
tagLogicMsg BuildCloseRequest(const tagVideoRequest& job);
tagLogicMsg BuildPresetRequest(const tagVideoRequest& job);

// How the context gets its queue: the creator for
// tagContextParts::createVideoQueue (the directory is created before it).
std::unique_ptr<IVideoQueueService> CreateVideoRequestQueue(CCommonData& context);
// The context's queue; null without a context or a queue.
CVideoRequestQueue* GetVideoRequestQueue(const CCommonData* context);
