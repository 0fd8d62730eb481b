#pragma once

#include "platform/dorvan/detail/RecordingWriter.h"
#include "platform/dorvan/detail/TalkAudio.h"
#include "platform/dorvan/detail/TestCard.h"

#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/DorvanLogOps.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <atomic>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

// One open stream of the play table.
struct tagDorvanStream
{
    std::string deviceId;
    int channel = 0;
    int stream = 0;
    int window = 0;
    int priority = 1;
    std::string deviceName;
    std::string channelName;
    int frames = 0;
    // Opened ahead of its turn beside the pane's stream: hidden until that
    // stream has gone, so the picture changes with the pane's title.
    bool preOpened = false;
    // The channel's video stopped coming for a while: no frame is drawn.
    bool paused = false;
};

// Whether a pane shows the stream: a pre-opened one only once no stream of
// that pane is shown beside it.
bool IsStreamShown(const std::vector<tagDorvanStream>& streams, const tagDorvanStream& stream);

// A recording played into a pane: its recorded time is the position at the
// last anchor plus the layer-clock time since, while not paused.
struct tagPlaybackStream
{
    std::string deviceId;
    int channel = 0;
    int window = 0;
    int key = 0;
    int64_t begin = 0, end = 0;    // the descriptor's span
    int64_t position = 0;          // recorded seconds at the anchor
    uint32_t anchorTick = 0;
    bool paused = false;
    int64_t lastReported = 0;      // the recorded second last told by 506
    std::string deviceName;
    std::string channelName;
    int frames = 0;
    int rate = 0;                  // speed: 2^rate recorded seconds a second, -4..4
    bool stepping = false;         // paused by frame steps, resumed by normal speed
    int volume = 0;
    std::string maker;             // the device's maker tag, for a saved file's trailer
    std::string savePath;          // the file 507 asked for; empty while not saving
    int64_t saveFrom = 0;          // recorded second the saving began at
};

// The recorded time a playback stream shows now, as its test card writes it.
std::string PlaybackCardTime(const tagPlaybackStream& stream);
// The stream's test card at its position, and that card drawn into its window.
tagTestCard PlaybackCard(const tagPlaybackStream& stream);
void PresentPlaybackCard(const tagPlaybackStream& stream);

// A recording the device service downloads into a file (509): the stretch is
// made ready beside the file, as long as its descriptor says, then written
// into the file bit by bit over a span of the layer's clock; a stop keeps
// what was written.
struct tagDownloadJob
{
    int key = 0;                   // 16 bits of the request
    int slot = 0;
    std::string deviceId;
    int channel = 0;
    std::string path;
    int64_t begin = 0, end = 0;    // the asked stretch
    std::string makerTag;
    std::string deviceName;
    std::string channelName;
    int64_t totalBytes = 0;        // what the stretch takes on the device
    uint32_t startTick = 0;
    uint32_t durationMs = 0;
    uint32_t lastReportedSecond = 0;
    std::shared_ptr<CRecordingStream> file;   // the target, written as it is fetched
    bool stopped = false;          // a stopped job keeps what it wrote and tells nothing
    bool ended = false;            // written, failed or stopped: dropped after this pass
};

// Work queued for the worker: a request to answer, an event to deliver, a
// log line to hand over, a device reboot to start or end, an alarm the
// centre confirmed to clear (device id, alarm type at arg1, channel at arg2),
// a poll of every device's state to report or a batch of state reports to
// deliver (an event 421 each), each due at a tick.
struct tagDorvanWork
{
    enum Kind { Request, Event, LogLine, Reboot, RebootDone, AlarmConfirm, StatePoll, StateReports } kind = Request;
    uint32_t due = 0;
    tagLogicMsg record{};
    std::string line;          // a log line; for a request, the Tunnel text it carried
    // StateReports: each device's id and the handle of its report block, in order.
    std::vector<std::pair<std::string, uint32_t>> reports;
};

// Cut-off so world changes reach a stopped module no more.
struct tagDorvanGate
{
    std::mutex lock;
    class CDorvan* target = nullptr;
};

