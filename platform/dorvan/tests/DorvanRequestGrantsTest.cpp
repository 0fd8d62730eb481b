// Every request that names a source, asked by the default operator of the
// shipped world: for a source not his (camera 5007, dome 4018, server 9002
// and its wall) it is refused with 0x8100000B in the answer the client
// handles for it, or, where it has no answer, in its log line, and nothing
// happens; for his own (camera 2001, dome 2016, server 9001 and its wall) it
// is carried out.

#include "platform/dorvan/DorvanRecords.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/RecordRequests.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/tests/DorvanFixture.h"
#include "platform/win/Static.h"
#include "platform/win/WindowFrame.h"
#include "platform/win/Wnd.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

// An hour recorded on both cameras.
constexpr int64_t kBegin = 1774785600;
// The requests stay inside this hour: playback starts one minute in, and the records they name
// cover its first ten minutes.
constexpr int64_t kEnd = kBegin + 3600;
// Panes of the client's live view and playback window.
constexpr int kPane = 0x301;
// The target of the zoom and magnifier requests. The picture comes from kPane, and the checks ask
// which pane this one takes it from.
constexpr int kZoomPane = 0x302;

// A device and its channel, a server (channel unused) or a wall (by its key).
struct tagSource
{
    // Always text, also for servers and walls. The cases turn it into a number where a request
    // wants one.
    const char* id;
    int channel;
};

// Declared ahead because the two types need each other: a case takes the fixture in its functions,
// and the fixture has the case as its test parameter.
struct DorvanRequestGrants;

// One row of the table: a request, a source the operator may not use, one he may, and the means to
// see whether it took effect. The functions are plain pointers, so the lambdas in the table must
// not capture anything and get all they need from the fixture and the source.
struct tagRightCase
{
    // Also the name of the generated test, so it has to be unique and made of letters, digits or
    // underscores. RefusalIsLogged looks cases up by it, so renaming a case can change what is
    // expected of the log.
    const char* name;
    // Asked first, within the same test as the granted source. Anything a wrongly accepted request
    // leaves behind could still be there in the second pass, so the check is made after each one.
    tagSource refused;
    tagSource granted;
    // What the administrator leaves in a pane before the operator asks
    // (a stream, a playback); null for none.
    void (*prepare)(DorvanRequestGrants&, const tagSource&);
    // Takes the fixture because some requests need a path in the test folder or the handle of the
    // test window.
    tagLogicMsg (*request)(DorvanRequestGrants&, const tagSource&);
    // The answer the client handles, with its result's offset; 0 when the
    // request has none and its refusal is only logged.
    int answer;
    // Read with GetInt from the answer. Simple answers keep the result in arg1, while others have
    // a field of their own for it.
    size_t resultAt;
    // Whether the request was carried out.
    bool (*happened)(DorvanRequestGrants&, const tagSource&);
};

// Found by the test library through the namespace of the type. It prints the name in failure
// messages where the raw bytes of the pointers would appear otherwise.
void PrintTo(const tagRightCase& c, std::ostream* os)
{
    *os << c.name;
}

// A null pointer becomes an empty string, since building a std::string from null is undefined.
std::string Text(const char* text)
{
    return text ? std::string(text) : std::string();
}

// The code is printed as a signed decimal number, so 0x8100000B reads -2130706421. The leading
// line break ties the match to the start of a line within the log entry, which has its operation
// on the line before.
std::string RefusedLine()
{
    return "\nRet=" + std::to_string(kDorvanNoRight);
}

// The functions of the table are not members, so the base members they use are made public here. A
// new case that needs another one has to add it to this list.
struct DorvanRequestGrants : DorvanFixture, testing::WithParamInterface<tagRightCase>
{
    using DorvanFixture::Ask;
    using DorvanFixture::m_dorvan;
    using DorvanFixture::m_world;
    using DorvanFixture::OpenRequest;
    using DorvanFixture::Post;

