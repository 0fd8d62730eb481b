#pragma once

#include "shell/LocalSettings.h"

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

// "KSoft_Config.ini" of the program folder: the members it feeds and their
// readers and writers. Passwords are kept as hex text in the file and never
// logged.

inline constexpr LPCTSTR kConfigIniName = L"KSoft_Config.ini";

// The face-recognition settings handed to the device service at login.
struct tagFaceConfig
{
    char ipaddr[32];
    int port;
    char name[64];
    char user[64];
    char pass[32];
    char path[128];
    int maxFaceSize;
    int minFaceSize;
    int faceConfidence;
    int eyeConfidence;
};

struct CConfigSettings
{
    CString m_strConfigIni;
    RECT m_rcMainWnd{};
    int m_nDefend = 0;
    int m_nAlarm = 0;
    CString m_strUnlockPassword;
    CString m_nMaxScreen = L"0";
    CString m_strRemote;
    int m_nBoard = 0;
    int m_nAssist1 = 1;
    int m_nAssist2 = 2;
    int m_nAutoLogin = 1;
    COLORREF m_clrLogin = 0;
    tagFaceConfig m_FaceConfig{};
};

// Hex text: each UTF-16 unit as lowercase "%x" with a leading "0" for a single
// digit. A unit above 0xFF is written "u" and four digits so that it reads back
// as written; texts of units up to 0xFF keep the plain two-digit form.
CString EncodeHexText(const CString& text);
// Reads pairs of hex digits (and "u" groups); stops at the first pair that is not hex.
CString DecodeHexText(const CString& hex);

// "%x&%x&%x&%x" in the order left, right, top, bottom.
CString FormatMainWndRect(const RECT& rect);
// Fills as many of left, right, top, bottom as the text holds.
void ParseMainWndRect(const CString& text, RECT& rect);
// "%03d&%03d&%03d" red, green, blue -> colour value; false when not three numbers.
bool ParseIniColour(const CString& text, COLORREF& colour);

// The split counts of the live view, smallest first.
inline constexpr int kSplitCounts[] = {1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36, 64, 100};
// The largest split count that does not exceed limit (1 below 4).
int LargestSplitWithin(int limit);

// The file half of the start-up settings loader (after the record half).
// programFolder ends with its separator. Writes "AutoLogin" back as "1" when present.
void LoadConfigFile(CConfigSettings& config, CLocalSettings& local, const CString& programFolder);

// Written at exit by the main frame (the unlock password: shell/UnlockSecret.h).
void WriteMainWndRect(const CString& iniPath, const RECT& rect);
