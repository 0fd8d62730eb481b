#pragma once

#include "core/roles/UserListOwner.h"
#include "platform/win/CString.h"

// What the playback container `CVideoImplementation` asks of a page that a
// folder other than its own builds: the alarm search page `CSearchAlarmDlg`,
// created through the peer registry (PEER_SEARCH_ALARM).
class IAlarmSearchPageRole : public IUserListOwner
{
public:
    // Non-zero refuses the container's close (the page asks the operator itself).
    virtual int CheckCloseWhileSearching() = 0;
};

// The application object, as the playback window reads it to name what it
// saves: the local settings "RecordSavePath", "CatchPIC Path" and
// "RecordTime" (minutes, as text), and the user name of the login; and how
// far back "go to playback" searches ("GoToPlaybackBefor", minutes, 0 unset).
class IPlaybackSaveApp
{
public:
    virtual ~IPlaybackSaveApp() = default;
    virtual CString GetRecordPath() const = 0;
    virtual CString GetPicturePath() const = 0;
    virtual CString GetRecordMinutes() const = 0;
    virtual CString GetLoginUser() const = 0;
    virtual int GetGoToPlaybackBefore() const = 0;
};