class CDorvan : public IDorvan
{
public:
    CDorvan(std::shared_ptr<CSimWorld> world, const tagDorvanSettings& settings);
    ~CDorvan() override;

    int SetMsgCallback(DorvanMsgCallback callback, void* user) override;
    void Stop() override;
    int PostRequest(const tagLogicMsg* record) override;
    bool IsOrganizationReady() override;
    int IsBusy() override;
    int FillOrganization(IFLXmlNode* root) override;
    int GetDeviceState(const char* deviceId, int* state) override;
    int GetServerState(const char* serverId, int* state) override;
    int GetAlarmHostState(const char* hostId, int* state) override;
    int GetIDmsState(const char* iDmsId, int channel, int* state) override;
    int GetWndPlayInfo(int window, tagPlayInfo** list, int* count) override;
    int GetChannelPlayInfo(const char* deviceId, int channel, int streamClass, tagPlayInfo** list,
                           int* count) override;
    int GetAllPlayInfo(tagPlayInfo** list, int* count) override;
    int GetStreamRate(const char* deviceId, int channel, int streamClass, int* value) override;
    int GetRecordState(const char* deviceId, int channel, int streamClass) override;
    int SetTransferMode(int mode) override;
    int GetTransferMode() override;
    double GetNetUsage() override;
    int OpenSound(int window) override;
    int CloseSound() override;
    int SetVolume(int window, int volume) override;
    int PlayFast(int window) override;
    int PlaySlow(int window) override;
    int PlayNormal(int window) override;
    int PlayStep(int window, int direction) override;
    int CapturePicture(int window, const char* path) override;
    int ResetArming() override;
    int SetArming(const TreeArmRecord* record, int flag) override;
    int GetAlarmState(const char* id, int channel, int alarmType, char* state, int deviceClass) override;
    int GetChannelAlarmState(const char* id, int channel, int alarmType, char* state,
                             int deviceClass) override;
    int SetDefend(const TreeArmRecord* record, int flag) override;
    int GetAnyAlarmState(const char* id, int channel, int alarmType, char* state) override;
    int SetVideoColor(const char* deviceId, int channel, int brightness, int contrast, int saturation,
                      int hue) override;
    int GetVideoColor(const char* deviceId, int channel, int* brightness, int* contrast, int* saturation,
                      int* hue) override;
    int ClearAlarmHost(const char* hostId) override;
    int AlarmCentreCall(const char* deviceId, int channel, int alarmType) override;
    bool CanTalk(const char* deviceId, int channel, int mode) override;
    bool IsDeviceRebooting(const char* deviceId) override;
    int SetAdminPath(const char* path) override;
    int SetLoginUserInfo(const unsigned char* entry, int index, int lastIndex, int flag1, int flag2) override;
    int SetSystemParam(const char* text, int value1, int value2, int index, int count, int flag) override;
    bool RequestDeviceState(const char* deviceId) override;
    bool IsDeviceLoggedIn(const char* deviceId) override;
    int LoginDevice(const char* deviceId, int login) override;
    int SetLocalConfig(const char* address, int port, const char* name, const char* user,
                       const char* password, const char* path, int largestFace, int smallestFace,
                       int faceConfidence, int eyeConfidence) override;
    int IsTalking(const char* deviceId) override;
    int GetDeviceCount(const char* vendor) override;
    int GetDeviceList(const char* vendor, tagDorvanDeviceInfo* buffer, int count) override;
    int StartRecord(const char* deviceId, int channel, int streamClass, tagRecordStatus* status) override;
    int AlarmLinkageCall(const char* deviceId, int channel, int value, int64_t time) override;
    int GetRecordStatus(const char* deviceId, int channel, int streamClass, tagRecordStatus* status) override;
    int IsFaceDetectOn(const char* deviceId, int channel, int window) override;

