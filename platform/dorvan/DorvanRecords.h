#pragma once

#include <cstddef>
#include <cstdint>

// Records the device service hands out or takes besides tagLogicMsg. Each keeps
// the byte layout its readers rely on; RecordLayoutTest pins sizes and offsets.

// One open stream: what plays in a window, or where a channel plays (52 bytes).
struct tagPlayInfo
{
    char deviceId[32];     // 0
    int32_t channel;       // 32
    int32_t stream;        // 36: stream selector of the open request
    int32_t window;        // 40: pane handle the stream plays in
    int32_t state;         // 44: 1 = playing
    int32_t priority;      // 48: 1 opened by the user, 4 by a tour or task (also read as a mask)
};
static_assert(sizeof(tagPlayInfo) == 52, "tagPlayInfo must stay 52 bytes");

// The block event 421 carries: lamp states of one device (812 bytes).
// A state is 0 (not available), 1 (on) or 2 (off).
struct tagDevStateReport
{
    char deviceName[160];      // 0
    int32_t recordState[32];   // 160: channels 1-32
    int32_t motionState[32];   // 288
    int32_t coverState[32];    // 416
    int32_t lossState[32];     // 544
    int32_t alarmInState[32];  // 672: external alarm inputs 1-32
    int32_t diskError;         // 800
    int32_t diskFull;          // 804
    int32_t talkState;         // 808
};
static_assert(sizeof(tagDevStateReport) == 812, "tagDevStateReport must stay 812 bytes");

// Recording status of one channel (72 bytes), filled by StartRecord and
// GetRecordStatus; the caller zeroes it first.
struct tagRecordStatus
{
    unsigned char reserved0[40];  // 0..39: not read by the client
    int32_t kind;                 // 40: 2 plan recording, 3 and above a recording with a time limit
    int32_t recording;            // 44: above 0 while the channel records
    int32_t limitMinutes;         // 48: time limit in minutes (kinds 3 and above)
    int32_t reserved52;           // 52
    int64_t limitStart;           // 56: start of the limited recording, seconds since 1970
    int64_t fileStart;            // 64: start of the current file, seconds since 1970
};
static_assert(sizeof(tagRecordStatus) == 72, "tagRecordStatus must stay 72 bytes");

// Arming record handed to SetArming and SetDefend (48 bytes with its padding).
struct TreeArmRecord
{
    char deviceId[32];     // 0
    int32_t channel;       // 32: -1 the device or host itself
    int32_t alarmCode;     // 36: alarm kind (1 video loss, 2 input, 3 motion, 4 cover, 100+ iDms; -1 by-pass)
    int32_t deviceClass;   // 40: 1 encoding device, 2 alarm host, 3 iDms unit
    bool on;               // 44
};
static_assert(sizeof(TreeArmRecord) == 48, "TreeArmRecord must stay 48 bytes");

// One device as GetDeviceList hands it to the configuration module (196 bytes).
struct tagDorvanDeviceInfo
{
    char deviceId[32];     // 0
    char deviceName[32];   // 32
    char manufacturer[32]; // 64
    char ipAddress[64];    // 96
    int32_t port;          // 160
    int32_t channelCount;  // 164
    int32_t online;        // 168
    char deviceType[24];   // 172
};
static_assert(sizeof(tagDorvanDeviceInfo) == 196, "tagDorvanDeviceInfo must stay 196 bytes");

// Alarm kinds as the device service codes them.
enum DorvanAlarmType
{
    DORVAN_ALARM_VIDEO_LOSS = 1,
    DORVAN_ALARM_INPUT = 2,
    DORVAN_ALARM_MOTION = 3,
    DORVAN_ALARM_COVER = 4,
    DORVAN_ALARM_DISK_FULL = 5,
    DORVAN_ALARM_DISK_ERROR = 6,
    DORVAN_ALARM_DISCONNECT = 7,
    DORVAN_ALARM_HOST = 8,
    DORVAN_ALARM_IDMS_FIRST = 100,
};

// Device classes of arming records and alarm-state questions.
enum DorvanDeviceClass
{
    DORVAN_CLASS_DEVICE = 1,
    DORVAN_CLASS_ALARM_HOST = 2,
    DORVAN_CLASS_IDMS = 3,
};

// One recording found by a record search (640 bytes); event 501 carries an
// array of them in a NewMemory block. Times are seconds since 1970 (UTC).
struct RecordFileInfo
{
    uint8_t source;            // 0: 1 all, 2 device, 3 centre (a file the client plays itself)
    uint8_t recordType;        // 1: 1 all, 2 external alarm, 3 motion, 4 manual, 5 card, 6 normal, 7 loss, 8 cover
    uint8_t reserved2[2];      // 2
    uint32_t beginTime;        // 4
    uint32_t endTime;          // 8
    char fileName[64];         // 12: record file name; a centre file's maker tag
    int32_t fileLength;        // 76: in KB
    uint8_t reserved80[48];    // 80
    char filePath[512];        // 128: path of a centre file
};
static_assert(sizeof(RecordFileInfo) == 640, "RecordFileInfo must stay 640 bytes");

// Values of a descriptor's source and a search's wanted type.
constexpr int kRecordSourceAll = 1;
constexpr int kRecordSourceDevice = 2;
constexpr int kRecordSourceCentre = 3;
constexpr int kRecordTypeAll = 1;