    // Replaces the base set-up instead of extending it, because the rights under test are those of
    // the shipped world. KAVO_BIN_DIR has to be set, as the world is read from below it.
    void SetUp() override
    {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        auto world = std::make_shared<CSimWorld>();
        std::string error;
        ASSERT_TRUE(world->Load(std::string(std::getenv("KAVO_BIN_DIR")) + "/sim/world.xml", &error)) << error;
        // Both cameras get the same recording. A refused search or playback then cannot be
        // explained by a lack of material on the operator's forbidden camera.
        for (const char* camera : {"2001", "5007"})
            world->AddRecording({camera, 0, 6, kBegin, kEnd});
        // Kept for the wall cases, which read the screen contents straight from the world.
        m_world = world;
        DorvanUseWorld(world);
        tagDorvanSettings settings;
        settings.answerDelayMs = 0;
        // With manual steps a posted request waits until the test runs it. That is why the test
        // body calls DorvanRunPending after a preparation, and why the playback case renders its
        // frames itself.
        settings.manualSteps = true;
        // Service recordings give a relative path, such as plan/2001.dav, and are looked for below
        // this folder.
        settings.recordFolder = m_folder.string();
        DorvanSetSettings(settings);
        // Counted before the library starts, so that the baseline holds nothing the test itself
        // allocates.
        m_blocksBefore = DorvanBlockCounts();
        ASSERT_EQ(InitDorvan(), 0);
        m_dorvan = CreateDorvan();
        ASSERT_NE(m_dorvan, nullptr);
        // Both callbacks get this fixture as their context, so events and log lines are collected
        // in the running test.
        m_dorvan->SetMsgCallback(&DorvanFixture::OnEvent, this);
        SetLogCallbackFunc(&DorvanFixture::OnLog, this);
        DorvanSetAlarmSchedule(m_dorvan, false);
        m_dorvan->SetAdminPath(m_folder.c_str());
        // A plain dialog-class popup that is never made visible. It exists to be the parent of the
        // child window whose handle the slice case needs.
        m_parent.CreateEx(0, L"#32770", L"", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0);
        m_window.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 70), &m_parent);
        // Each test begins as the operator. Cases with a preparation switch to the administrator
        // and back.
        Login("operator", "operator");
    }

    void TearDown() override
    {
        // Destroying the parent also destroys its child window, while the library is still
        // running.
        m_parent.DestroyWindow();
        DorvanFixture::TearDown();
        std::error_code ignored;
        // The error code overload does not throw, so a file that cannot be removed does not fail
        // the test.
        std::filesystem::remove_all(m_folder, ignored);
    }

    // A login whose answer may come after the notices of a playback.
    void LogInAs(const std::string& user)
    {
        // Set only by a login answer. Without it a login that is never answered would pass
        // unnoticed, because the loop would find nothing to check.
        bool answered = false;
        // The name serves as the password too, which holds for the two users needed here, admin
        // and operator.
        for (const tagLogicMsg& event : Ask(LoginRequest(user, user)))
            if (event.code == DORVAN_LOGIN) {
                EXPECT_EQ(event.result, 0) << user;
                answered = true;
            }
        EXPECT_TRUE(answered) << user;
    }

    // Posts and answers the request as the operator; the events are kept,
    // the blocks they hand over freed.
    void Run(const tagLogicMsg& request)
    {
        // Remembered before the request is posted, so that Logged sees its lines alone and not
        // those of the preparation or of the pass before.
        m_linesBefore = Lines().size();
        m_events = Ask(request);
        // After this the events still hold the handles of freed blocks. A check may read the count
        // of a search answer but must not follow its block.
        for (const tagLogicMsg& event : m_events)
            if (event.code == DORVAN_RECORD_SEARCH && event.GetInt(RecordSearchField::kCount) > 0)
                DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(event.GetInt(RecordSearchField::kBlock))));
        // The record of a download belongs to the sender and can go once the request has been
        // answered.
        if (request.code == DORVAN_START_DOWNLOAD)
            DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(request.GetInt(DownloadField::kInfoBlock))));
    }

    // Gives the first event with this code, or null. The pointer leads into m_events and is valid
    // until the next Run replaces them. A direct Ask from a check leaves them as they are.
    const tagLogicMsg* Answer(int code) const
    {
        for (const tagLogicMsg& event : m_events)
            if (event.code == code)
                return &event;
        return nullptr;
    }

    // Whether a log line of the last request says this.
    bool Logged(const std::string& part)
    {
        // Works on the list as it is now, starting at the mark Run has set. Lines written later,
        // for instance by a request sent from a check, would count as well.
        const std::vector<std::string> lines = Lines();
        for (size_t i = m_linesBefore; i < lines.size(); ++i)
            if (lines[i].find(part) != std::string::npos)
                return true;
        return false;
    }

    std::string Path(const std::string& name) const { return (m_folder / name).string(); }
    // The slice request takes a window handle where playback takes a pane number, so the handle is
    // passed as an int.
    int Window() { return static_cast<int>(m_window.GetSafeHwnd().Value()); }

    // Serves both playback and the slice analysis, which read the same fields. The caller chooses
    // what goes into the pane field: a pane number, or a window handle for the slice.
    static tagLogicMsg Playback(int code, const tagSource& source, int pane)
    {
        tagLogicMsg request = MakeLogicMsg(code);
        request.SetInt16(PlayRequestField::kSequence, 3);
        request.SetInt16(PlayRequestField::kKey, 9);
        request.SetInt(PlayRequestField::kPane, pane);
        request.SetInt(PlayRequestField::kChannel, source.channel);
        request.SetInt64(PlayRequestField::kStartTime, kBegin + 60);
        request.SetDeviceId(source.id);
        RecordFileInfo info{};
        info.source = kRecordSourceDevice;
        info.beginTime = static_cast<uint32_t>(kBegin);
        info.endTime = static_cast<uint32_t>(kBegin + 600);
        request.SetBytes(PlayRequestField::kInfo, &info, sizeof info);
        return request;
    }

    // For requests that carry the channel in arg2. Others keep it in arg1 or in a field of their
    // own and are built where they are used.
    static tagLogicMsg OnDevice(int code, const tagSource& source)
    {
        tagLogicMsg request = MakeLogicMsg(code);
        request.arg2 = source.channel;
        request.SetDeviceId(source.id);
        return request;
    }

    // Takes the request by value and returns it completed. It writes ZoomField::kBlock for the
    // playback magnifier requests as well, so all of these messages have to keep the block at the
    // same offset.
    static tagLogicMsg WithRect(tagLogicMsg request)
    {
        const int32_t rect[4] = {10, 10, 60, 40};
        void* block = NewMemory(sizeof rect);
        std::memcpy(block, rect, sizeof rect);
        request.SetInt(ZoomField::kBlock, static_cast<int32_t>(DorvanBlockHandle(block)));
        return request;
    }

    // Sends a text by handle instead of inside the message. The copy includes the terminating
    // zero, hence one byte more than the text is long.
    static tagLogicMsg Tunnel(int code, int receiver, const std::string& text)
    {
        void* block = NewMemory(static_cast<int>(text.size() + 1));
        std::memcpy(block, text.c_str(), text.size() + 1);
        tagLogicMsg request = MakeLogicMsg(code);
        request.SetInt(TunnelField::kReceiver, receiver);
        request.SetInt(TunnelField::kText, static_cast<int32_t>(DorvanBlockHandle(block)));
        return request;
    }

    // Screen 1 of the server shows the device's channel in place of what it showed.
    static tagLogicMsg WallSend(const std::string& server, const std::string& device, int channel)
    {
        // The first place holds the byte 1 and not the digit, while the other 62 are the character
        // '0'. It marks the first screen, the one the wall checks read.
        std::string marks(63, '0');
        marks[0] = '\x01';
        // The receiver is the server's id as a number, so "9001" becomes 9001. Server and device
        // are separate arguments because either of them can be the one the operator has no right
        // to.
        return Tunnel(DORVAN_TV_WALL_OPERATE, std::atoi(server.c_str()),
                      "<Tunnel><CmdType>1500</CmdType><SendType>1</SendType><Alarm>0</Alarm><ChannelIndex>" + marks +
                          "</ChannelIndex><AlarmId></AlarmId><LinkCfg><WindowNum>1</WindowNum><Window wndNO=\"1\">"
                          "<Channel id=\"0\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\" deviceId=\"" +
                          device + "\" no=\"" + std::to_string(channel) + "\"/></Window></LinkCfg></Tunnel>");
    }

    // A motion alarm of the channel reported to the receiving server.
    static tagLogicMsg AlarmReport(int code, int receiver, const tagSource& source)
    {
        // Here ChannelIndex is a plain channel number, unlike in the wall text, where the element
        // of the same name holds a row of marks.
        return Tunnel(code, receiver,
                      "<Tunnel><CmdType>1</CmdType><ReportUserName>operator</ReportUserName><DeviceID>" +
                          Text(source.id) + "</DeviceID><ChannelIndex>" + std::to_string(source.channel) +
                          "</ChannelIndex><AlarmType>3</AlarmType><DevClass>1</DevClass></Tunnel>");
    }

    // One folder per process. SetUp empties it before each test, so a file found in it was written
    // by that test.
    std::filesystem::path m_folder =
        std::filesystem::temp_directory_path() / ("kavo-request-grants-" + std::to_string(::getpid()));
    CWnd m_parent;
    // Declared after its parent, so it is destroyed before it.
    CStatic m_window;
    // The events of the last Run, read by Answer and by the checks.
    std::vector<tagLogicMsg> m_events;
    size_t m_linesBefore = 0;
};

