#include "tvwall/TvWallPicture.h"

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "organisation/model/FLServer.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/cximage/xImage.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "platform/win/FileApi.h"
#include "platform/win/WinApp.h"
#include "tvwall/TvWallHosts.h"

namespace {

constexpr int kMaxScreenIndex = 32;

} // namespace

CString PrepareTvWallPictureFolder()
{
    auto* app = dynamic_cast<ITvWallApp*>(AfxGetApp());
    const CString folder = app ? app->GetVmsFolder() : CString(GetModulePathInfo(HINSTANCE()).folder) + L"vms";
    if (!PathIsDirectoryW(folder))
        CreateDirectoryW(folder, nullptr);
    return folder;
}

CString TvWallPicturePath(const CString& folder, const TvWallRecord& wall)
{
    return folder + L"/" + CString(kavo::ToWide(wall.pic).c_str());
}

HBITMAP LoadTvWallPicture(const CString& path)
{
    const int dot = path.ReverseFind(L'.');
    if (dot < 0)
        return HBITMAP();
    CString extension = path.Mid(dot + 1);
    extension.MakeLower();
    if (extension.IsEmpty())
        return HBITMAP();
    CxImage image;
    if (!image.Load(path, CxImage::GetTypeIdFromName(extension)))
        return HBITMAP();
    return image.MakeBitmap();
}

void DeleteTvWallPicture(HBITMAP* picture)
{
    if (*picture != HBITMAP())
        DeleteObject(HGDIOBJ::FromValue(picture->Value()));
    *picture = HBITMAP();
}

bool IsTvWallScreenUsable(const TvWallScreen& screen)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    CFLServer* server = directory ? directory->FindServer(screen.sid) : nullptr;
    if (!server || directory->GetServerState(screen.sid) == 0 || !server->rights.listed)
        return false;
    return screen.index >= 0 && screen.index < kMaxScreenIndex && server->rights.serverChannelRight[screen.index] != 0;
}

int TvWallServerState(const TvWallScreen& screen)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    return directory ? directory->GetServerState(screen.sid) : 0;
}
