/*
 * Pins the numbers behind the message codes and field offsets, so that a change in the headers
 * shows up as a failing test. Two tables, filled through PIN, set each constant beside a literal
 * number, and the first two tests walk them row by row. The last test checks which codes count as
 * operation log entries, at both ends of the range and just outside them.
 */
#include "platform/dorvan/LogicMsg.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Each named value and the number the module and the stored logs know it by.
struct tagPinnedValue
{
    // The constant as it is written in the table, scope included, such as "LogicField::kResult"; a
    // failing check prints it.
    const char* name;
    // What the headers give the constant at present.
    int64_t value;
    // The number it has to keep, written out as a literal. Taking it from the constant would make
    // the comparison always hold.
    int64_t number;
};

// One argument serves twice: #name turns it into text, and the cast turns it into the value. The
// cast brings enumerators and plain integer constants to one type, so both fit the same table. The
// macro is undefined again after the tables.
#define PIN(name, number) tagPinnedValue{#name, static_cast<int64_t>(name), number}

// The order of the rows does not matter, since each is compared by itself; 1006, for example,
// stands after 1022. A new code is covered only once it gets a row here.
const tagPinnedValue kCodes[] = {
    PIN(DORVAN_LOGIN, 101),
    PIN(DORVAN_PLATFORM_CONNECTION, 103),
    PIN(DORVAN_USER_CHANGED, 104),
    PIN(DORVAN_OPEN_VIDEO, 201),
    PIN(DORVAN_STREAM_CLOSED, 202),
    PIN(DORVAN_CLOSE_VIDEO, 203),
    PIN(DORVAN_START_RECORDING, 206),
    PIN(DORVAN_STOP_RECORDING, 207),
    PIN(DORVAN_STREAM_STATE, 209),
    PIN(DORVAN_START_SERVICE_RECORDING, 212),
    PIN(DORVAN_STOP_SERVICE_RECORDING, 213),
    PIN(DORVAN_STORAGE_LOW, 215),
    PIN(DORVAN_BLOCK_RETURNED, 216),
    PIN(DORVAN_MAP_DOWNLOAD_LIST, 301),
    PIN(DORVAN_MAP_DOWNLOAD_PICTURE, 302),
    PIN(DORVAN_MAP_DOWNLOAD_DONE, 303),
    PIN(DORVAN_ORGANISATION_CHANGED, 402),
    PIN(DORVAN_DEVICE_STATE, 403),
    PIN(DORVAN_DEVICE_UPDATED, 404),
    PIN(DORVAN_ALARM_DEVICE_STATUS, 405),
    PIN(DORVAN_MODIFY_PASSWORD, 408),
    PIN(DORVAN_CLIENT_UPDATE, 410),
    PIN(DORVAN_CLIENT_UPDATE_FILES, 411),
    PIN(DORVAN_LOG_EVENT, 412),
    PIN(DORVAN_ALARM_HOST_CONNECTION, 413),
    PIN(DORVAN_REBOOT_DEVICE, 416),
    PIN(DORVAN_GET_DEVICE_TIME, 417),
    PIN(DORVAN_SET_DEVICE_TIME, 418),
    PIN(DORVAN_DEVICE_CONFIG_INFO, 420),
    PIN(DORVAN_DEVICE_STATE_REPORT, 421),
    PIN(DORVAN_RECORD_SEARCH, 501),
    PIN(DORVAN_START_PLAYBACK, 502),
    PIN(DORVAN_PAUSE_PLAYBACK, 503),
    PIN(DORVAN_STOP_PLAYBACK, 504),
    PIN(DORVAN_PLAY_PROGRESS, 506),
    PIN(DORVAN_START_DOWNLOAD, 509),
    PIN(DORVAN_STOP_DOWNLOAD, 510),
    PIN(DORVAN_DOWNLOAD_PROGRESS, 511),
    PIN(DORVAN_SLICE_ANALYSE_STEP, 515),
    PIN(DORVAN_SLICE_PLAY_CONTROL, 517),
    PIN(DORVAN_ZOOM_RECT, 518),
    PIN(DORVAN_PTZ_MOVE, 601),
    PIN(DORVAN_PTZ_LENS, 602),
    PIN(DORVAN_PTZ_PRESET, 603),
    PIN(DORVAN_PRESET_LIST, 604),
    PIN(DORVAN_CRUISE_LIST, 605),
    PIN(DORVAN_CRUISE_CHANGE, 606),
    PIN(DORVAN_PTZ_POSITION, 607),
    PIN(DORVAN_SWITCH_OUTPUT, 608),
    PIN(DORVAN_START_TALK, 701),
    PIN(DORVAN_STOP_TALK, 702),
    PIN(DORVAN_START_TALK_RECORD, 703),
    PIN(DORVAN_STOP_TALK_RECORD, 704),
    PIN(DORVAN_DEVICE_ALARM, 801),
    PIN(DORVAN_HOST_ARM_STATE, 803),
    PIN(DORVAN_TUNNEL_ALARM, 804),
    PIN(DORVAN_TUNNEL_ALARM_VERIFY, 805),
    PIN(DORVAN_ARMING, 806),
    PIN(DORVAN_IDMS_ALARM, 807),
    PIN(DORVAN_IDMS_CHANNEL_STATE, 808),
    PIN(DORVAN_TV_WALL_OPERATE, 901),
    PIN(DORVAN_STOP_SERVER_OUTPUT, 902),
    PIN(DORVAN_TV_WALL_CONFIG, 903),
    PIN(DORVAN_TV_WALL_PICTURE, 904),
    PIN(DORVAN_TV_WALL_CHANGED, 905),
    PIN(DORVAN_TV_WALL_SEND, 906),
    PIN(DORVAN_TALK_NOTICE, 907),
    PIN(DORVAN_OPERATION_LOG_FIRST, 1000),
    PIN(DORVAN_OPEN_TASK, 1001),
    PIN(DORVAN_STOP_TASK, 1002),
    PIN(DORVAN_PAUSE_TASK, 1003),
    PIN(DORVAN_RESUME_TASK, 1004),
    PIN(DORVAN_START_PLAN, 1005),
    PIN(DORVAN_LOG_START_ALARM_TASK, 1016),
    PIN(DORVAN_LOG_STOP_ALARM_TASK, 1017),
    PIN(DORVAN_LOG_START_ALARM_PLAN, 1021),
    PIN(DORVAN_LOG_STOP_ALARM_PLAN, 1022),
    PIN(DORVAN_STOP_PLAN, 1006),
    PIN(DORVAN_LOG_LOGIN, 1026),
    PIN(DORVAN_LOG_START_LIVE, 1028),
    PIN(DORVAN_LOG_STOP_LIVE, 1029),
    PIN(DORVAN_LOG_START_PLAYBACK, 1030),
    PIN(DORVAN_LOG_STOP_PLAYBACK, 1031),
    PIN(DORVAN_LOG_START_TALK, 1032),
    PIN(DORVAN_LOG_STOP_TALK, 1033),
    PIN(DORVAN_LOG_ARMING, 1036),
    PIN(DORVAN_LOG_RECORD_QUERY, 1037),
    PIN(DORVAN_LOG_START_RECORD, 1039),
    PIN(DORVAN_LOG_STOP_RECORD, 1040),
    PIN(DORVAN_OPERATION_LOG_LAST, 1041),
    PIN(DORVAN_FACE_DETECT_ON, 1101),
    PIN(DORVAN_FACE_DETECT_OFF, 1102),
    PIN(DORVAN_FACE_FOUND, 1103),
    PIN(DORVAN_WORKER_REFUSAL, 1524),
    PIN(DORVAN_TASKS_REARMED, 1525),
    PIN(DORVAN_TASKS_SAVED, 1526),
    PIN(DORVAN_TASK_STATES_CHANGED, 1527),
    PIN(DORVAN_GLOBAL_ALARM_SAVED, 1528),
    PIN(DORVAN_TASK_MENU_CHECK, 1530),
    PIN(DORVAN_RELATE_ALARM_SAVED, 1531),
    PIN(DORVAN_ALARM_LINKAGE, 1536),
    PIN(DORVAN_ALARM_LINKAGE_END, 1537),
    PIN(DORVAN_ALARM_STATES_CHANGED, 1538),
    PIN(DORVAN_ALARM_STATES_CHECKED, 1539),
    PIN(DORVAN_PLAN_TASKS_CHANGED, 1540),
    PIN(DORVAN_PLANS_SAVED, 1541),
    PIN(DORVAN_PLAN_MENU_CHECK, 1542),
    PIN(DORVAN_PLAN_STATES_CHANGED, 1543),
    PIN(DORVAN_ALARM_VIDEOS_REOPEN, 1544),
    PIN(DORVAN_ENGINE_ALARM, 1545),
    PIN(DORVAN_ALARM_VIEW_RESET, 1549),
    PIN(DORVAN_DELETE_CONFIG_FILES, 1550),
    PIN(DORVAN_ALARM_LINKAGE_TIMEOUT, 1551),
    PIN(DORVAN_ENGINE_ALARM_NO_LINKS, 1552),
    PIN(DORVAN_GLOBAL_ALARM_LOADED, 1529),
    PIN(DORVAN_RELATE_ALARM_LOADED, 1532),
    PIN(DORVAN_TASKS_SAVED_QUIET, 1547),
    PIN(DORVAN_PLANS_SAVED_QUIET, 1548),
    PIN(DORVAN_MAP_EVENT, 1000401),
};

