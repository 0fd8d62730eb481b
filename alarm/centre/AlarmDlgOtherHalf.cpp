#include "alarm/centre/AlarmDlg.h"

// The iDms views and the outward linkage (CDS, outputs, TV wall) as this
// window calls them, with their smallest contract: nothing sent, nothing
// shown, an empty result. Each body moves to its own file when its concern
// is built; this file goes when it is empty.

void CAlarmDlg::OnRecordSearchResult(tagLogicMsg&) {}

void CAlarmDlg::ReleaseAlarmOutputs(const std::vector<tagAlarmOutputEntry>&) {}

void CAlarmDlg::SendAlarmConfirmToReceivers(const char*, int, int, int, const CString&, const std::vector<int>&) {}

std::vector<int> CAlarmDlg::ForwardAlarm(const char*, int, int, int, int64_t)
{
    return {};
}

std::vector<tagAlarmOutputEntry> CAlarmDlg::StartAlarmTvWall(int, const char*, int, int, const char*)
{
    return {};
}
