#pragma once

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <functional>
#include <set>
#include <vector>

// The recording volumes of "vssconfig.ini" and their watch. A volume is a
// folder here; a Windows drive root ("D:\...") from a file written elsewhere
// names nothing present and is skipped.

// Low when less than this share of a volume is free. A fifth, not four
// fifths: a volume a fifth full is not short of room, and low storage stops
// every plan recording from starting.
inline constexpr double kDiskLowFreeShare = 0.20;

// [ServiceConfig] StoreVolumeCount and Volume[1]Path ... Volume[n]Path, as
// written (at most 255 characters each).
std::vector<CString> ReadVolumePaths(const CString& vssConfigPath);
// [Ex] RecordPlanEnable of the configuration file (0 when absent).
int ReadRecordPlanEnable(const CString& configIniPath);

// The folder measured for a volume path: "\" read as "/", a relative path
// taken below the program folder. False for an empty path or a drive root.
bool VolumeFolder(const CString& path, const CString& programFolder, CString* folder);

class CRecordVolumeWatch
{
public:
    struct tagSources
    {
        std::function<int()> enabled;                         // RecordPlanEnable
        std::function<std::vector<CString>()> volumePaths;
        // Free and total bytes of a folder; false when it cannot be measured.
        std::function<bool(const CString& folder, ULONGLONG* freeBytes, ULONGLONG* totalBytes)> measure;
        std::function<void()> postStorageLow;                 // request 215
        std::function<void(const CString& line)> log;
        CString programFolder;
    };

    explicit CRecordVolumeWatch(tagSources sources) : m_sources(std::move(sources)) {}

    // One pass; returns the disk-low flag it leaves. A volume that cannot be
    // measured leaves the flag as it was; the first low volume ends the pass.
    int Pass(int diskLow);

private:
    tagSources m_sources;
    std::set<CString> m_skippedLogged;   // each skipped path is reported once
};
