#pragma once

#include <cstddef>
#include <cstdint>

// Request and event codes of the device-service module, and the fields of the
// records the client reads and writes. The values are the module's own: peers
// and stored logs carry them, so a name may change but a value never does
// (LogicCodesTest pins each one). Requests are R, events E.
enum DorvanCode : int32_t
{
    // Platform login and users.
    DORVAN_LOGIN = 101,                   // R log in; E its answer
    DORVAN_PLATFORM_CONNECTION = 103,     // E the platform connection changed
    DORVAN_USER_CHANGED = 104,            // E a user of the platform changed

    // Live video, window recording, digital zoom.
    DORVAN_OPEN_VIDEO = 201,              // R open a stream in a pane; E its result
    DORVAN_STREAM_CLOSED = 202,           // E the module closed a stream by itself
    DORVAN_CLOSE_VIDEO = 203,             // R close a pane's stream; E its result
    DORVAN_START_RECORDING = 206,         // R/E record a pane's stream
    DORVAN_STOP_RECORDING = 207,          // R/E stop that recording
    DORVAN_STREAM_STATE = 209,            // E a stream stopped, runs again or paused
    DORVAN_RECORD_TALK_SHOWN = 210,       // R record the talk of a channel shown in a window
    DORVAN_TALK_CHECK = 211,              // R after a talk: the channel's sound goes back to its window
    DORVAN_START_SERVICE_RECORDING = 212, // R/E the local recording service records a channel
    DORVAN_STOP_SERVICE_RECORDING = 213,  // R/E and stops it
    DORVAN_CONFIG_CHANNELS_CHANGED = 214, // R the configuration module changed channels
    DORVAN_STORAGE_LOW = 215,             // R the recording folder runs out of room
    DORVAN_BLOCK_RETURNED = 216,          // E a block the client handed over comes back
    DORVAN_ZOOM_AGAIN = 216,              // R the zoom pane shows another part of the same stream
    DORVAN_ZOOM_SWITCH = 217,             // R digital zoom of a pane into the zoom pane on or off

    // Map downloads.
    DORVAN_MAP_DOWNLOAD_LIST = 301,       // E the map list was downloaded
    DORVAN_MAP_DOWNLOAD_PICTURE = 302,    // E a map picture was downloaded
    DORVAN_MAP_DOWNLOAD_DONE = 303,       // E every map download ended
    DORVAN_CONFIG_MAPS_CHANGED = 304,     // R the configuration module changed the maps

    // Device management, organisation, client update.
    DORVAN_ORGANISATION_CHANGED = 402,    // E the organisation was (re)loaded
    DORVAN_DEVICE_STATE = 403,            // E one device's or every device's state changed
    DORVAN_DEVICE_UPDATED = 404,          // E a device's properties changed
    DORVAN_ALARM_DEVICE_STATUS = 405,     // E an alarm host's connection changed
    DORVAN_MODIFY_PASSWORD = 408,         // R change the password; E its result
    DORVAN_CLIENT_UPDATE = 410,           // R/E the client update's result
    DORVAN_CLIENT_UPDATE_FILES = 411,     // E the files of a client update
    DORVAN_LOG_EVENT = 412,               // E a log entry for the log window
    DORVAN_ALARM_HOST_CONNECTION = 413,   // E an iDms unit's or iDms channel's connection changed
    DORVAN_REBOOT_DEVICE = 416,           // R reboot a device
    DORVAN_GET_DEVICE_TIME = 417,         // R/E read a device's clock
    DORVAN_SET_DEVICE_TIME = 418,         // R/E set a device's clock to the client's time
    DORVAN_DEVICE_CONFIG_INFO = 420,      // R/E a device's configuration block
    DORVAN_DEVICE_STATE_REPORT = 421,     // E the lamp states of one device

