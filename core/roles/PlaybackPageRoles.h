#pragma once

#include "core/base/AlarmRecordEntry.h"
#include "platform/win/CString.h"

#include <cstdint>
#include <vector>

// What the playback container `CVideoImplementation` asks of a page that a
// folder other than its own builds: the alarm search page `CSearchAlarmDlg`,
// created through the peer registry (PEER_SEARCH_ALARM).
class IAlarmSearchPageRole
{
public:
    virtual ~IAlarmSearchPageRole() = default;
    // Refills the page's list of users.
    virtual void FillUserCombo() = 0;
    // Non-zero refuses the container's close (the page asks the operator itself).
    virtual int CheckCloseWhileSearching() = 0;
};

// The application object, as the playback window reads it to name what it
// saves: the local settings "RecordSavePath", "CatchPIC Path" and
// "RecordTime" (minutes, as text), and the user name of the login.
class IPlaybackSaveApp
{
public:
    virtual ~IPlaybackSaveApp() = default;
    virtual CString GetRecordPath() const = 0;
    virtual CString GetPicturePath() const = 0;
    virtual CString GetRecordMinutes() const = 0;
    virtual CString GetLoginUser() const = 0;
};

// The playback window `CPlaybackDlg`, slot 5, as the alarm linkage dialog
// reaches it: every linked resource of an alarm is located at the alarm's
// time, one after another (the leading int, device id and channel are read).
class IPlaybackLinkedTarget
{
public:
    virtual ~IPlaybackLinkedTarget() = default;
    virtual void PlayLinkedResources(int64_t alarmTime, std::vector<tagAlarmRecordLink> entries) = 0;
};
