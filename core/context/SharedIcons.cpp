#include "core/context/SharedIcons.h"

#include "core/context/CommonData.h"
#include "platform/win/ImageList.h"
#include "platform/win/Resource.h"

namespace {

// Resource ids of indexes 0-45, in index order.
constexpr UINT kResourceIcons[] = {1005, 1006, 1007, 1034, 1008, 1009, 1011, 1012, 1013, 1014, 1015, 1016,
                                   1017, 1018, 1019, 1020, 1028, 1029, 1030, 1031, 1032, 1033, 152,  151,
                                   155,  156,  153,  154,  158,  159,  141,  140,  143,  142,  1005, 1006,
                                   1027, 1021, 1022, 1023, 1024, 1025, 1026, 1019, 1020, 1028};

struct FileIcon
{
    const wchar_t* file;
    UINT fallback;
};

// Indexes 46-60.
constexpr FileIcon kFileIcons[] = {
    {L"EMap.ico", 144},           {L"CameraConnected.ico", 1007}, {L"ReCameraConnected.ico", 1034},
    {L"CamearDisconnected.ico", 1006}, {L"Alarm.ico", 1027},      {L"Host.ico", 1027},
    {L"Spherical.ico", 1007},     {L"ReSpherical.ico", 1034},     {L"SphericalDis.ico", 1006},
    {L"Sphere.ico", 1007},        {L"ReSphere.ico", 1034},        {L"SphereDis.ico", 1006},
    {L"IPC.ico", 1007},           {L"ReIPC.ico", 1034},           {L"IPCDis.ico", 1006},
};

constexpr UINT kHostFallbackIcon = 1027;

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
    if (fromFile)
        DestroyIcon(fromFile);
}

} // namespace

void FillSharedIconList(CImageList& list, const CString& programFolder)
{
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
    int position = 0;
    for (int i = 0;; ++i) {
        const CString name = names.Tokenize(L"|", position);
        if (position < 0)
            break;
        const int index = kFirstAlarmHostIcon + i;
        PutFileIcon(list, index < list.GetImageCount() ? index : -1, folder + L"Host_" + name + L".ico",
                    kHostFallbackIcon);
    }
}