    // Record search, remote playback, download, slice analysis.
    DORVAN_RECORD_SEARCH = 501,           // R/E search recordings
    DORVAN_START_PLAYBACK = 502,          // R/E play a recording in a pane
    DORVAN_PAUSE_PLAYBACK = 503,          // R/E pause or resume it
    DORVAN_STOP_PLAYBACK = 504,           // R/E stop it
    DORVAN_SEEK_PLAYBACK = 505,           // R   move it to a time
    DORVAN_PLAY_PROGRESS = 506,           // E where the playback is
    DORVAN_START_SAVE_STREAM = 507,       // R   save a pane's playback into a file
    DORVAN_STOP_SAVE_STREAM = 508,        // R   finish that file
    DORVAN_START_DOWNLOAD = 509,          // R/E download a recording
    DORVAN_STOP_DOWNLOAD = 510,           // R/E stop the download
    DORVAN_DOWNLOAD_PROGRESS = 511,       // E how far the download is
    DORVAN_SLICE_PREPARE = 513,           // R show a slice's first picture in its slice window
    DORVAN_SLICE_RELEASE = 514,           // R release one slice window's picture, or all
    DORVAN_SLICE_ANALYSE_STEP = 515,      // E one step of a slice analysis
    DORVAN_SLICE_PREVIEW = 516,           // R copy a slice window's picture into a preview
    DORVAN_SLICE_PLAY_CONTROL = 517,      // R/E release a preview's picture
    DORVAN_ZOOM_RECT = 518,               // R the digital zoom's rectangle; E its block comes back
    DORVAN_PLAYBACK_ZOOM = 519,           // R magnify a region of a playback pane, on or off

    // PTZ, presets, cruise tours.
    DORVAN_PTZ_MOVE = 601,                // R move the camera
    DORVAN_PTZ_LENS = 602,                // R zoom, focus or iris
    DORVAN_PTZ_PRESET = 603,              // R/E set, clear or go to a preset
    DORVAN_PRESET_LIST = 604,             // R/E a channel's presets
    DORVAN_CRUISE_LIST = 605,             // R/E a channel's cruise tours
    DORVAN_CRUISE_CHANGE = 606,           // R/E save, change or delete a cruise tour
    DORVAN_PTZ_POSITION = 607,            // R point the camera at a position
    DORVAN_SWITCH_OUTPUT = 608,           // R switch a camera's light or an auxiliary output

    // Voice talk.
    DORVAN_START_TALK = 701,              // R/E start talking to a device
    DORVAN_STOP_TALK = 702,               // R/E stop talking
    DORVAN_START_TALK_RECORD = 703,       // R record the talk
    DORVAN_STOP_TALK_RECORD = 704,        // R stop recording it

    // Alarms and messages to other users.
    DORVAN_DEVICE_ALARM = 801,            // E an alarm of a device
    DORVAN_ALARM_TEXT = 802,              // R an alarm text to a talk (kind 1) or message (kind 0) output
    DORVAN_HOST_ARM_STATE = 803,          // E an alarm host's arming state
    DORVAN_TUNNEL_ALARM = 804,            // R an alarm forwarded to a receiver as a Tunnel text
    DORVAN_TUNNEL_ALARM_VERIFY = 805,     // R an alarm's verification forwarded the same way
    DORVAN_ARMING = 806,                  // E a channel was armed or disarmed
    DORVAN_IDMS_ALARM = 807,              // E an alarm of a bank-terminal unit
    DORVAN_IDMS_CHANNEL_STATE = 808,      // E the states of a bank-terminal unit's channels

    // TV wall.
    DORVAN_TV_WALL_OPERATE = 901,         // R a VMS-operate Tunnel text to a wall screen
    DORVAN_STOP_SERVER_OUTPUT = 902,      // R stop a server's alarm outputs
    DORVAN_TV_WALL_CONFIG = 903,          // R ask for the TV-wall configuration; E the answer
    DORVAN_TV_WALL_PICTURE = 904,         // R fetch a TV-wall picture to a file; E it was written
    DORVAN_TV_WALL_CHANGED = 905,         // E the TV-wall configuration changed
    DORVAN_TV_WALL_SEND = 906,            // E a Tunnel message sent over the TV-wall channel
    DORVAN_TALK_NOTICE = 907,             // R a Tunnel notice that a voice talk started or stopped
    DORVAN_CONFIG_TV_WALLS_CHANGED = 908, // R the configuration module changed the TV walls

