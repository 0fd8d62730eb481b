#pragma once

// Names of the files a window writes: snapshots (".bmp"), talk and window
// recordings (".dav"), in a folder per user and day under the chosen folder,
// and the operation-log record of a snapshot. Every part taken from outside
// (user, department, device and channel names and ids) is cleaned, so a
// device named "a/../b" can never leave the day folder.

#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CString.h"

#include <string>

class COrganizationDirectory;

// What names a channel's file: its department, device and channel nodes.
struct tagCaptureNames
{
    CString departmentName;
    int departmentId = 0;
    CString deviceName;
    CString deviceId;
    CString channelName;
    int channelNumber = 0;
    // An "IPC" camera names its only channel after itself with number 0.
    bool ipc = false;
};

// The user's folder name, cleaned.
CString SafeCaptureUser(const CString& user);

// folder + "/" + user + "/" + day ("%Y%m%d").
CString BuildCaptureFolder(const CString& folder, const CString& user, const CString& day);

// "Dept(id)_Dev(id)_Chan(no)_" + time ("%H%M%S") + extension.
CString BuildCaptureFileName(const tagCaptureNames& names, const CString& time, LPCTSTR extension);

// T("CatchPIC") + T("Success" or "Fail") + " " + T("Path") + ":" + path.
CString BuildCatchPictureLogText(bool saved, const CString& path);

// Request 1038: failed flag at 8, 1 at 12, channel at 32, device id at 48,
// the UTF-8 text at 1072.
tagLogicMsg BuildCatchPictureLog(bool saved, int channel, const std::string& deviceId, const CString& text);

// The names of a device's channel from the directory (the directory takes its
// own lock, so a worker thread may ask); false when the device, its parent or,
// for a device that is not "IPC", the channel is missing.
bool GetCaptureNames(COrganizationDirectory& directory, const char* deviceId, int channel, tagCaptureNames* names);