// What the administrator leaves in the pane: the channel's live stream or its playback.
void LiveInPane(DorvanRequestGrants& t, const tagSource& s)
{
    // Only posted, not answered yet. The test body runs the pending work before it logs the
    // operator in again, so the stream is opened with the administrator's rights.
    t.Post(DorvanRequestGrants::OpenRequest(s.id, s.channel, kPane));
}

void PlaybackInPane(DorvanRequestGrants& t, const tagSource& s)
{
    // As with the live stream, the pane is filled by the time the operator asks. His request then
    // names the pane, and the refusal has to come from the source playing in it.
    t.Post(DorvanRequestGrants::Playback(DORVAN_START_PLAYBACK, s, kPane));
}

// Looks at the panes and not at the device, because the zoom requests have the same panes for both
// sources. A refused request has to leave the zoom pane without this source.
bool ZoomShowsThePane(DorvanRequestGrants& t, const tagSource&)
{
    return DorvanZoomSource(t.m_dorvan, kZoomPane) == kPane;
}

bool PtzMoved(DorvanRequestGrants& t, const tagSource& s)
{
    // The count is kept by device and channel, so commands to the operator's own dome cannot hide
    // one that reached the other. The list and cruise cases use it too, which means those requests
    // count as commands.
    return DorvanChannelState(t.m_dorvan, s.id, s.channel).ptzCommands > 0;
}