    // Operation-log lines, task and plan operations (the module logs them).
    DORVAN_OPERATION_LOG_FIRST = 1000,
    DORVAN_OPEN_TASK = 1001,
    DORVAN_STOP_TASK = 1002,
    DORVAN_PAUSE_TASK = 1003,
    DORVAN_RESUME_TASK = 1004,
    DORVAN_START_PLAN = 1005,
    DORVAN_STOP_PLAN = 1006,
    DORVAN_NEW_PLAN = 1007,               // the plan editor made, changed or deleted a plan
    DORVAN_MODIFY_PLAN = 1008,
    DORVAN_DELETE_PLAN = 1009,
    DORVAN_NEW_TASK = 1010,               // the task editor made, changed or deleted a task
    DORVAN_MODIFY_TASK = 1011,
    DORVAN_DELETE_TASK = 1012,
    DORVAN_LOG_NEW_ALARM_TASK = 1013,     // the alarm task editor made, changed or deleted a task
    DORVAN_LOG_MODIFY_ALARM_TASK = 1014,
    DORVAN_LOG_DELETE_ALARM_TASK = 1015,
    DORVAN_LOG_START_ALARM_TASK = 1016,   // an alarm task started
    DORVAN_LOG_STOP_ALARM_TASK = 1017,
    DORVAN_LOG_START_ALARM_PLAN = 1021,   // an alarm plan started
    DORVAN_LOG_STOP_ALARM_PLAN = 1022,
    // Alarm plan and global settings editors
    DORVAN_LOG_NEW_ALARM_PLAN = 1018,     // the alarm plan editor made, changed or deleted a plan
    DORVAN_LOG_MODIFY_ALARM_PLAN = 1019,
    DORVAN_LOG_DELETE_ALARM_PLAN = 1020,
    DORVAN_LOG_MODIFY_ALARM_GLOBAL = 1023, // the global alarm settings were changed
    DORVAN_LOG_LOGIN = 1026,              // the login line of the operation log
    DORVAN_LOG_START_LIVE = 1028,         // a stream opened in a pane, or failed to
    DORVAN_LOG_STOP_LIVE = 1029,          // a pane's stream stopped
    DORVAN_LOG_START_PLAYBACK = 1030,
    DORVAN_LOG_STOP_PLAYBACK = 1031,
    DORVAN_LOG_START_TALK = 1032,
    DORVAN_LOG_STOP_TALK = 1033,
    DORVAN_LOG_ARMING = 1036,
    DORVAN_LOG_RECORD_QUERY = 1037,       // a record search ended, or failed
    DORVAN_LOG_CATCH_PICTURE = 1038,      // a live or playback snapshot was taken, or failed
    DORVAN_LOG_START_RECORD = 1039,
    DORVAN_LOG_STOP_RECORD = 1040,
    DORVAN_LOG_IDMS_ALARM = 1041,         // an iDms unit's alarm information was handled
    DORVAN_OPERATION_LOG_LAST = 1041,

    // Face detection.
    DORVAN_FACE_DETECT_ON = 1101,         // E face detection started in a pane
    DORVAN_FACE_DETECT_OFF = 1102,        // R a log line; E face detection stopped
    DORVAN_FACE_FOUND = 1103,             // E a face was detected

