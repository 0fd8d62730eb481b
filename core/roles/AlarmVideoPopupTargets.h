#pragma once

// The alarm centre `CAlarmDlg` (slot 27) as the alarm video pop-up
// `CAlarmVideoWndDlg` reaches it: the confirmation of one alarm named by its
// source and time, and the alarm list's context menu, which the pop-up
// tracks with itself as the command target.

class CMenu;

class IAlarmDlgVideoPopupTarget
{
public:
    virtual ~IAlarmDlgVideoPopupTarget() = default;
    // Confirms the first alarm row of that source, type, time text and
    // source class; nothing when there is none.
    virtual void ConfirmAlarmBySource(const char* deviceId, int channel, int alarmType, const char* timeText,
                                      int deviceClass) = 0;
    // The "&File" popup of the alarm list's menu.
    virtual CMenu* GetFileMenu() = 0;
};
