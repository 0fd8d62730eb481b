#pragma once

// The operations the module's raw log lines name at "Op": every one is a row
// of the client's log table, so each line it writes reads as an operation in
// the log window. A writer names one of these, never a text of its own.
enum class DorvanLogOp
{
    Init,
    CmsLogin,
    DevOrgChange,
    DevStatChange,
    HostStatChange,
    VmsStatChange,
    RealPlayStart,
    RealPlayStop,
    RealPlayStreamBreak,
    RealPlayStreamContinue,
    RealPlayStreamStop,
    RealCapturePic,
    FaceStart,
    FaceStop,
    MapDownXml,
    MapDownPic,
    MapXmlChange,
    WallDownXml,
    WallDownPic,
    WallPacket,
    StartRecord,
    StopRecord,
    RecordError,
    QueryRecord,
    PlaybackStart,
    PlaybackStop,
    PlaybackRecordStart,
    PlaybackRecordStop,
    DownRecord,
    StopDown,
    TalkOpen,
    TalkClose,
    AlarmGenerate,
    AlarmClear,
    AlarmArm,
    AlarmNoArm,
    AlarmLink,
    AlarmNoLink,
    AlarmByPass,
    AlarmNoByPass,
    AlarmClearHost,
    AlarmSendNote,
    AlarmConfirm,
    Count
};

// The "Op" text of an operation.
const char* DorvanLogOpName(DorvanLogOp op);