    // The client's own worker threads report through the event path; never sent.
    DORVAN_WORKER_REFUSAL = 1524,         // the video queue or the recording service refused a job
    DORVAN_TASKS_REARMED = 1525,          // the engine re-armed its tasks
    DORVAN_TASKS_SAVED = 1526,            // the alarm configuration was saved
    DORVAN_TASK_STATES_CHANGED = 1527,
    DORVAN_GLOBAL_ALARM_SAVED = 1528,     // the global alarm settings were saved
    DORVAN_TASK_MENU_CHECK = 1530,        // a task's running state changed
    DORVAN_RELATE_ALARM_SAVED = 1531,     // the related-alarm settings were saved
    DORVAN_ALARM_LINKAGE = 1536,          // an alarm's linkage starts (target at offset 12)
    DORVAN_ALARM_LINKAGE_END = 1537,      // an alarm's linkage ends
    DORVAN_ALARM_STATES_CHANGED = 1538,   // the armed states changed: cells and rows refresh
    DORVAN_ALARM_STATES_CHECKED = 1539,
    DORVAN_PLAN_TASKS_CHANGED = 1540,     // the tasks of the plans changed
    DORVAN_PLANS_SAVED = 1541,
    DORVAN_PLAN_MENU_CHECK = 1542,        // a plan's running state changed
    DORVAN_PLAN_STATES_CHANGED = 1543,
    DORVAN_ALARM_VIDEOS_REOPEN = 1544,    // close every alarm video and open them again
    DORVAN_ENGINE_ALARM = 1545,           // an alarm with linked channels
    DORVAN_ALARM_VIEW_RESET = 1549,       // the alarm centre's view was reset
    DORVAN_DELETE_CONFIG_FILES = 1550,
    DORVAN_ALARM_LINKAGE_TIMEOUT = 1551,  // an alarm's linkage time ran out
    DORVAN_ENGINE_ALARM_NO_LINKS = 1552,  // an alarm without linked channels
    // Alarm engine: reports of its configuration files that no window handles.
    DORVAN_GLOBAL_ALARM_LOADED = 1529,    // the global-settings file was loaded
    DORVAN_RELATE_ALARM_LOADED = 1532,    // the linkage-rule file was loaded
    DORVAN_TASKS_SAVED_QUIET = 1547,      // tasks and plans saved without the editors' reports
    DORVAN_PLANS_SAVED_QUIET = 1548,      // plans saved without the editors' reports

    DORVAN_MAP_EVENT = 1000401,           // E a further map event
};

// The module's answer to a request its sender's grants do not cover (at the
// result field its answer uses), as its log lines give it at "Ret".
inline constexpr int32_t kDorvanResultNoRight = static_cast<int32_t>(0x8100000Bu);

// True for the codes whose request is only an operation-log line.
constexpr bool IsDorvanOperationLog(int32_t code)
{
    return (code >= DORVAN_OPERATION_LOG_FIRST && code <= DORVAN_OPERATION_LOG_LAST) ||
           code == DORVAN_FACE_DETECT_OFF;
}

// Fields of tagLogicMsg by record kind: byte offsets, as the module lays them
// out. The common fields are tagLogicMsg's own members and texts; a kind
// names the offsets it gives a meaning of its own.
namespace LogicField {

constexpr size_t kResult = 4;      // in events: 0 success, else the error or requester word
constexpr size_t kArg1 = 8;        // the result of several events

} // namespace LogicField

// Tunnel requests (804, 805, 901, 907) and the Tunnel event (906): the text
// travels in a NewMemory block whose handle stands at 16.
namespace TunnelField {

constexpr size_t kReceiver = 8;    // request: the receiving node or wall screen (0 for 907)
constexpr size_t kSender = 12;     // event: the VMS that sent the text
constexpr size_t kText = 16;       // the text's block

} // namespace TunnelField

// Login request (101).
namespace LoginField {

constexpr size_t kPort = 8;
constexpr size_t kCheck = 12;          // the client's own user check, 0 when it passed
constexpr size_t kFlag = 32;           // always 1
constexpr size_t kFlag2 = 36;          // always 0
constexpr size_t kServer = 48;
constexpr size_t kServerWidth = 256;
// The user name, its zero, the password and its zero share this area.
constexpr size_t kCredentials = 304;
constexpr size_t kCredentialsWidth = 768;

} // namespace LoginField

// The recording service's requests (212, 213); the device id at 48, the
// file at 304, the time text at 1072.
namespace RecordField {

constexpr size_t kChannel = 8;
constexpr size_t kKind = 12;           // the recording kind (2 a plan, 3 and above with a time limit)
constexpr size_t kReserved = 32;
constexpr size_t kMinutes = 40;
constexpr size_t kTimeWidth = 32;

} // namespace RecordField