bool Answered(DorvanRequestGrants& t, int code)
{
    const tagLogicMsg* answer = t.Answer(code);
    // An arg1 of 0 means success. The null check comes first, so a missing answer counts as a
    // failure and is not read.
    return answer && answer->arg1 == 0;
}

// Move, lens and position are sent with the same arguments, so the cases differ in the request
// code alone.
tagLogicMsg PtzRequest(int code, const tagSource& s)
{
    tagLogicMsg request = DorvanRequestGrants::OnDevice(code, s);
    request.arg1 = 4;
    request.SetInt64(32, 2);
    request.SetInt64(40, 2);
    return request;
}

// The device id is part of the file name, giving talk_5007.wav and talk_2001.wav. The file of one
// pass can therefore not be taken for that of the other.
tagLogicMsg TalkRecord(int code, DorvanRequestGrants& t, const tagSource& s)
{
    tagLogicMsg request = MakeLogicMsg(code);
    request.SetInt(8, s.channel);
    request.SetDeviceId(s.id);
    request.SetPathText(t.Path(std::string("talk_") + s.id + ".wav"));
    return request;
}

bool TalkRecorded(DorvanRequestGrants& t, const tagSource& s)
{
    return std::filesystem::exists(t.Path(std::string("talk_") + s.id + ".wav"));
}

