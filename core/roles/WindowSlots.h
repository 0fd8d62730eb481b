#pragma once

// Slots of the context's window table. Each long-lived window stores itself in
// its slot when it is created and never clears it; every other part of the
// client reaches it only through this slot, testing for null first.
enum WindowSlot : int
{
    SLOT_LOGIN = 0,               // CLoginDlg
    SLOT_DEVICE_TREE = 1,         // CDeviceTreeDlg
    SLOT_MANAGE = 2,              // CManageDlg
    SLOT_MAIN_FRAME = 3,          // the application's main frame window
    SLOT_PICTURE = 4,             // CPictureDlg
    SLOT_PLAYBACK = 5,            // CPlaybackDlg
    SLOT_TASK = 6,                // CTaskDlg
    SLOT_PTZ_CONTROL = 7,         // CPTZControlDlg
    SLOT_BOTTOM_TOOL = 8,         // CBottomToolDlg
    SLOT_VIDEO_DOWNLOAD = 9,      // CVideoDownloadDlg
    SLOT_SCREEN = 10,             // CScreenDlg
    SLOT_CONFIG_ALARM = 11,       // CConfigAlarmDlg
    SLOT_GLOBAL_ALARM = 12,       // CGlobalAlarmDlg
    SLOT_RELATE_ALARM = 13,       // CRelateAlarmDlg
    SLOT_ALARM_RELATE_CHANNEL = 14, // CAlarmRelateChannelDlg
    SLOT_ALARM_VIDEO_WND = 15,    // CAlarmVideoWndDlg
    SLOT_ALARM_PLAN = 16,         // CAlarmPlanDlg
    SLOT_SEARCH = 17,             // CSearchDLg
    SLOT_COLOR = 18,              // CColorDlg
    SLOT_DEVICE_STATE = 19,       // CDeviceState
    SLOT_SYSTEM_TEXT_INFO = 20,   // CSystemTextInfoDlg
    SLOT_UNLOCK = 21,             // CUnLockDlg
    SLOT_QUIT = 22,               // CQuitDlg
    SLOT_PASSWORD = 23,           // CPasswordDlg
    SLOT_REMOTE = 24,             // CRemoteDlg
    SLOT_LOG = 25,                // CLogDlg
    SLOT_SOFT_UPDATE = 26,        // CSoftUpdataDlg
    SLOT_ALARM = 27,              // CAlarmDlg
    SLOT_RELATE_CHL_TREE = 28,    // CRelateChlTreeDlg
    SLOT_TV_WALL = 29,            // CTvWallWnd
    SLOT_ALARM_TV = 30,           // CAlarmTvWnd
    SLOT_ALARM_OUT_TV = 31,       // CAlarmOutTvWnd
    SLOT_CONFIG_TV_WALL = 32,     // CConfigTvWallDlg
    SLOT_CONFIG_TV = 33,          // CConfigTvWnd
    SLOT_LOG_TREE = 34,           // CLogTreeDlg
    SLOT_LOCAL_FILE_SEARCH = 35,  // CLocalFileSearchDlg
    SLOT_USER_FAVORITE = 36,      // CUserFavoriteDlg
    SLOT_USER_HISTORY = 37,       // CUserHistoryDlg
    SLOT_SLICE_ANALYSE = 38,      // CSliceAnalyseDlg
    SLOT_SEARCH_ALARM = 39,       // CSearchAlarmDlg
    SLOT_DEV_STATE_SHOW = 40,     // CDevStateShowDlg
    SLOT_VIDEO_FOR_ROOM = 41,     // CVideoForRoomDlg
    SLOT_PLAYBACK_FOR_ROOM = 42,  // CPlaybackForRoomDlg
    WINDOW_SLOT_COUNT = 43
};