// Open and close video (201, 203) and the stream events 201, 202, 203, 209.
namespace VideoField {

constexpr size_t kPriority = 4;    // request: who opens (1 the user, 4 a tour or task)
constexpr size_t kWindow = 8;      // request: the pane's handle
constexpr size_t kChannel = 12;
constexpr size_t kPreOpen = 16;    // request: 1 = the pane's current stream is kept
constexpr size_t kStream = 32;     // request, 64-bit: stream selector
constexpr size_t kPriority64 = 40; // open request, 64-bit: the priority again
constexpr size_t kEventPane = 40;  // events: the pane's handle

} // namespace VideoField

// Digital zoom: requests 217 (on/off), 216 (again) and the zoom pane's 203.
// The rectangle is a block of four int32 (left, top, right, bottom, source
// pane pixels) which the module frees.
namespace ZoomField {

constexpr size_t kRequester = 4;   // 216 and 203: 32, the zoom window asks
constexpr size_t kSource = 8;      // 217, 216: the source pane's handle; 203: the zoom pane's
constexpr size_t kZoomPane = 12;   // 217: the zoom pane's handle
constexpr size_t kChannel = 12;    // 216, 203: the channel
constexpr size_t kBlock = 16;      // 217, 216: the rectangle block's handle
constexpr size_t kStream = 32;     // 64-bit: stream selector
constexpr size_t kSwitch = 40;     // 217, 64-bit: 1 on, 0 off
constexpr size_t kAgainPane = 40;  // 216, 64-bit: the zoom pane's handle
constexpr int kZoomRequester = 32;

} // namespace ZoomField

// Map downloads: the description (301) and a picture (302), requests and
// events, and the map request that opens a camera's video (201) at the
// offsets the map window gives it.
namespace MapField {

constexpr size_t kMapId = 4;           // 302: the map whose picture is wanted or came
constexpr size_t kResult = 8;          // events 301, 302: 0 success
constexpr size_t kLength = 12;         // event 301: the description's bytes in the block
constexpr size_t kBlock = 16;          // event 301: the block's handle
constexpr size_t kAddresses = 48;      // request 302: "base+file|base2+file"
constexpr size_t kAddressesWidth = 256;
constexpr size_t kLocalPath = 304;     // request 302: where the picture is written
constexpr size_t kPaneDeviceWidth = 128; // request 203 of the map: the device id at 48

} // namespace MapField

// PTZ preset (603), request and event.
namespace PresetField {

constexpr size_t kOperation = 8;   // request: 1 = go to the preset
constexpr size_t kChannel = 12;
constexpr size_t kNumber = 32;     // 64-bit: the preset
constexpr size_t kEventOperation = 40;
constexpr size_t kName = 304;      // request: the preset's name in the code page
constexpr size_t kNameWidth = 768;

} // namespace PresetField

// A camera's light or auxiliary output (608).
namespace OutputField {

constexpr size_t kOn = 8;          // 1 on, 0 off
constexpr size_t kChannel = 12;
constexpr size_t kKind = 32;       // 64-bit: 1 the light, 4 an auxiliary output
constexpr size_t kNumber = 40;     // 64-bit: the auxiliary output 1 or 2 (0 for the light)

} // namespace OutputField

// Voice talk: the start and stop (701, 702) and their answers, the talk's
// recording (210, 703) and what follows a talk (211, 704).
namespace TalkField {

constexpr size_t kKind = 4;        // 701, 702: 1 the device as a whole, 0 one channel; answers: the same
constexpr size_t kResult = 8;      // answers 701, 702: 0 success
constexpr size_t kChannel = 12;    // 701, 702 and their answers
constexpr size_t kMaker = 32;      // 701, 702: the device's maker number, 0 unknown
constexpr size_t kAfterChannel = 8; // 210, 211, 703, 704: the channel
constexpr size_t kCheck = 40;      // 211: 1 when the talk's window went away
constexpr size_t kMinutes = 40;    // 210, 703, 64-bit: the recording's length
constexpr size_t kPath = 304;      // 210, 703: the recording's file
constexpr size_t kPathWidth = 1024;

} // namespace TalkField

