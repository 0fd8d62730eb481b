/*
 * Builds the image list whose icons are addressed by fixed index, so the order of the two tables
 * is itself the numbering. FillSharedIconList empties the list and adds the resource icons, then
 * the file icons; LoadAlarmHostIcons must come after it, since it continues from index 61. Both
 * put file icons in through PutFileIcon, which falls back to a resource icon so that a missing
 * file does not shift later indexes.
 */
#include "core/context/SharedIcons.h"

#include "core/context/CommonData.h"
#include "platform/win/ImageList.h"
#include "platform/win/Resource.h"
#include "res/resource.h"

namespace {

// Resource ids of indexes 0-45, in index order.
constexpr UINT kResourceIcons[] = {
    IDI_RECORDER, IDI_RECORDER_OFFLINE, IDI_CHANNEL, IDI_CHANNEL_PLAYING,
    IDI_DEVICE_OFFLINE, IDI_RECORDER_PLAYING, IDI_DEPARTMENT, IDI_CAMERA_1012,
    IDI_CAMERA_1013, IDI_CAMERA_1014, IDI_CHANNEL2, IDI_CHANNEL2_PLAYING,
    IDI_CHANNEL3, IDI_CHANNEL3_PLAYING, IDI_IPC, IDI_IPC_PLAYING,
    IDI_IPC_OFFLINE, IDI_SERVER, IDI_SERVER_OFFLINE, IDI_SERVER_CHANNEL,
    IDI_ALARM_OUTPUT, IDI_EMAP_1033, IDI_IPC_RECORDING, IDI_IPC_PLAYREC,
    IDI_CHANNEL_RECORDING, IDI_CHANNEL_PLAYREC, IDI_CAMERA_RECORDING_153, IDI_CAMERA_PLAYREC_154,
    IDI_CHANNEL2_RECORDING, IDI_CHANNEL2_PLAYREC, IDI_CHANNEL3_RECORDING, IDI_CHANNEL3_PLAYREC,
    IDI_RECORDER_RECORDING, IDI_RECORDER_PLAYREC, IDI_RECORDER, IDI_RECORDER_OFFLINE,
    IDI_ALARM_INPUT, IDI_IDMS, IDI_IDMS_OFFLINE, IDI_IDMS_ALARM,
    IDI_HOST, IDI_HOST_OFFLINE, IDI_HOST_ALARM, IDI_IPC,
    IDI_IPC_PLAYING, IDI_IPC_OFFLINE};

// The fallback keeps the entry's index taken when its file cannot be loaded.
struct FileIcon
{
    const wchar_t* file;
    UINT fallback;
};

// Indexes 46-60.
constexpr FileIcon kFileIcons[] = {
    {L"EMap.ico", IDI_EMAP},
    {L"CameraConnected.ico", IDI_CHANNEL},
    {L"ReCameraConnected.ico", IDI_CHANNEL_PLAYING},
    {L"CamearDisconnected.ico", IDI_RECORDER_OFFLINE},
    {L"Alarm.ico", IDI_ALARM_INPUT},
    {L"Host.ico", IDI_ALARM_INPUT},
    {L"Spherical.ico", IDI_CHANNEL},
    {L"ReSpherical.ico", IDI_CHANNEL_PLAYING},
    {L"SphericalDis.ico", IDI_RECORDER_OFFLINE},
    {L"Sphere.ico", IDI_CHANNEL},
    {L"ReSphere.ico", IDI_CHANNEL_PLAYING},
    {L"SphereDis.ico", IDI_RECORDER_OFFLINE},
    {L"IPC.ico", IDI_CHANNEL},
    {L"ReIPC.ico", IDI_CHANNEL_PLAYING},
    {L"IPCDis.ico", IDI_RECORDER_OFFLINE},
};

constexpr UINT kHostFallbackIcon = IDI_ALARM_INPUT;

// LoadIcon returns a shared handle, which must not be destroyed.
HICON ResourceIcon(UINT id)
{
    return LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
}

// Adds (index < 0) or replaces an icon taken from a file, or from the
// resource when the file cannot be loaded.
void PutFileIcon(CImageList& list, int index, const CString& path, UINT fallback)
{
    HICON fromFile = LoadIconFromFile(path, kSharedIconSize, kSharedIconSize);
    HICON icon = fromFile ? fromFile : ResourceIcon(fallback);
    if (index < 0)
        list.Add(icon);
    else
        list.Replace(index, icon);
    // The list keeps its own copy of the image, so the handle made from the file can go. The
    // resource icon is shared and is left alone.
    if (fromFile)
        DestroyIcon(fromFile);
}

} // namespace

void FillSharedIconList(CImageList& list, const CString& programFolder)
{
    // The host icons from 61 on go too, so they have to be loaded again after a refill.
    list.DeleteImageList();
    list.Create(kSharedIconSize, kSharedIconSize, ILC_COLORDDB | ILC_MASK, 1, 1);
    for (UINT id : kResourceIcons)
        list.Add(ResourceIcon(id));
    for (const FileIcon& icon : kFileIcons)
        PutFileIcon(list, -1, programFolder + L"Icon/" + icon.file, icon.fallback);
}

void LoadAlarmHostIcons(CCommonData* context, const CString& folder, const CString& names)
{
    if (context == nullptr || names.IsEmpty())
        return;
    CImageList& list = context->m_iconList;
    // Every name ended by "|" takes its index, an empty one too, so the
    // indexes stay those of the host types' positions; the last name
    // counts only when it is not empty.
    int start = 0;
    // For "A||B" the indexes are 61 for A, 62 for the empty name and 63 for B. For "A|" start
    // becomes 2, the length, and the loop ends after A.
    for (int i = 0; start < names.GetLength(); ++i) {
        const int bar = names.Find(L'|', start);
        const int end = bar < 0 ? names.GetLength() : bar;
        const CString name = names.Mid(start, end - start);
        const int index = kFirstAlarmHostIcon + i;
        // An index past the end turns into -1, which appends. The icon then lands on its index
        // only if the list already holds all those before it.
        PutFileIcon(list, index < list.GetImageCount() ? index : -1, folder + L"Host_" + name + L".ico",
                    kHostFallbackIcon);
        if (bar < 0)
            break;
        start = bar + 1;
    }
}
