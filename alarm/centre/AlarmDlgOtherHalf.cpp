#include "alarm/centre/AlarmDlg.h"

// The alarm video area, the alarm records and the iDms views as this window
// calls them, with their smallest contract: nothing written, nothing shown,
// an empty result. Each body moves to its own file when its concern is built;
// this file goes when it is empty.

void CAlarmDlg::AppendIdmsRecord() {}

void CAlarmDlg::OnRecordSearchResult(tagLogicMsg&) {}

CString CAlarmDlg::AddIdmsAlarmInfo(const void*, const char*, int, int, int64_t)
{
    return CString();
}

void CAlarmDlg::OnIdmsAlarm(tagLogicMsg&, const CString&, int64_t) {}

void CAlarmDlg::QueueAlarmVideo(tagLogicMsg&) {}

void CAlarmDlg::OnAlarmLinkageEvent(tagLogicMsg&, bool) {}

void CAlarmDlg::ReopenAlarmVideos() {}

void CAlarmDlg::OnLastAlarmEvent(const void*, const char*, int, int, const char*, int, int) {}

void CAlarmDlg::OnAlarmEvent(const char*, const char*, int, int, int, int, bool) {}

void CAlarmDlg::OnHostAlarmEvent(const char*, const char*, int, int, bool) {}

void CAlarmDlg::DeleteConfigFiles() {}

void CAlarmDlg::ShowAlarmDetail() {}

void CAlarmDlg::RefreshShownDetail() {}

void CAlarmDlg::ReleaseAlarmOutputs(const std::vector<tagAlarmOutputEntry>&) {}

void CAlarmDlg::SendAlarmConfirmToReceivers(const char*, int, int, int, const CString&, const std::vector<int>&) {}

void CAlarmDlg::WriteAlarmRecord(int, const char*, int, int, int64_t, int64_t, int) {}

void CAlarmDlg::InitVideoPanes() {}

void CAlarmDlg::SelectNextAlarm() {}

void CAlarmDlg::SelectPreviousAlarm() {}

void CAlarmDlg::ToggleAlarmVideoTalk() {}

void CAlarmDlg::OpenAlarmVideosInMain() {}

void CAlarmDlg::ConfirmShownAlarm() {}

void CAlarmDlg::ToggleMaximise() {}