// Device alarms (801), arming (806) and an alarm host's arming state (803).
namespace AlarmField {

constexpr size_t kKind = 8;        // the alarm kind (DorvanAlarmType)
constexpr size_t kState = 12;      // 801: on/off; 803: 0 = every host; 806: 1 = armed
constexpr size_t kChannel = 32;    // 803: the refresh selector, -1 the host's arming or a zone's by-pass
constexpr size_t kArmValue = 36;   // 806: handed on to its log line
constexpr size_t kSourceClass = 40; // 801: DorvanDeviceClass; 803: 1 when the host's by-passes changed too
constexpr size_t kHostFlag = 44;   // 801: an alarm host's own alarm when not 0

} // namespace AlarmField

// Blocks of NewMemory carried by events, by the offset of their handle (most
// events carry theirs as the third argument, arg3).
namespace BlockField {

constexpr size_t kPlaybackBlock = 20;  // 502: the block the client handed to the request

} // namespace BlockField

// Playback events (502-506): the pane's handle.
namespace PlaybackField {

constexpr size_t kPane = 12;           // 503, 504
constexpr size_t kPlayPane = 32;       // 502, 506
constexpr size_t kRoomPane = 40;       // 504: the pane compared with the playback room window

} // namespace PlaybackField

// Pane playback: the play request (502) and its answer, the pause, stop and
// seek requests (503-505) and the answers of 503 and 504.
namespace PlayRequestField {

constexpr size_t kSequence = 4;        // 16 bits, also in the 502 answer
constexpr size_t kKey = 6;             // 16 bits: the entry, also in the 502 answer
constexpr size_t kPane = 8;            // the pane's handle
constexpr size_t kResult = 8;          // answers: 0 success
constexpr size_t kChannel = 12;
constexpr size_t kStartTime = 40;      // 64-bit; 0 from the recording's begin
constexpr size_t kInfo = 304;          // the entry's RecordFileInfo, 640 bytes

} // namespace PlayRequestField

namespace PaneRequestField {

constexpr size_t kKey = 4;             // 503-505; also the 504 answer's key
constexpr size_t kPane = 8;
constexpr size_t kSeekTime = 12;       // 505: 32-bit seconds since 1970

} // namespace PaneRequestField

// Slice analysis (513-517). 513 is laid out as the play request (502) with
// the slice window as its pane and the slice start as its start time.
namespace SliceField {

constexpr size_t kKey = 6;             // 16 bits: 513 and its 515 answer
constexpr size_t kResult = 8;          // 515, 517 answers: 0 success
constexpr size_t kSlice = 8;           // 516, 517 requests: the slice window
constexpr size_t kWindow = 32;         // 514: a slice window or 0 (all); 516, 517: the preview;
                                       // 515 answer: the slice window; 517 answer: the preview

} // namespace SliceField

// The playback magnifier (518, 519). The rectangle is a block of four int32
// (left, top, right, bottom, source pane pixels) which the module frees.
namespace PlaybackZoomField {

constexpr size_t kSource = 8;          // 519: the source pane
constexpr size_t kZoomPane = 8;        // 518: the magnifier pane
constexpr size_t kMagnifier = 12;      // 519: the magnifier pane
constexpr size_t kChannel = 12;        // 518
constexpr size_t kBlock = 16;          // the rectangle block's handle
constexpr size_t kOn = 40;             // 519: 1 on, 0 off

} // namespace PlaybackZoomField

// The 506 notice: kind 0 the time played, kind 1 the end of the recording.
namespace PlayProgressField {

constexpr size_t kKey = 6;             // 16 bits
constexpr size_t kKind = 8;
constexpr size_t kTime = 12;           // 32-bit seconds since 1970

} // namespace PlayProgressField

// Saving a pane's playback (507, 508).
namespace SaveStreamField {

constexpr size_t kPane = 8;            // the pane's handle
constexpr size_t kMinutes = 40;        // 507, 64-bit: the "RecordTime" setting
constexpr size_t kPath = 48;           // 507: the file to write, ANSI
constexpr size_t kPathWidth = 1024;

} // namespace SaveStreamField

