/*
 * Reads the recording volume settings and decides from measured free space whether storage is low.
 * A pass asks its sources for the volume paths anew, turns them into folders and compares their
 * free share with the limit. The low flag belongs to the caller, who passes in the last result;
 * the object only remembers which skipped paths it has logged.
 */
#include "schemes/RecordVolumes.h"

#include "platform/win/Profile.h"

namespace {

constexpr DWORD kVolumePathChars = 256;

bool IsDriveRoot(const CString& path)
{
    return path.GetLength() >= 2 && path[1] == L':' &&
           ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

} // namespace

std::vector<CString> ReadVolumePaths(const CString& vssConfigPath)
{
    std::vector<CString> paths;
    const int count = static_cast<int>(GetPrivateProfileIntW(L"ServiceConfig", L"StoreVolumeCount", 0, vssConfigPath));
    // Keys count from 1; a missing key still adds an empty path, which VolumeFolder refuses later.
    for (int i = 1; i <= count; ++i) {
        CString key;
        key.Format(L"Volume[%d]Path", i);
        wchar_t value[kVolumePathChars] = {};
        GetPrivateProfileStringW(L"ServiceConfig", key, L"", value, kVolumePathChars, vssConfigPath);
        paths.emplace_back(value);
    }
    return paths;
}

int ReadRecordPlanEnable(const CString& configIniPath)
{
    return static_cast<int>(GetPrivateProfileIntW(L"Ex", L"RecordPlanEnable", 0, configIniPath));
}

bool VolumeFolder(const CString& path, const CString& programFolder, CString* folder)
{
    CString text = path;
    text.Trim();
    if (text.IsEmpty() || IsDriveRoot(text))
        return false;
    // Replacing first lets one test cover both spellings: "\rec" becomes "/rec" and stands alone,
    // "rec\a" becomes "rec/a" below the program folder.
    text.Replace(L"\\", L"/");
    *folder = text[0] == L'/' ? text : programFolder + text;
    return true;
}

int CRecordVolumeWatch::Pass(int diskLow)
{
    if (m_sources.enabled() == 0)
        return 0;
    for (const CString& path : m_sources.volumePaths()) {
        CString folder;
        if (!VolumeFolder(path, m_sources.programFolder, &folder)) {
            if (m_skippedLogged.insert(path).second)
                m_sources.log(L"recording volume \"" + path + L"\" names no folder of this system; skipped");
            continue;
        }
        ULONGLONG freeBytes = 0;
        ULONGLONG totalBytes = 0;
        if (!m_sources.measure(folder, &freeBytes, &totalBytes) || totalBytes == 0)
            continue;
        // 150 free of 1000 gives 0.15 and is low; 200 of 1000 gives 0.20 and is not.
        if (static_cast<double>(freeBytes) / static_cast<double>(totalBytes) < kDiskLowFreeShare) {
            m_sources.postStorageLow();
            return 1;
        }
        // The loop goes on, since a later volume may still be low.
        diskLow = 0;
    }
    return diskLow;
}
