#pragma once

#include "platform/dorvan/LogicMsg.h"

#include <cstdint>

// One queued start or stop of a channel's recording, and the requests built
// from it for the device service.

inline constexpr int kRecordJobStart = 3;
inline constexpr int kRecordJobStop = 4;

struct tagRecordJob
{
    int type;            // kRecordJobStart or kRecordJobStop
    char time[32];       // "%04d-%02d-%02d %02d:%02d:%02d": start of the file, local time
    int minutes;         // length in minutes for the module
    char file[256];      // "manual/<device>/<channel>/YYYY_MM_DD_hh_mm_ss.dav"
    char device[32];     // device id text, as the directory gives it
    int channel;         // 0-based
    int kind;            // 2 plan recording; for the stop of a limited recording the kind reported
};

// A job whose time text and file name come from the local time of
// fileTime (seconds since 1970). The device id is cut to its field; in the
// file name it passes the file-name sanitiser.
tagRecordJob MakeRecordJob(int type, const char* deviceId, int channel, int kind, int minutes, int64_t fileTime);

// Request 212 (start) or 213 (stop) for the job.
tagLogicMsg BuildRecordRequest(const tagRecordJob& job);
// Request 215: a recording volume is low.
tagLogicMsg BuildStorageLowRequest();
