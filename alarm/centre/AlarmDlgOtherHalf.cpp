#include "alarm/centre/AlarmDlg.h"

// The record search results as this window calls them, with their smallest
// contract: nothing kept. The body moves to its own file when its concern is
// built; this file goes when it is empty.

void CAlarmDlg::OnRecordSearchResult(tagLogicMsg&) {}