    // Test API (DorvanTest.h).
    std::vector<tagLogicMsg> PostedRequests();
    std::vector<std::string> PostedBlockTexts();
    void ClearPostedRequests();
    void SetBusy(bool busy) { m_busy = busy; }
    void SetUpdateFails(bool fails) { m_updateFails = fails; }
    void InjectEvent(const tagLogicMsg& event);
    void RunPending(bool renderFrames);
    void HoldWorker();
    void ReleaseWorker();
    int FrameCount(int window);
    int ZoomSource(int zoomPane);
    std::string CardPtzText(int window);
    tagDorvanChannelState ChannelState(const std::string& deviceId, int channel);
    tagDorvanTalkState TalkState(const std::string& deviceId);
    void SetRecording(const std::string& deviceId, int channel, int kind, int limitMinutes, long long start);
    void SetAlarmSchedule(bool on);
    void FailNextPresetRequest() { m_failNextPreset = true; }
    void FailNextFill() { m_failNextFill = true; }
    void RefuseWallWithdrawals(int count) { m_refusedWithdrawals = count; }
    void CheckRightsAtLoginOnly(bool atLogin)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_rightsAtLogin = atLogin;
    }
    void WhilePollBatchIsMade(std::function<void()> step)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_whilePollBatchIsMade = std::move(step);
    }

    // Called by the world's listener through the gate.
    void OnWorldChange(SimChange change, const std::string& id, int channel, int kind);
    uint64_t DroppedWorldChanges();

    // The work queue holds at most this many items. A world change finding it
    // full waits up to kWorldWaitMs of the layer's clock (never on the worker,
    // which cannot wait for itself), then is dropped with a count and one
    // line on stderr once the queue has drained. The client's requests, and
    // the answers the worker queues for them, are never dropped.
    static constexpr size_t kWorkCapacity = 10000;
    static constexpr unsigned kWorldWaitMs = 1000;