// Operation-log lines of the playback window's snapshot and saving (1038-1040).
namespace PlaybackRecordLogField {

constexpr size_t kFailed = 8;          // 1 failure, 0 success
constexpr size_t kFlag = 12;           // 2
constexpr size_t kChannel = 32;        // 1038: 32 bits; 1039, 1040: 64 bits
constexpr size_t kTime = 40;           // 64-bit: the window's selected time (1038) or first date

} // namespace PlaybackRecordLogField

// Operation-log lines of pane playback (1030, 1031).
namespace PlaybackLogField {

constexpr size_t kFailed = 8;
constexpr size_t kChannel = 12;
constexpr size_t kInfoBlock = 16;      // handle of a 640-byte copy of the descriptor
constexpr size_t kFileName = 304;      // UTF-8, up to 768 bytes

} // namespace PlaybackLogField

// Device management answers (417, 418).
namespace DeviceTimeField {

constexpr size_t kTime = 32;           // 64-bit: seconds since 1970

} // namespace DeviceTimeField

// Operation-log requests of the event path (1032, 1033, 1036, 1039, 1040).
namespace LogField {

constexpr size_t kFailed = 8;          // 1 failure, 0 success
constexpr size_t kFlag = 12;
constexpr size_t kChannel = 32;        // 64-bit for record lines

} // namespace LogField

// Record search (501): the request and its answers, one or more per query,
// the last without descriptors.
namespace RecordSearchField {

constexpr size_t kSequence = 4;    // 16 bits
constexpr size_t kRouting = 6;     // 16 bits: (day << 2) | requester
constexpr size_t kSource = 8;      // request, 16 bits: 2 device, 3 centre
constexpr size_t kResult = 8;      // answer: 0 or a result code
constexpr size_t kType = 10;       // request, 16 bits: 1 all, 2, 3, 5, 6
constexpr size_t kChannel = 12;
constexpr size_t kBlock = 16;      // answer: handle of the RecordFileInfo array
constexpr size_t kBegin = 32;
constexpr size_t kEnd = 36;
constexpr size_t kResultType = 42; // answer, 16 bits: the request's type
constexpr size_t kCount = 44;      // answer: descriptors in the block; 0 ends the query

} // namespace RecordSearchField

// Downloads (509-511): the requests, their answers and the progress notice.
namespace DownloadField {

constexpr size_t kKey = 4;             // 16 bits: the queue entry
constexpr size_t kSlot = 6;            // 16 bits: the queue, always 0
constexpr size_t kResult = 8;          // answers 509, 510: 0 or a result code
constexpr size_t kKind = 8;            // 511: 0 progress, 1 finished
constexpr size_t kChannel = 12;        // requests
constexpr size_t kKilobytes = 12;      // 511 kind 0: KB written so far
constexpr size_t kInfoBlock = 16;      // 509 request and answer: handle of the descriptor copy
constexpr size_t kPath = 304;          // 509 request: target path, ANSI, zero-terminated
constexpr size_t kPathBytes = 1024;
constexpr size_t kInfo = 304;          // 510 request: the descriptor itself

} // namespace DownloadField

// Operation-log line "record query" (1037).
namespace RecordQueryLogField {

constexpr size_t kFailed = 8;
constexpr size_t kType = 12;       // 16 bits
constexpr size_t kCount = 16;
constexpr size_t kChannel = 32;    // 64 bits
constexpr size_t kBegin = 40;
constexpr size_t kEnd = 44;

} // namespace RecordQueryLogField

// Play log lines of the live view (1028, 1029).
namespace PlayLogField {

constexpr size_t kFailed = 8;
constexpr size_t kChannel = 12;
constexpr size_t kIndex = 32;          // the pane's index in its control
constexpr size_t kKind = 40;           // the kind of the control

} // namespace PlayLogField

// Reports of the client's worker threads (1524-1552).
namespace WorkerField {

constexpr size_t kJobValue = 4;        // 1524: the job's phase or its second integer
constexpr size_t kFirst = 8;
constexpr size_t kSecond = 12;         // 1536, 1537, 1551: the linkage target
constexpr size_t kThird = 16;
constexpr size_t kFourth = 20;
constexpr size_t kFifth = 24;
constexpr size_t kWide1 = 32;          // 64-bit
constexpr size_t kWide2 = 40;          // 64-bit

} // namespace WorkerField
