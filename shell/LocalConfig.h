#pragma once

#include "platform/win/WinTypes.h"

#include <array>
#include <cstddef>

// The local-configuration record of this workstation as the storage module
// keeps it: 2788 bytes, little-endian, packed; texts zero-terminated in the
// ANSI code page and zero-padded to their width. Packed and unpacked field by
// field; the struct itself is never copied to storage.
struct tagLocalConfig
{
    char startScreenCount[36];
    int treeLevel;
    int managePage;
    int playbackPage;
    int picPage;
    int alarmCPage;
    int autoTaskId;
    char autoTaskName[64];
    int startFullScreen;
    int onlyRead;
    char recordPath[512];
    char picturePath[512];
    char talkPath[512];
    char downloadPath[512];
    int recordMinutes;
    int talkRecord;
    int windowToolbar;
    int showDevName;
    int mapShowMode;
    int logQueryMax;
    int transferMode;
    int goToPlaybackBefore;
    int timeInterval;
    int timeBound;
    int devRunRecord;
    int devRunDetect;
    int devRunCover;
    int devRunLose;
    int devRunExternal;
    int reserved;
    int osdPosition;
    int osdTextSize;
    int osdState;
    char osdBackColor[256];
    char osdTextColor[256];
    int boardComm;
    int boardBaudRate;
    int boardParity;
    int boardByteSize;
    int boardStopBits;
};

inline constexpr std::size_t kLocalConfigSize = 2788;
using LocalConfigBytes = std::array<BYTE, kLocalConfigSize>;

// Byte offsets of the stored record.
namespace LocalConfigOffset {
inline constexpr std::size_t StartScreenCount = 0;
inline constexpr std::size_t TreeLevel = 36;
inline constexpr std::size_t ManagePage = 40;
inline constexpr std::size_t AutoTaskId = 56;
inline constexpr std::size_t AutoTaskName = 60;
inline constexpr std::size_t StartFullScreen = 124;
inline constexpr std::size_t OnlyRead = 128;
inline constexpr std::size_t RecordPath = 132;
inline constexpr std::size_t PicturePath = 644;
inline constexpr std::size_t TalkPath = 1156;
inline constexpr std::size_t DownloadPath = 1668;
inline constexpr std::size_t RecordMinutes = 2180;
inline constexpr std::size_t LogQueryMax = 2200;
inline constexpr std::size_t TransferMode = 2204;
inline constexpr std::size_t DevRunRecord = 2220;
inline constexpr std::size_t Reserved = 2240;
inline constexpr std::size_t OsdPosition = 2244;
inline constexpr std::size_t OsdBackColor = 2256;
inline constexpr std::size_t OsdTextColor = 2512;
inline constexpr std::size_t BoardComm = 2768;
inline constexpr std::size_t BoardStopBits = 2784;
} // namespace LocalConfigOffset

// Every text keeps one zero byte at the end of its field; the reserved int is
// always written 0.
LocalConfigBytes PackLocalConfig(const tagLocalConfig& record);
// Reads a record; a text field without its zero is cut before the next field.
tagLocalConfig UnpackLocalConfig(const LocalConfigBytes& bytes);