// Offsets into the message record, grouped by the kind of message that uses them. The same number
// may return under several names, since each message lays out the same bytes its own way: 8 is the
// port of a login, the receiver of a tunnel text and the channel of a recording. Names ending in
// Width are lengths, not offsets: the login's server text starts at 48 and is 256 wide, so the
// credentials begin at 48 + 256 = 304.
const tagPinnedValue kFields[] = {
    PIN(LogicField::kResult, 4),
    PIN(LogicField::kArg1, 8),
    PIN(TunnelField::kReceiver, 8),
    PIN(TunnelField::kSender, 12),
    PIN(TunnelField::kText, 16),
    PIN(LoginField::kPort, 8),
    PIN(LoginField::kCheck, 12),
    PIN(LoginField::kFlag, 32),
    PIN(LoginField::kFlag2, 36),
    PIN(LoginField::kServer, 48),
    PIN(LoginField::kServerWidth, 256),
    PIN(LoginField::kCredentials, 304),
    PIN(LoginField::kCredentialsWidth, 768),
    PIN(RecordField::kChannel, 8),
    PIN(RecordField::kKind, 12),
    PIN(RecordField::kReserved, 32),
    PIN(RecordField::kMinutes, 40),
    PIN(RecordField::kTimeWidth, 32),
    PIN(MapField::kMapId, 4),
    PIN(MapField::kResult, 8),
    PIN(MapField::kLength, 12),
    PIN(MapField::kBlock, 16),
    PIN(MapField::kAddresses, 48),
    PIN(MapField::kAddressesWidth, 256),
    PIN(MapField::kLocalPath, 304),
    PIN(MapField::kPaneDeviceWidth, 128),
    PIN(VideoField::kPriority, 4),
    PIN(VideoField::kWindow, 8),
    PIN(VideoField::kChannel, 12),
    PIN(VideoField::kPreOpen, 16),
    PIN(VideoField::kStream, 32),
    PIN(VideoField::kPriority64, 40),
    PIN(VideoField::kEventPane, 40),
    PIN(PresetField::kOperation, 8),
    PIN(PresetField::kChannel, 12),
    PIN(PresetField::kNumber, 32),
    PIN(PresetField::kEventOperation, 40),
    PIN(AlarmField::kKind, 8),
    PIN(AlarmField::kState, 12),
    PIN(AlarmField::kChannel, 32),
    PIN(AlarmField::kArmValue, 36),
    PIN(AlarmField::kSourceClass, 40),
    PIN(AlarmField::kHostFlag, 44),
    PIN(BlockField::kPlaybackBlock, 20),
    PIN(BlockField::kConfigBlock, 32),
    PIN(PlaybackField::kPane, 12),
    PIN(PlaybackField::kPlayPane, 32),
    PIN(PlaybackField::kRoomPane, 40),
    PIN(DeviceTimeField::kTime, 32),
    PIN(RecordSearchField::kSequence, 4),
    PIN(RecordSearchField::kRouting, 6),
    PIN(RecordSearchField::kSource, 8),
    PIN(RecordSearchField::kResult, 8),
    PIN(RecordSearchField::kType, 10),
    PIN(RecordSearchField::kChannel, 12),
    PIN(RecordSearchField::kBlock, 16),
    PIN(RecordSearchField::kBegin, 32),
    PIN(RecordSearchField::kEnd, 36),
    PIN(RecordSearchField::kResultType, 42),
    PIN(RecordSearchField::kCount, 44),
    PIN(RecordQueryLogField::kFailed, 8),
    PIN(RecordQueryLogField::kType, 12),
    PIN(RecordQueryLogField::kCount, 16),
    PIN(RecordQueryLogField::kChannel, 32),
    PIN(RecordQueryLogField::kBegin, 40),
    PIN(RecordQueryLogField::kEnd, 44),
    PIN(LogField::kFailed, 8),
    PIN(LogField::kFlag, 12),
    PIN(LogField::kChannel, 32),
    PIN(PlayLogField::kFailed, 8),
    PIN(PlayLogField::kChannel, 12),
    PIN(PlayLogField::kIndex, 32),
    PIN(PlayLogField::kKind, 40),
    PIN(WorkerField::kJobValue, 4),
    PIN(WorkerField::kFirst, 8),
    PIN(WorkerField::kSecond, 12),
    PIN(WorkerField::kThird, 16),
    PIN(WorkerField::kFourth, 20),
    PIN(WorkerField::kFifth, 24),
    PIN(WorkerField::kWide1, 32),
    PIN(WorkerField::kWide2, 40),
};

