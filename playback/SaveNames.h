#pragma once

// Folders and names of what the playback window saves: streams (".dav")
// under the record folder and snapshots (".bmp") under the picture folder,
// each in root/user/YYYYMMDD, named after the department, the device and
// the channel with the time of day. Every name part is cleaned of path
// separators and ".." (so outside text never leaves the folder).

#include "platform/win/CString.h"
#include "platform/win/Time.h"

namespace save_names {

struct tagSaveNameParts
{
    CString departmentName;
    int departmentNumber = 0;
    CString deviceName;
    CString deviceId;
    CString deviceType;      // "IPC": the device stands in for its channel, numbered 0
    CString channelName;
    int channelNumber = 0;
};

// department(no)_device(id)_channel(no)_HHMMSS + extension.
CString FileName(const tagSaveNameParts& parts, const CTime& time, LPCTSTR extension);

// root/user/YYYYMMDD.
CString DayFolder(const CString& root, const CString& user, const CTime& time);

// Makes sure root, root/user and the day folder exist, by their full paths,
// in that order; false when one can neither be found nor created.
bool EnsureDayFolder(const CString& root, const CString& user, const CTime& time);

} // namespace save_names
