/*
 * Builds the video requests and guards the state that producers, task operations and the worker
 * share. Jobs and tour changes go into the lists under m_lock, and the worker's Step runs the
 * cycles that use them. StartThread creates at most one worker, and none once Stop has cleared
 * m_running. Stop ends the worker before it empties the lists.
 */
#include "core/events/VideoRequestQueue.h"

#include "core/base/AutoLock.h"
#include "core/context/CommonData.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

std::string JobDeviceId(const char* field)
{
    // The length is bounded by the field, so an id that fills all 32 bytes without a terminating
    // zero is still read correctly.
    return std::string(field, strnlen(field, sizeof(tagVideoRequest::deviceId)));
}

} // namespace

tagLogicMsg BuildOpenRequest(const tagVideoRequest& job)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_OPEN_VIDEO);
    request.SetInt(VideoField::kPriority, job.priority);
    request.SetInt(VideoField::kWindow, job.windowKey);
    request.SetInt(VideoField::kChannel, job.channel);
    request.SetInt(VideoField::kPreOpen, job.preOpenMark);
    request.SetInt64(VideoField::kStream, job.stream);
    // The open request carries the priority twice, as a 32-bit and as a 64-bit field; the close
    // request has only the first.
    request.SetInt64(VideoField::kPriority64, job.priority);
    request.SetDeviceId(JobDeviceId(job.deviceId));
    return request;
}

tagLogicMsg BuildCloseRequest(const tagVideoRequest& job)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_CLOSE_VIDEO);
    request.SetInt(VideoField::kPriority, job.priority);
    request.SetInt(VideoField::kWindow, job.windowKey);
    request.SetInt(VideoField::kChannel, job.channel);
    request.SetInt(VideoField::kPreOpen, job.preOpenMark);
    request.SetInt64(VideoField::kStream, job.stream);
    request.SetDeviceId(JobDeviceId(job.deviceId));
    return request;
}

tagLogicMsg BuildPresetRequest(const tagVideoRequest& job)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_PTZ_PRESET);
    request.SetInt(PresetField::kOperation, 1);  // go to the preset
    request.SetInt(PresetField::kChannel, job.channel);
    request.SetInt64(PresetField::kNumber, job.preset);
    request.SetDeviceId(JobDeviceId(job.deviceId));
    return request;
}

CVideoRequestQueue::CVideoRequestQueue(IOrgDirectoryService* directory, ModuleSource module)
    : m_directory(directory), m_module(std::move(module))
{
}

CVideoRequestQueue::~CVideoRequestQueue()
{
    // Stop must come before Destroy, because it takes m_lock itself and a running cycle still
    // holds it.
    Stop();
    m_lock.Destroy();
}

int CVideoRequestQueue::CWorker::Step()
{
    if (m_queue.m_running.load() == 0)
        return -1;
    m_queue.RunCycle();
    return 0;
}

bool CVideoRequestQueue::HasThread() const
{
    return m_worker != nullptr;
}

void CVideoRequestQueue::StartThread(VideoQueueReportFn report)
{
    // The callback is replaced even when a worker already exists or the queue has been stopped.
    SetReportCallback(report);
    if (m_worker || m_running.load() == 0)
        return;
    m_worker = std::make_unique<CWorker>(*this);
    m_worker->Start();
}

void CVideoRequestQueue::Stop()
{
    // Cleared before the worker is stopped, so that a Step entered from now on returns -1 instead
    // of running another cycle.
    m_running = 0;
    if (m_worker)
        m_worker->Stop();
    // Taken only after the worker has ended: a cycle needs this lock, so holding it while waiting
    // for the worker could block both.
    CAutoLock hold(m_lock);
    EmptyLists();
}

// Takes no lock itself; the caller must hold m_lock.
void CVideoRequestQueue::EmptyLists()
{
    m_incoming.clear();
    m_openList.clear();
    m_closeList.clear();
    m_checkedList.clear();
    m_tours.clear();
    m_closesSent.clear();
}

void CVideoRequestQueue::SetReportCallback(VideoQueueReportFn report)
{
    CAutoLock hold(m_lock);
    m_reportCallback = report;
}

void CVideoRequestQueue::Append(const tagVideoRequest& job)
{
    CAutoLock hold(m_lock);
    // At one job per 5 ms cycle, a full list of 1000 is about five seconds of work. The new job is
    // refused and the waiting ones keep their places.
    if (m_incoming.size() >= kMaxIncoming) {
        ++m_refusedIncoming;
        return;
    }
    m_incoming.push_back(job);
}

void CVideoRequestQueue::ClearActiveByKey(int windowKey)
{
    CAutoLock hold(m_lock);
    for (tagVideoRequest& item : m_tours) {
        if (item.windowKey == windowKey && item.active) {
            // Only the opened mark is reset; the item stays active and keeps its place in the
            // tour.
            item.opened = 0;
            return;
        }
    }
}

bool CVideoRequestQueue::StopTours()
{
    CAutoLock hold(m_lock);
    const bool hadTours = !m_tours.empty();
    // The tours are copied to the close list before they are cleared, as the copies are what the
    // next cycle closes.
    m_closeList.insert(m_closeList.end(), m_tours.begin(), m_tours.end());
    m_tours.clear();
    // Only single-stream jobs of priority 4 are dropped here, whereas PauseTours drops priority 4
    // jobs of every kind.
    std::erase_if(m_incoming, [](const tagVideoRequest& job) { return job.kind == 1 && job.priority == 4; });
    // Also ends a pause, so tours added after a stop are not held back by an earlier PauseTours.
    m_toursRunning = 1;
    return hadTours;
}

bool CVideoRequestQueue::PauseTours()
{
    CAutoLock hold(m_lock);
    const bool wasRunning = m_toursRunning != 0;
    // m_tours is left untouched, so ResumeTours carries on with the same items; only the waiting
    // jobs are lost.
    m_toursRunning = 0;
    std::erase_if(m_incoming, [](const tagVideoRequest& job) { return job.priority == 4; });
    return wasRunning;
}

bool CVideoRequestQueue::ResumeTours()
{
    CAutoLock hold(m_lock);
    const bool wasPaused = m_toursRunning == 0;
    m_toursRunning = 1;
    return wasPaused;
}

bool CVideoRequestQueue::AreToursRunning()
{
    CAutoLock hold(m_lock);
    return m_toursRunning != 0;
}

std::vector<tagVideoRequest> CVideoRequestQueue::GetTours()
{
    CAutoLock hold(m_lock);
    return m_tours;
}

std::vector<tagVideoRequest> CVideoRequestQueue::GetIncoming()
{
    CAutoLock hold(m_lock);
    return std::vector<tagVideoRequest>(m_incoming.begin(), m_incoming.end());
}

std::unique_ptr<IVideoQueueService> CreateVideoRequestQueue(CCommonData& context)
{
    // The lambda keeps a reference to the context, which must outlive the queue. It reads m_dorvan
    // at each call, so a module set later is found.
    return std::make_unique<CVideoRequestQueue>(context.GetDirectory(), [&context] { return context.m_dorvan; });
}

CVideoRequestQueue* GetVideoRequestQueue(const CCommonData* context)
{
    // The cast also gives null when the context's queue is another implementation of the service.
    return context ? dynamic_cast<CVideoRequestQueue*>(context->GetVideoQueue()) : nullptr;
}
