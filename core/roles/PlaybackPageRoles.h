#pragma once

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