private:
    using Key = std::pair<std::string, int>;   // (device id, channel): never the two written together

    // Worker.
    void WorkerLoop();
    void RunDueWork(bool all);
    // Moves the due work (all: every item) to taken in order; false when none is due. m_lock held.
    bool TakeDueWork(bool all, std::deque<tagDorvanWork>& taken);
    void Deliver(const tagDorvanWork& work);
    void DeliverStateReports(const tagDorvanWork& work);   // no lock held
    // Into the inbox; false once the module is stopping.
    bool PostWork(tagDorvanWork work);
    // Tells the worker to look at its work again; any lock or none held.
    void Wake();
    // The worker's sleep of up to ms, cut short by Wake or posted work. No lock held.
    void SleepUntilWoken(int32_t ms);
    // m_lock held: kept while a test holds the worker (DorvanHoldWorker); true when it was.
    bool HoldWhileAsked();
    // The alarms of a confirmation ended in the world; on the worker, no lock held.
    void EndConfirmedAlarm(const tagLogicMsg& call);
    void RenderFrames();
    void QueueEvent(const tagLogicMsg& event);            // m_lock held
    // A bank-terminal unit's alarm report (807) with its information block.
    tagLogicMsg MakeIdmsAlarmEvent(const std::string& unitId, int channel, int kind);   // m_lock held
    void QueueLog(const std::string& line);               // m_lock held
    bool WaitForRoom(std::unique_lock<std::mutex>& hold);  // m_lock held
    void NoteDrained();                                    // m_lock held
    void Log(DorvanLogOp op, int ret, const std::string& params);   // m_lock held

    // Requests (DorvanRequests.cpp, DorvanStreams.cpp, DorvanOps.cpp); m_lock held.
    // text: the Tunnel text a request carried in its block, else empty.
    void HandleRequest(const tagLogicMsg& request, const std::string& text);
    void HandleTvWallList();                                   // DorvanTvWall.cpp
    void HandleTvWallPicture(const tagLogicMsg& request);
    void HandleTvWallSend(const tagLogicMsg& request, const std::string& text);
    // whole: everything the screen shows; else only what this login put there.
    // questionId: the query's alarm id, which the answer carries back.
    void AnswerScreenQuery(const std::string& serverId, int screen, bool whole, const std::string& questionId);
    void TakeOwnScreenChannels(const std::string& serverId, int screen,
                               const std::vector<tagSimScreenChannel>& channels);
    std::string LoginName() const;
    void HandleFaceDetect(const tagLogicMsg& request);          // DorvanFaces.cpp
    void HandleLogin(const tagLogicMsg& request);
    void HandleModifyPassword(const tagLogicMsg& request);
    void HandleClientUpdate(const tagLogicMsg& request);
    void HandleOpenVideo(const tagLogicMsg& request);
    void HandleCloseVideo(const tagLogicMsg& request);
    // Digital zoom (DorvanZoom.cpp): 217 on/off and 216 again; the rectangle
    // block is freed here.
    void HandleZoomSwitch(const tagLogicMsg& request);
    void HandleZoomAgain(const tagLogicMsg& request);
    void RenderZooms(const std::vector<tagDorvanStream>& streams, const std::vector<tagTestCard>& cards);
    // Whether the user may see what the pane shows elsewhere (magnified):
    // its live stream's channel live, its playback's recordings; a refusal
    // is logged as the operation's.
    bool MayShowPane(int window);
    void HandlePtz(const tagLogicMsg& request);
    bool IsDomeChannel(const std::string& deviceId, int channel) const;
    std::string PtzCardText(const tagDorvanStream& stream) const;   // m_lock held
    void HandleRecording(const tagLogicMsg& request);
    void HandleServiceRecording(const tagLogicMsg& request);   // DorvanPlanRecording.cpp
    void HandleOutput(const tagLogicMsg& request);
    // Ends a channel's time-limited (alarm) recording at that time; the
    // stretch joins the world's recordings once the lock is released.
    void EndLimitedRecording(const std::string& deviceId, int channel, int64_t end);
    // The world's scheduled alarms, on the worker without the lock held.
    void RunAlarmSchedule();
    // Hands the ended alarm recordings to the world, without the lock held.
    void LayPendingRecordings();
    void HandleTalk(const tagLogicMsg& request);
    // 210 and 703: the talk's sound into the request's file; false when it cannot be written.
    bool WriteTalkRecording(const std::string& path);
    void HandleDeviceManagement(const tagLogicMsg& request);
    // 902: the server's alarm outputs named in the mask stop; logged, no answer.
    void HandleStopServerOutput(const tagLogicMsg& request);
    void HandleOperationLog(const tagLogicMsg& request);
    // Whether the user may forward the alarm report or confirmation (804,
    // 805) of that Tunnel text to the receiving server (DorvanAlarmForward.cpp).
    bool MayForwardAlarm(int receiver, const std::string& text) const;
    // 501, with the lock held on entry and on return; released meanwhile.
    void HandleRecordQuery(const tagLogicMsg& request, std::unique_lock<std::mutex>& hold);
    void HandleMapRequest(const tagLogicMsg& request);   // DorvanMaps.cpp
    // Downloads (DorvanDownloads.cpp): 509 and 510, the 511 notices as the clock
    // passes, and the files written on the worker without the lock.
    void HandleDownload(const tagLogicMsg& request);
    void WriteDueDownloads();
    // One pass of a job (no lock held): the events it tells are appended.
    void StepDownload(tagDownloadJob& job, uint32_t now, std::vector<tagLogicMsg>* events);
    // Pane playback (DorvanPlayback.cpp): 502-505, and the 506 notices as the clock passes.
    void HandlePlayback(const tagLogicMsg& request);
    int32_t OpenPlaybackStream(const tagLogicMsg& request, bool still);
    // Slice analysis (DorvanSlices.cpp): 513, 514, 516 and 517.
    void HandleSlice(const tagLogicMsg& request);
    std::set<int> m_slicePictures;
    // The playback magnifier (DorvanSlices.cpp): 518 and 519.
    void HandlePlaybackZoom(const tagLogicMsg& request);
    void HandleSaveStream(const tagLogicMsg& request);
    void FinishSavedStream(tagPlaybackStream& stream, uint32_t now);
    tagPlaybackStream* FindPlayback(int window);
    void AdvancePlaybacks();                               // m_lock held
    // Draws every playback and appends each as a source of the magnifiers.
    void RenderPlaybacks(std::vector<tagDorvanStream>* sources, std::vector<tagTestCard>* cards);
    bool HasPlaybackRight(const tagSimDevice& device, int channel) const;
    // The path of a centre recording's file, written when missing; empty on
    // failure, with the path and the problem in error. No lock needed.
    std::string CentreRecordingFile(const tagSimDevice& device, int channel, int64_t start, int64_t end,
                                    const std::string& maker, std::string* error);
    void CloseStreamsOf(const std::string& deviceId, int stateCode);
    // The world paused or resumed a channel's video: each of its streams says so (event 209).
    void PauseStreamsOf(const std::string& deviceId, int channel, bool paused);
    bool HasLiveRight(const tagSimDevice& device, int channel) const;
    const tagSimGrant* GrantFor(const std::string& id) const;
    // Queues a state report (event 421) of each device the user may see,
    // nextBatch filling each batch of devices until it says the walk is
    // done; false when one device was asked of and it is not his, or when
    // logged out. Each batch's devices are copied and its report blocks taken
    // without the module's lock (made runs then, when given); the user's
    // rights are read, and the reports made and queued, with it held.
    bool ReportDeviceStates(const std::function<bool(std::vector<tagSimDevice>&)>& nextBatch, bool all,
                            const std::function<void()>& made = nullptr);
    // Devices reported (and copied from the world) at a time.
    static constexpr std::size_t kStateReportBatch = 256;
    // The worker's answer to a poll of every device.
    void ReportEveryDeviceState();
    // The user's rights, copied under the module's lock, and copied again
    // for a batch when they changed since.
    struct tagStateSight
    {
        bool admin = false;
        std::unordered_map<std::string, tagSimGrant> grants;   // the user's first grant per device
        unsigned userSet = 0;                                   // m_userSet when copied
    };
    tagStateSight SightOfStates() const;   // m_lock held
    // A device of a batch and its report's block, to be made when it is queued.
    struct tagStateDraft
    {
        const tagSimDevice* device;
        tagDevStateReport* report;
    };
    // Makes a device's report as the world and the module have it now: its
    // online state and alarms, a logout, its channels' recordings, its talk
    // (m_lock held).
    void MakeStateReport(const tagSimDevice& device, const tagStateSight& sight, tagDevStateReport* report) const;

    std::shared_ptr<CSimWorld> m_world;
    tagDorvanSettings m_settings;
    std::shared_ptr<tagDorvanGate> m_gate;

    std::mutex m_lock;
    std::condition_variable m_wake;       // manual steps: a step or a hold asked for, or stopping
    std::condition_variable m_stepDone;
    std::condition_variable m_room;       // the work queue went below its capacity
    uint64_t m_droppedChanges = 0;
    uint64_t m_droppedUntold = 0;
    std::deque<tagDorvanWork> m_work;
    // The client's requests and confirmations wait here until the worker
    // takes them into m_work; its lock is never held while work is done.
    // Lock order: m_lock, then m_inboxLock.
    std::mutex m_inboxLock;
    std::condition_variable m_inboxWake;  // posted work or a Wake: the worker's sleep ends
    std::vector<tagDorvanWork> m_inbox;
    bool m_inboxPoked = false;
    bool m_inboxClosed = false;
    std::deque<tagLogicMsg> m_posted;     // the latest kPostedKept requests, for tests (m_inboxLock)
    std::deque<std::string> m_postedTexts; // beside each: the text of its Tunnel block, else ""
    // A test's hold of the worker (DorvanHoldWorker). Lock order: m_lock, then m_holdLock.
    std::mutex m_holdLock;
    std::condition_variable m_holdChanged;
    std::atomic<bool> m_holdAsked{false};
    bool m_holding = false;
    // The worker is ending alarms for a client's confirmation: the changes
    // are its answer and are queued even when the work queue is full.
    bool m_answeringClient = false;
    DorvanMsgCallback m_callback = nullptr;
    void* m_callbackUser = nullptr;
    bool m_stopping = false;
    uint64_t m_stepsAsked = 0;
    uint64_t m_stepsRun = 0;
    bool m_renderAsked = false;
    std::thread m_worker;

    // Platform session.
    // Set under m_lock; read without it by IsOrganizationReady, which the
    // client's state questions ask first and which must not wait for the worker.
    std::atomic<bool> m_loggedIn{false};
    std::vector<tagPlaybackStream> m_playbacks;
    std::vector<tagDownloadJob> m_downloads;
    // The test switch IsBusy answers.
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_failNextPreset{false};
    std::atomic<bool> m_failNextFill{false};
    // Wall withdrawals (SendType 4) still to be refused.
    std::atomic<int> m_refusedWithdrawals{0};
    // A test's platform that keeps checking by the rights its user had at
    // login (m_user), while the organisation it fills follows his rights.
    bool m_rightsAtLogin = false;
    std::function<void()> m_whilePollBatchIsMade;   // a test's step while a poll's batch is made
    std::atomic<bool> m_updateFails{false};
    tagSimUser m_user;
    unsigned m_userSet = 0;   // counts each time m_user is set (m_lock held)
    // This client's number among the modules made: with the user's name it
    // names his login to the platform, which marks what his sends put on a
    // wall screen.
    const int m_client;
    std::string m_serverAddress;
    int m_transferMode = 0;
    std::string m_adminPath;
    int m_faceCount = 0;
    // Face detection running: device, channel, pane.
    std::set<std::tuple<std::string, int, int>> m_faceDetecting;
    int m_soundWindow = 0;
    // Zoom pane -> the source pane and the part of it shown.
    struct tagDorvanZoom
    {
        int source = 0;
        int rect[4] = {};
    };
    std::map<int, tagDorvanZoom> m_zooms;
    // What a wall screen was last told to show by a replacing VMS-operate
    // message: its windows ("LinkCfg" as sent) and the channels they put on
    // the screen. A query answers with these windows while the screen still
    // shows those channels.
    struct tagDorvanScreenLayout
    {
        std::vector<tagSimScreenChannel> channels;
        std::string linkCfg;
    };
    std::map<std::pair<std::string, int>, tagDorvanScreenLayout> m_screenLayouts;

    // Streams and per-channel state.
    std::vector<tagDorvanStream> m_streams;
    // Their number, for the network usage the status strip paints each
    // second: read without the lock.
    std::atomic<std::size_t> m_streamCount{0};
    void NoteStreamCount() { m_streamCount.store(m_streams.size(), std::memory_order_relaxed); }   // m_lock held
    std::map<Key, tagDorvanChannelState> m_channels;
    // The outputs switched on (device, channel, auxiliary number: 0 the
    // light) and the login that switched each on.
    using OutputKey = std::tuple<std::string, int, int64_t>;
    std::map<OutputKey, std::string> m_outputsSwitchedOn;
    std::set<std::string> m_talkingDevices;
    // The sound of the running talks (the first talk opens it, the last one closes it).
    std::unique_ptr<CTalkAudio> m_talkAudio;
    std::set<std::string> m_loggedOutDevices;
    // Arming: (source id, channel, kind) armed; by-passed host zones.
    std::set<std::tuple<std::string, int, int>> m_armed;
    std::set<Key> m_bypassed;

    // Scheduled alarms: seconds of the first login (0 before it), whether
    // the schedule runs, and which of its entries are on now.
    int64_t m_firstLogin = 0;
    bool m_scheduleOn = true;
    // Touched by the worker only.
    std::vector<bool> m_scheduledOn;
    std::vector<tagSimRecording> m_pendingRecordings;
    // Reports of bank-terminal alarms made so far (their second number).
    int m_idmsReports = 0;
};

// The stand-in behind a module pointer a test passes to the test API; a
// pointer to any other module stops the test with a message instead of
// acting on memory that is no stand-in.
CDorvan* StandInOf(IDorvan* dorvan);