// The columns follow tagRightCase: name, refused source, granted source, preparation, request,
// answer code, offset of its result, and check. Two zeros before the check mean that the request
// has no answer. A new case is picked up without further changes, unless its refusal leaves no log
// line and so has to be named in RefusalIsLogged.
const tagRightCase kCases[] = {
    {"OpenVideo", {"5007", 0}, {"2001", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) { return DorvanRequestGrants::OpenRequest(s.id, s.channel, kPane); },
     DORVAN_OPEN_VIDEO, LogicField::kArg1,
     [](DorvanRequestGrants& t, const tagSource&) {
         // The list is handed over to the caller and has to be freed, also when the count is zero.
         tagPlayInfo* list = nullptr;
         int count = 0;
         t.m_dorvan->GetWndPlayInfo(kPane, &list, &count);
         DeleteMemory(list);
         return count > 0;
     }},
    {"WindowRecording", {"5007", 0}, {"2001", 0}, nullptr,
     [](DorvanRequestGrants& t, const tagSource& s) {
         // The request uses arg1 for the channel, while the answer uses the same place for the
         // result.
         tagLogicMsg request = MakeLogicMsg(DORVAN_START_RECORDING);
         request.arg1 = s.channel;
         request.SetDeviceId(s.id);
         request.SetPathText(t.Path(std::string("window_") + s.id + ".dav"));
         return request;
     },
     DORVAN_START_RECORDING, LogicField::kArg1,
     [](DorvanRequestGrants& t, const tagSource& s) {
         // Both the file and the channel's state are checked, so an empty file left by a refused
         // request, or a state without a file, is told apart from a real recording.
         return std::filesystem::exists(t.Path(std::string("window_") + s.id + ".dav")) &&
                DorvanChannelState(t.m_dorvan, s.id, s.channel).recording;
     }},
    {"ServiceRecording", {"5007", 0}, {"2001", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) {
         // This request has no answer. Its path is relative and is resolved against the record
         // folder from the settings, which is the test folder.
         tagLogicMsg request = MakeLogicMsg(DORVAN_START_SERVICE_RECORDING);
         request.SetInt(RecordField::kChannel, s.channel);
         request.SetInt(RecordField::kKind, kRecordKindPlan);
         request.SetInt64(RecordField::kMinutes, 15);
         request.SetDeviceId(s.id);
         request.SetPathText(std::string("plan/") + s.id + ".dav");
         return request;
     },
     0, 0,
     [](DorvanRequestGrants& t, const tagSource& s) {
         return std::filesystem::exists(t.Path(std::string("plan/") + s.id + ".dav")) &&
                t.m_dorvan->GetRecordState(s.id, s.channel, 1) != kRecordStateNone;
     }},
    {"DigitalZoom", {"5007", 0}, {"2001", 0}, LiveInPane,
     [](DorvanRequestGrants&, const tagSource&) {
         // No device is named, only the pane. The right has to be judged by the stream the
         // administrator left there.
         tagLogicMsg request = MakeLogicMsg(DORVAN_ZOOM_SWITCH);
         request.SetInt(ZoomField::kSource, kPane);
         request.SetInt(ZoomField::kZoomPane, kZoomPane);
         request.SetInt64(ZoomField::kSwitch, 1);
         return DorvanRequestGrants::WithRect(request);
     },
     0, 0, ZoomShowsThePane},
    {"ZoomAgain", {"5007", 0}, {"2001", 0}, LiveInPane,
     [](DorvanRequestGrants&, const tagSource&) {
         // Same outcome as the switch above, but the zoom pane goes into a 64-bit field of its own
         // and the requester has to be given.
         tagLogicMsg request = MakeLogicMsg(DORVAN_ZOOM_AGAIN);
         request.SetInt(ZoomField::kRequester, ZoomField::kZoomRequester);
         request.SetInt(ZoomField::kSource, kPane);
         request.SetInt64(ZoomField::kAgainPane, kZoomPane);
         return DorvanRequestGrants::WithRect(request);
     },
     0, 0, ZoomShowsThePane},
    {"RecordSearch", {"5007", 0}, {"2001", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) {
         tagLogicMsg request = MakeLogicMsg(DORVAN_RECORD_SEARCH);
         request.SetInt16(RecordSearchField::kSequence, 5);
         request.SetInt16(RecordSearchField::kSource, kRecordSourceDevice);
         request.SetInt16(RecordSearchField::kType, kRecordTypeAll);
         request.SetInt(RecordSearchField::kChannel, s.channel);
         request.SetInt(RecordSearchField::kBegin, static_cast<int32_t>(kBegin));
         request.SetInt(RecordSearchField::kEnd, static_cast<int32_t>(kEnd));
         request.SetDeviceId(s.id);
         return request;
     },
     DORVAN_RECORD_SEARCH, RecordSearchField::kResult,
     [](DorvanRequestGrants& t, const tagSource&) {
         // A search gives several answers and the last one is empty, so all of them are looked
         // through. The count is enough, and the blocks are already freed.
         for (const tagLogicMsg& event : t.m_events)
             if (event.code == DORVAN_RECORD_SEARCH && event.GetInt(RecordSearchField::kCount) > 0)
                 return true;
         return false;
     }},
    {"Playback", {"5007", 0}, {"2001", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) {
         return DorvanRequestGrants::Playback(DORVAN_START_PLAYBACK, s, kPane);
     },
     DORVAN_START_PLAYBACK, PlayRequestField::kResult,
     [](DorvanRequestGrants& t, const tagSource&) {
         // Steps are manual, so no frame appears by itself. Without this call the count would be
         // zero even for a playback that was granted.
         DorvanRenderFrames(t.m_dorvan);
         return DorvanFrameCount(t.m_dorvan, kPane) > 0;
     }},
    {"Slice", {"5007", 0}, {"2001", 0}, nullptr,
     [](DorvanRequestGrants& t, const tagSource& s) {
         // Asked with one code and answered with another: the preparation is sent, and the result
         // arrives with the first analysis step. The picture is then looked for in the test
         // window.
         return DorvanRequestGrants::Playback(DORVAN_SLICE_PREPARE, s, t.Window());
     },
     DORVAN_SLICE_ANALYSE_STEP, SliceField::kResult,
     [](DorvanRequestGrants& t, const tagSource&) { return kavo::win::HasWindowFrame(t.m_window.GetSafeHwnd()); }},
    {"SavePlayback", {"5007", 0}, {"2001", 0}, PlaybackInPane,
     [](DorvanRequestGrants& t, const tagSource& s) {
         // Names only the pane, so the right follows from the playback in it. The path carries the
         // device id to keep the two passes apart.
         tagLogicMsg request = MakeLogicMsg(DORVAN_START_SAVE_STREAM);
         request.SetInt(SaveStreamField::kPane, kPane);
         request.SetText(SaveStreamField::kPath, SaveStreamField::kPathWidth, t.Path(std::string("saved_") + s.id));
         return request;
     },
     0, 0,
     [](DorvanRequestGrants& t, const tagSource& s) {
         // Ends the save before the file is looked for. It is sent after a refusal too, where
         // there is nothing to end.
         tagLogicMsg stop = MakeLogicMsg(DORVAN_STOP_SAVE_STREAM);
         stop.SetInt(SaveStreamField::kPane, kPane);
         t.Ask(stop);
         return std::filesystem::exists(t.Path(std::string("saved_") + s.id));
     }},
    {"Magnifier", {"5007", 0}, {"2001", 0}, PlaybackInPane,
     [](DorvanRequestGrants&, const tagSource&) {
         // The playback counterpart of the digital zoom: the source is again known only through
         // the pane.
         tagLogicMsg request = MakeLogicMsg(DORVAN_PLAYBACK_ZOOM);
         request.SetInt(PlaybackZoomField::kSource, kPane);
         request.SetInt(PlaybackZoomField::kMagnifier, kZoomPane);
         request.SetInt(PlaybackZoomField::kOn, 1);
         return DorvanRequestGrants::WithRect(request);
     },
     0, 0, ZoomShowsThePane},
    {"MagnifierPart", {"5007", 0}, {"2001", 0}, PlaybackInPane,
     [](DorvanRequestGrants&, const tagSource& s) {
         // Gives the zoom pane and the device but not the pane the playback is in. The check still
         // expects kPane as the source, which is where the administrator started that device's
         // playback.
         tagLogicMsg request = MakeLogicMsg(DORVAN_ZOOM_RECT);
         request.SetInt(PlaybackZoomField::kZoomPane, kZoomPane);
         request.SetInt(PlaybackZoomField::kChannel, s.channel);
         request.SetDeviceId(s.id);
         return DorvanRequestGrants::WithRect(request);
     },
     0, 0, ZoomShowsThePane},
    {"Download", {"5007", 0}, {"2001", 0}, nullptr,
     [](DorvanRequestGrants& t, const tagSource& s) {
         auto* info = static_cast<RecordFileInfo*>(NewMemory(sizeof(RecordFileInfo)));
         // Clears the fields that are not set below, as new memory cannot be counted on to be
         // zero.
         std::memset(info, 0, sizeof(*info));
         info->source = kRecordSourceDevice;
         info->beginTime = static_cast<uint32_t>(kBegin);
         info->endTime = static_cast<uint32_t>(kBegin + 600);
         tagLogicMsg request = MakeLogicMsg(DORVAN_START_DOWNLOAD);
         request.SetInt16(DownloadField::kKey, 21);
         request.SetInt(DownloadField::kChannel, s.channel);
         // The message holds the handle only, so the block has to outlive the request. Run frees
         // it after the answer.
         request.SetInt(DownloadField::kInfoBlock, static_cast<int32_t>(DorvanBlockHandle(info)));
         request.SetDeviceId(s.id);
         request.SetText(DownloadField::kPath, DownloadField::kPathBytes, t.Path(std::string("fetched_") + s.id));
         return request;
     },
     DORVAN_START_DOWNLOAD, DownloadField::kResult,
     [](DorvanRequestGrants& t, const tagSource& s) {
         const std::string path = t.Path(std::string("fetched_") + s.id);
         // A download still under way has only its .part file, so either name proves that it was
         // started.
         return std::filesystem::exists(path) || std::filesystem::exists(path + ".part");
     }},
    {"PtzMove", {"4018", 0}, {"2016", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) { return PtzRequest(DORVAN_PTZ_MOVE, s); }, 0, 0, PtzMoved},
    {"PtzLens", {"4018", 0}, {"2016", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) { return PtzRequest(DORVAN_PTZ_LENS, s); }, 0, 0, PtzMoved},
    {"PtzPosition", {"4018", 0}, {"2016", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) { return PtzRequest(DORVAN_PTZ_POSITION, s); }, 0, 0, PtzMoved},
    {"PresetStore", {"4018", 0}, {"2016", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) {
         tagLogicMsg request = DorvanRequestGrants::OnDevice(DORVAN_PTZ_PRESET, s);
         request.arg1 = 2;
         // Preset 3 is found at presets[2], since the numbers start at 1 and the array at 0.
         request.SetInt64(PresetField::kNumber, 3);
         return request;
     },
     DORVAN_PTZ_PRESET, LogicField::kArg1,
     [](DorvanRequestGrants& t, const tagSource& s) {
         return DorvanChannelState(t.m_dorvan, s.id, s.channel).presets[2] != 0;
     }},
    {"PresetList", {"4018", 0}, {"2016", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) { return DorvanRequestGrants::OnDevice(DORVAN_PRESET_LIST, s); },
     DORVAN_PRESET_LIST, LogicField::kArg1, PtzMoved},
    {"CruiseList", {"4018", 0}, {"2016", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) { return DorvanRequestGrants::OnDevice(DORVAN_CRUISE_LIST, s); },
     DORVAN_CRUISE_LIST, LogicField::kArg1, PtzMoved},
    {"CruiseChange", {"4018", 0}, {"2016", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) { return DorvanRequestGrants::OnDevice(DORVAN_CRUISE_CHANGE, s); },
     DORVAN_CRUISE_CHANGE, LogicField::kArg1, PtzMoved},
    {"Output", {"5007", 0}, {"2001", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) {
         // Kind 1 is the output that shows up as the channel's light, which is what the check
         // reads.
         tagLogicMsg request = MakeLogicMsg(DORVAN_SWITCH_OUTPUT);
         request.SetInt(OutputField::kOn, 1);
         request.SetInt(OutputField::kChannel, s.channel);
         request.SetInt64(OutputField::kKind, 1);
         request.SetDeviceId(s.id);
         return request;
     },
     0, 0,
     [](DorvanRequestGrants& t, const tagSource& s) { return DorvanChannelState(t.m_dorvan, s.id, s.channel).light; }},
    {"Talk", {"5007", 0}, {"2001", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) {
         tagLogicMsg request = DorvanRequestGrants::OnDevice(DORVAN_START_TALK, s);
         request.SetInt(4, 1);
         return request;
     },
     DORVAN_START_TALK, LogicField::kArg1,
     [](DorvanRequestGrants& t, const tagSource& s) { return DorvanTalkState(t.m_dorvan, s.id).talking; }},
    {"TalkRecording", {"5007", 0}, {"2001", 0}, nullptr,
     [](DorvanRequestGrants& t, const tagSource& s) { return TalkRecord(DORVAN_START_TALK_RECORD, t, s); }, 0, 0,
     TalkRecorded},
    {"TalkRecordingOfAWindow", {"5007", 0}, {"2001", 0}, nullptr,
     [](DorvanRequestGrants& t, const tagSource& s) { return TalkRecord(DORVAN_RECORD_TALK_SHOWN, t, s); }, 0, 0,
     TalkRecorded},
    {"Reboot", {"5007", 0}, {"2001", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) { return DorvanRequestGrants::OnDevice(DORVAN_REBOOT_DEVICE, s); },
     0, 0,
     [](DorvanRequestGrants& t, const tagSource& s) {
         // Without an answer the reboot is recognised by the device's state event with an arg2 of
         // 0. The id is compared so that a notice about another device does not count.
         for (const tagLogicMsg& event : t.m_events)
             if (event.code == DORVAN_DEVICE_STATE && event.GetDeviceId() == s.id && event.arg2 == 0)
                 return true;
         return false;
     }},
    {"DeviceTime", {"5007", 0}, {"2001", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) { return DorvanRequestGrants::OnDevice(DORVAN_GET_DEVICE_TIME, s); },
     DORVAN_GET_DEVICE_TIME, LogicField::kArg1,
     [](DorvanRequestGrants& t, const tagSource&) {
         // Answered has to come first: it makes sure the answer exists before its time is read.
         return Answered(t, DORVAN_GET_DEVICE_TIME) &&
                t.Answer(DORVAN_GET_DEVICE_TIME)->GetInt64(DeviceTimeField::kTime) > 0;
     }},
    {"SetDeviceTime", {"5007", 0}, {"2001", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) { return DorvanRequestGrants::OnDevice(DORVAN_SET_DEVICE_TIME, s); },
     DORVAN_SET_DEVICE_TIME, LogicField::kArg1,
     [](DorvanRequestGrants& t, const tagSource&) { return Answered(t, DORVAN_SET_DEVICE_TIME); }},
    {"ConfigurationInfo", {"5007", 0}, {"2001", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) {
         return DorvanRequestGrants::OnDevice(DORVAN_DEVICE_CONFIG_INFO, s);
     },
     DORVAN_DEVICE_CONFIG_INFO, LogicField::kArg1,
     [](DorvanRequestGrants& t, const tagSource&) {
         // Success alone is not enough. The answer also has to report something in arg2, and it is
         // read only once Answered has found it.
         return Answered(t, DORVAN_DEVICE_CONFIG_INFO) && t.Answer(DORVAN_DEVICE_CONFIG_INFO)->arg2 > 0;
     }},
    {"FaceDetection", {"5007", 0}, {"2001", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) {
         tagLogicMsg request = DorvanRequestGrants::OnDevice(DORVAN_FACE_DETECT_ON, s);
         // The detection belongs to a pane as well as to a channel, and the check asks for the
         // same three values.
         request.arg1 = kPane;
         return request;
     },
     DORVAN_FACE_DETECT_ON, LogicField::kArg1,
     [](DorvanRequestGrants& t, const tagSource& s) {
         // Requires the switched state and a reported face, so a detection that is on but reports
         // nothing does not pass.
         return t.m_dorvan->IsFaceDetectOn(s.id, s.channel, kPane) != 0 && t.Answer(DORVAN_FACE_FOUND) != nullptr;
     }},
    {"WallShowsAChannel", {"5007", 0}, {"2001", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) { return DorvanRequestGrants::WallSend("9001", s.id, s.channel); },
     0, 0, [](DorvanRequestGrants& t, const tagSource&) { return !t.m_world->ScreenContent("9001", 1).empty(); }},
    {"WallOfAServer", {"9002", 0}, {"9001", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) { return DorvanRequestGrants::WallSend(s.id, "2001", 0); }, 0, 0,
     [](DorvanRequestGrants& t, const tagSource& s) { return !t.m_world->ScreenContent(s.id, 1).empty(); }},
    {"WallPicture", {"2", 0}, {"1", 0}, nullptr,
     [](DorvanRequestGrants& t, const tagSource& s) {
         tagLogicMsg request = MakeLogicMsg(DORVAN_TV_WALL_PICTURE);
         // The wall's key travels in the result field of the request, so "1" becomes 1. The screen
         // is in arg3.
         request.result = std::atoi(s.id);
         request.arg3 = 1;
         request.SetPathText(t.Path(std::string("wall_") + s.id + ".bmp"));
         return request;
     },
     DORVAN_TV_WALL_PICTURE, LogicField::kArg1,
     [](DorvanRequestGrants& t, const tagSource& s) {
         return std::filesystem::exists(t.Path(std::string("wall_") + s.id + ".bmp"));
     }},
    {"ServerOutputs", {"9002", 0}, {"9001", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) {
         tagLogicMsg request = MakeLogicMsg(DORVAN_STOP_SERVER_OUTPUT);
         request.SetDeviceId(s.id);
         request.text[0] = 1;
         // There is no state to look at here, so the log has to show the operation and a result of
         // 0 in one entry. A refused request is logged with another result and does not match.
         return request;
     },
     0, 0, [](DorvanRequestGrants& t, const tagSource&) { return t.Logged("Op=VMS_Packet\nRet=0"); }},
    {"AlarmForward", {"5007", 0}, {"2001", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) {
         // The receiving server is the operator's own in both passes. Only the camera in the
         // report changes, so a refusal has to come from reading the text.
         return DorvanRequestGrants::AlarmReport(DORVAN_TUNNEL_ALARM, 9001, s);
     },
     0, 0, [](DorvanRequestGrants& t, const tagSource&) { return t.Logged("Op=Alarm_Output_SendNote\nRet=0"); }},
    {"AlarmVerify", {"5007", 0}, {"2001", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) {
         return DorvanRequestGrants::AlarmReport(DORVAN_TUNNEL_ALARM_VERIFY, 9001, s);
     },
     0, 0, [](DorvanRequestGrants& t, const tagSource&) { return t.Logged("Op=Alarm_Output_SendNote\nRet=0"); }},
    {"AlarmForwardToAServer", {"9002", 0}, {"9001", 0}, nullptr,
     [](DorvanRequestGrants&, const tagSource& s) {
         // The reverse of the two cases above: the camera is the operator's own and the server
         // changes.
         return DorvanRequestGrants::AlarmReport(DORVAN_TUNNEL_ALARM, std::atoi(s.id), {"2001", 0});
     },
     0, 0, [](DorvanRequestGrants& t, const tagSource&) { return t.Logged("Op=Alarm_Output_SendNote\nRet=0"); }},
};

