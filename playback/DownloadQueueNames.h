#pragma once

#include "platform/dorvan/DorvanRecords.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CString.h"
#include "platform/win/Time.h"

#include <string>

// Where downloads go and what they are called, and the records of requests
// 509 and 510: window-free, so every case is tested without the page.

// The extension of a centre copy by its maker tag (exact, case-sensitive);
// ".dad" for any other tag.
CString MakerExtension(const char* makerTag);

// "%Y%m%d" of a time in local time: the day folder of a recording.
CString DayFolderName(__time64_t time);

// What a generated name is made of, as the organisation holds it.
struct tagDownloadNameParts
{
    CString departmentName;
    int departmentNumber = 0;
    CString deviceName;
    CString deviceId;
    bool ipc = false;          // device type "IPC": the device's name and "(0)" stand for the channel
    CString channelName;
    int channelNumber = 0;
    __time64_t begin = 0;
    __time64_t end = 0;
};

// Department(number)_Device(id)_Channel(number)_begin-end; every name and id
// goes through SafeFileName, so outside text never changes the folder.
CString MakeDownloadBaseName(const tagDownloadNameParts& parts);

// The name a download is written under: path itself when nothing stands at
// it or at its part, else the first free of path with "(2)", "(3)", ... put
// before its extension, so a download never replaces a file. The counter
// follows the time field, where the local recording search reads no further;
// empty when the first kMaxNameCopies are all taken.
constexpr int kMaxNameCopies = 999;
CString FreeDownloadName(const CString& path);

// The target split at its last "/" (folder with the "/") and its last "."
// (extension with the "."). False when there is no "/" or it stands first.
struct tagTargetSplit
{
    CString folder;
    CString file;              // the part after the folder
    CString extension;
};
bool SplitTargetPath(const CString& target, tagTargetSplit* split);

// Request 509 with the descriptor block's handle and the target path in the
// ANSI code page; false (nothing built) when the path does not fit its
// 1024 bytes with the terminating zero.
constexpr size_t kDownloadPathBytes = 1024;
bool BuildDownloadStartRequest(int key, int channel, const char* deviceId, uint32_t infoBlock,
                               const CString& path, tagLogicMsg* request);
tagLogicMsg BuildDownloadStopRequest(int key, int channel, const char* deviceId, const RecordFileInfo& info);
