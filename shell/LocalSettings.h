#pragma once

#include "shell/LocalConfig.h"

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

// The settings of this workstation that the local-configuration record feeds.
// The application object holds them (it derives from this), and every window
// reads them there. Members marked as text hold numbers and flags as text.
struct CLocalSettings
{
    CString m_strStartScreenCount;
    CString m_strTreeLevel;
    int m_nManagePage = 0;
    int m_nPlaybackPage = 0;
    int m_nPicPage = 0;
    int m_nAlarmCPage = 0;
    int m_nAutoTaskId = 0;
    CString m_strAutoTaskName;
    CString m_strStartFullScreen;
    CString m_strOnlyRead;
    CString m_strRecordPath;
    CString m_strPicturePath;
    CString m_strTalkPath;
    CString m_strDownloadPath;
    CString m_strRecordMinutes;
    CString m_strTalkRecord;
    CString m_strWindowToolbar;
    CString m_strShowDevName;
    CString m_strMapShowMode;
    int m_nLogQueryMax = 3000;
    CString m_strTransferMode;
    int m_nGoToPlaybackBefore = 0;
    int m_nTimeInterval = 0;
    int m_nTimeBound = 0;
    int m_bDevRunRecord = 1;
    int m_bDevRunDetect = 1;
    int m_bDevRunCover = 1;
    int m_bDevRunLose = 1;
    int m_bDevRunExternal = 1;
    int m_nOsdPosition = 0;
    int m_nOsdTextSize = 1;
    int m_nOsdState = 0;
    COLORREF m_clrOsdBack = 0x323232;
    COLORREF m_clrOsdText = 0xFFFFFF;
    int m_nBoardComm = 1;
    int m_nBoardBaudRate = 9600;
    int m_nBoardParity = 0;
    int m_nBoardByteSize = 8;
    int m_nBoardStopBits = 0;
};

// Fills the settings from a stored record, or with the first-run defaults when
// there is none. programFolder ends with its separator.
void LoadLocalSettings(CLocalSettings& settings, const tagLocalConfig* record, const CString& programFolder);
// A fresh record of the current settings (texts cut to their fields).
tagLocalConfig BuildLocalConfig(const CLocalSettings& settings);
// The transfer mode handed to the device service: 0, 1 or 2; -1 for any other text.
int TransferModeOf(const CString& text);