#undef PIN

} // namespace

// Compares each code in the table with its literal, so renumbering one in the headers fails here
// under its own name.
TEST(LogicCodes, EveryCodeKeepsItsNumber)
{
    for (const tagPinnedValue& pin : kCodes)
        EXPECT_EQ(pin.value, pin.number) << pin.name;
}

// Checks each row twice: that the number is unchanged, and that it leaves room within the record's
// size.
TEST(LogicCodes, EveryFieldKeepsItsOffsetInsideTheRecord)
{
    for (const tagPinnedValue& pin : kFields) {
        EXPECT_EQ(pin.value, pin.number) << pin.name;
        // Leaves room for a four-byte integer behind the offset: for 44 the record must be larger
        // than 48 bytes. The largest number in the table is 768, so the size has to exceed 772.
        EXPECT_LT(pin.number + 4, static_cast<int64_t>(tagLogicMsg::kSize)) << pin.name;
    }
}

// The log codes are a closed range plus one code outside it, so the test takes both ends, a code
// between them, both neighbours and the pair of face detection codes.
TEST(LogicCodes, OperationLogCodesAreTheLogRangeAndFaceDetectionOff)
{
    // Both ends belong to the range: 1000 and 1041, as pinned in the table above.
    EXPECT_TRUE(IsDorvanOperationLog(DORVAN_OPERATION_LOG_FIRST));
    EXPECT_TRUE(IsDorvanOperationLog(DORVAN_LOG_START_LIVE));
    EXPECT_TRUE(IsDorvanOperationLog(DORVAN_OPERATION_LOG_LAST));
    // 1102 lies well beyond the end of the range, so a plain comparison with the two ends would
    // miss it.
    EXPECT_TRUE(IsDorvanOperationLog(DORVAN_FACE_DETECT_OFF));
    // The neighbours 999 and 1042 are refused, which catches a bound that is off by one.
    EXPECT_FALSE(IsDorvanOperationLog(DORVAN_OPERATION_LOG_FIRST - 1));
    EXPECT_FALSE(IsDorvanOperationLog(DORVAN_OPERATION_LOG_LAST + 1));
    // Switching face detection on, 1101, does not count, although switching it off, 1102, does.
    // The pair must not be treated alike.
    EXPECT_FALSE(IsDorvanOperationLog(DORVAN_FACE_DETECT_ON));
}