// Requests whose operation the log's table has no row for (zoom, PTZ, the
// outputs, a reboot): refused without a line.
bool RefusalIsLogged(const char* name)
{
    // Asked only for cases without an answer. A case not named here is expected to log its
    // refusal.
    for (const char* silent : {"DigitalZoom", "ZoomAgain", "Magnifier", "MagnifierPart", "PtzMove", "PtzLens",
                               "PtzPosition", "Output", "Reboot"})
        if (std::strcmp(name, silent) == 0)
            return false;
    return true;
}

// The forbidden source comes first, while nothing has been granted yet. If it came second, the
// effects of the granted pass could be mistaken for its own, for instance a picture already in the
// window.
TEST_P(DorvanRequestGrants, RefusedForASourceNotHisAndCarriedOutForHis)
{
    const tagRightCase& c = GetParam();
    for (const bool his : {false, true}) {
        SCOPED_TRACE(his ? "his source" : "a source not his");
        const tagSource& source = his ? c.granted : c.refused;
        // The operator could not fill the pane from a source that is not his, so the administrator
        // does it. The pending work has to run before the login changes back.
        if (c.prepare) {
            LogInAs("admin");
            c.prepare(*this, source);
            DorvanRunPending(m_dorvan);
            LogInAs("operator");
        }
        Run(c.request(*this, source));
        const tagLogicMsg* answer = c.answer != 0 ? Answer(c.answer) : nullptr;
        if (!his && c.answer != 0) {
            // Stops here when the answer is missing, because the next line reads it.
            ASSERT_NE(answer, nullptr) << "the client waits for the answer";
            EXPECT_EQ(answer->GetInt(c.resultAt), kDorvanNoRight);
        }
        // Checked in both directions: a missing line fails for a logged operation, and so does an
        // unexpected one for a silent operation.
        if (!his && c.answer == 0)
            EXPECT_EQ(Logged(RefusedLine()), RefusalIsLogged(c.name)) << "the refusal is logged";
        if (his) {
            // Rules out just the refusal for lack of rights. Other failures are left to the check
            // below, which wants to see the effect.
            EXPECT_FALSE(answer && answer->GetInt(c.resultAt) == kDorvanNoRight);
            EXPECT_FALSE(Logged(RefusedLine()));
        }
        // One comparison for both passes: nothing may have happened for the forbidden source, and
        // for his own the effect has to be there.
        EXPECT_EQ(c.happened(*this, source), his);
    }
}

// The generator names each test after its case, so a failure or a filter shows OpenVideo instead
// of a number.
INSTANTIATE_TEST_SUITE_P(EveryRequestNamingASource, DorvanRequestGrants, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
