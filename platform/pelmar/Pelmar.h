#pragma once

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

class CWnd;
struct MSG;

// The configuration module: its pages edit the devices, users and rights of
// the simulated platform's world; it checks users, changes passwords and
// reports its changes through the message callback, always on the interface
// thread. Results are 0 (or more) on success and negative on failure.

// Notices of the message callback (type; data and size as listed).
enum
{
    KAVO_CONFIG_NOTICE_CONFIG_INFO = 1,  // a 4572-byte device configuration record to ask the device about
    KAVO_CONFIG_NOTICE_MAPS = 4,         // the map pictures changed (no data)
    KAVO_CONFIG_NOTICE_TV_WALLS = 5,     // the TV walls changed (no data)
    KAVO_CONFIG_NOTICE_USER_RIGHTS = 7,  // the logged-in user's login entries (size / 4572 of them)
    KAVO_CONFIG_NOTICE_DEVICE_LIST = 8,  // wants the devices of a vendor (data: the vendor text)
    KAVO_CONFIG_NOTICE_CLOSED = 9,       // the module's window was closed (no data)
    KAVO_CONFIG_NOTICE_CHANNELS = 10,    // channel names changed (no data)
};

// Results of the user check, as the login maps them.
constexpr int KAVO_CONFIG_E_NO_USER = -10;
constexpr int KAVO_CONFIG_E_PASSWORD = -9;
constexpr int KAVO_CONFIG_E_LOCKED = -8;
constexpr int KAVO_CONFIG_E_PARAM = -5;
constexpr int KAVO_CONFIG_E_NOT_LOGGED_IN = -6;
constexpr int KAVO_CONFIG_E_HANDLE = -1;

// One login entry: what the logged-in user may do with one device. The part
// from byte 4312 on is what the device service is handed.
constexpr int KAVO_CONFIG_ENTRY_SIZE = 4572;
constexpr int KAVO_CONFIG_ENTRY_DEVICE_PART = 4312;
// Offsets inside an entry.
constexpr int KAVO_ENTRY_DEVICE_ID = 0;        // char[64]
constexpr int KAVO_ENTRY_DEVICE_NAME = 64;     // char[64]
constexpr int KAVO_ENTRY_RIGHTS = 128;         // int: bit 0 live, bit 1 playback, bit 2 control
constexpr int KAVO_ENTRY_CHANNELS = 132;       // uint32: bit n = channel n granted
constexpr int KAVO_ENTRY_PART_DEVICE_ID = 4312; // char[64], the device id again
constexpr int KAVO_ENTRY_PART_RIGHTS = 4376;   // int, as at 128
constexpr int KAVO_ENTRY_PART_CHANNELS = 4380; // uint32, as at 132

// The system parameter block: 284 bytes (flag, six texts, two ints each).
constexpr int KAVO_CONFIG_SYSTEM_PARAM_SIZE = 284;

using KAVO_CONFIG_MSGCALLBACK = void (*)(int hConfig, int nType, void* pData, int nSize, void* pUser);
// Translates an English text of the module's pages into the client's language.
using KAVO_CONFIG_TEXTCALLBACK = CString (*)(const CString& strText);
// Translates a page dialog of the module. The pages here are translated text
// by text through the text callback, so this one is kept but not called.
using KAVO_CONFIG_DIALOGCALLBACK = void (*)(CWnd* pDialog);

// nLanguage: the module's language code (4 Chinese, 9 English, ...).
int Kavo_Config_Initialize(int nLanguage);
int Kavo_Config_Open(int* phConfig);
int Kavo_Config_Close(int hConfig);
// The client's storage connection; 0 is refused.
int Kavo_Config_SetSQLite(int hConfig, HANDLE hDatabase);
// The admin folder (narrow); its "xml" and "Pic" folders hold the module's files.
int Kavo_Config_SetPath(int hConfig, const char* lpszAdminPath);
int Kavo_Config_SetMsgCallback(int hConfig, KAVO_CONFIG_MSGCALLBACK pfnCallback, void* pUser);
int Kavo_Config_SetCSCharCallback(int hConfig, KAVO_CONFIG_TEXTCALLBACK pfnText, KAVO_CONFIG_DIALOGCALLBACK pfnDialog);
// Fills the 284-byte system parameter block.
int Kavo_Config_GetSystemParam(int hConfig, void* pBlock);
// The devices of a vendor family (count 196-byte records), answering notice 8.
int Kavo_Config_GetDevInfo(int hConfig, int nVendor, const void* pDevices, int nSize);
// Lets the module's windows see the interface thread's messages first.
BOOL Kavo_Config_PreTranslateMessage(int hConfig, MSG* pMsg);

// 0 when the user exists, is not locked and the password is right; else
// KAVO_CONFIG_E_NO_USER, _PASSWORD or _LOCKED. Texts in the client's code page.
int Kavo_Config_IsCheckUser(int hConfig, const char* lpszUser, const char* lpszPassword);
// Makes the user the logged-in one and hands out its login entries (an array
// to free with Kavo_Config_FreeBuffer) and its type (0 administrator, 1 user).
int Kavo_Config_SetLoginUser(int hConfig, const char* lpszUser, BYTE** ppEntries, int* pnCount, int* pnUserType);
int Kavo_Config_FreeBuffer(int hConfig, BYTE* pEntries, int nCount);
// Changes the logged-in user's password: KAVO_CONFIG_E_PASSWORD when the old
// one is wrong, _NOT_LOGGED_IN without a login, _PARAM for an unusable text.
int Kavo_Config_ModifyUserPassword(int hConfig, const char* lpszOld, const char* lpszNew);
// The seven rights the client grants the module's pages (1 = granted).
int Kavo_Config_SetUserRight(int hConfig, const int* pRights);
int Kavo_Config_SetMapPath(int hConfig, const char* lpszIconFolder, const char* lpszHostIcons);
// A device configuration record answered by the device (after notice 1).
int Kavo_Config_SetInfo(int hConfig, int nKind, const void* pRecord, int nSize);

// Shows page 0 devices, 1 users, 2 maps, 3 system, 4 recording plans, 5 alarm
// recording plans at x, y with the given size; modeless.
int Kavo_Config_Show(int hConfig, int x, int y, int cx, int cy, int nPage);
// Shows the remote configuration page of one device.
int Kavo_Config_RemoteDvr(int hConfig, const char* lpszDeviceId);
