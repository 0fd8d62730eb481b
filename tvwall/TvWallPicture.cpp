/*
 * Loads, requests and paints the picture of a TV wall and manages the screen buttons laid over it.
 * A picture is read from the local folder by LoadTvWallPictureOf; RequestTvWallPicture asks for
 * the file to be put there, and TakeTvWallPicture handles the answer by loading it the same way.
 * Buttons are made once for the screens of all walls, then placed wall by wall. The caller holds
 * the bitmap, the wall map and the button list and passes them into each call.
 */
#include "tvwall/TvWallPicture.h"

#include "core/context/CommonData.h"
#include "core/context/ContextProgramFolder.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/FLServer.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "platform/cximage/xImage.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "platform/win/FileApi.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WinApp.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/SkinPaint.h"
#include "tvwall/TvWallHosts.h"
#include "tvwall/TvWallRules.h"
#include "tvwall/VmsChannelButton.h"

#include <cstdio>

CString PrepareTvWallPictureFolder()
{
    // The cast also gives null when the application object does not implement ITvWallApp; the
    // folder is then put together from the program folder.
    auto* app = dynamic_cast<ITvWallApp*>(AfxGetApp());
    const CString folder = app ? app->GetVmsFolder() : ContextProgramFolder() + L"vms";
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
    // The type is the picture name's own extension: a dot in a folder's
    // name names none.
    const int dot = path.ReverseFind(L'.');
    // For "C:/a.b/wall" the last dot is at 4 and the last slash at 6, so the path counts as having
    // no extension.
    if (dot < 0 || dot < path.ReverseFind(L'/') || dot < path.ReverseFind(L'\\'))
        return HBITMAP();
    // "wall.JPG" gives "jpg"; a name that ends in a dot gives an empty extension and no picture.
    CString extension = path.Mid(dot + 1);
    extension.MakeLower();
    if (extension.IsEmpty())
        return HBITMAP();
    CxImage image;
    // The decoder is picked by the extension alone, so a file whose content is of another format
    // than its name says is not tried as that format.
    if (!image.Load(path, CxImage::GetTypeIdFromName(extension)))
        return HBITMAP();
    return image.MakeBitmap();
}

void DeleteTvWallPicture(HBITMAP* picture)
{
    // Resetting the handle after the delete makes a second call harmless and keeps the caller from
    // drawing with a deleted bitmap.
    if (*picture != HBITMAP())
        DeleteObject(HGDIOBJ::FromValue(picture->Value()));
    *picture = HBITMAP();
}

bool LoadTvWallPictureOf(const CString& folder, const TvWallRecord& wall, HBITMAP* picture)
{
    // The name comes from the TV-wall server: only a file of the picture
    // folder is read, never one a "../" or a separator leads elsewhere.
    if (!IsSafeTvWallPictureName(wall.pic))
        return false;
    const CString path = TvWallPicturePath(folder, wall);
    if (!PathFileExistsW(path))
        return false;
    // The old bitmap is given up before the new one is read: a file that exists but cannot be
    // decoded leaves *picture null and the result false. The two checks above return earlier and
    // leave the old picture in place.
    DeleteTvWallPicture(picture);
    *picture = LoadTvWallPicture(path);
    return *picture != HBITMAP();
}

void RequestTvWallPicture(int wallKey, int requesterKind, const CStringA& serverUrl, const CStringA& serverUrl2,
                          const CString& folder, const char* pictureName)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context || !context->m_dorvan)
        return;
    // The name comes from the TV-wall server: it may only name a file of the
    // picture folder.
    const std::string local = kavo::NativePath(folder).string() + "/" + (pictureName ? pictureName : "");
    tagLogicMsg request{};
    // The name is judged while the request is made; on false nothing is sent and the reason goes
    // to stderr. A null name was replaced by "" in the local path, as a string cannot be joined
    // with null.
    if (!MakeTvWallPictureRequest(wallKey, requesterKind, serverUrl, serverUrl2, pictureName, local, &request)) {
        std::fprintf(stderr, "TV-wall picture of wall %d not asked for: its name \"%s\" is not a plain file name\n",
                     wallKey, pictureName ? pictureName : "");
        return;
    }
    context->SendLogicCommand(&request);
}

void WarnTvWallPicture(CWnd* owner, LPCTSTR text)
{
    MessageBox(owner ? owner->GetSafeHwnd() : HWND(), LangText(text), LangText(L"System Prompt"), MB_ICONEXCLAMATION);
}

TvWallPictureArrival TakeTvWallPicture(CWnd* owner, int wallKey, int result, int pendingWall, const TvWallMap& walls,
                                       const CString& folder, HBITMAP* picture)
{
    if (result != 0) {
        WarnTvWallPicture(owner, L"Fail to download pic!");
        return TVWALL_PICTURE_FAILED;
    }
    // An answer for another wall must not replace the picture of the pending one, so it leaves
    // before *picture is touched.
    if (wallKey != pendingWall)
        return TVWALL_PICTURE_STALE;
    // The map may have changed between request and answer, so the wall is looked up again by its
    // key.
    const auto found = walls.find(wallKey);
    if (found == walls.end())
        return TVWALL_PICTURE_GONE;
    if (!LoadTvWallPictureOf(folder, found->second, picture)) {
        WarnTvWallPicture(owner, L"The pic is not exist!");
        return TVWALL_PICTURE_FAILED;
    }
    return TVWALL_PICTURE_LOADED;
}

void MakeTvWallButtons(CWnd* cell, TvWallMap* walls, TvWallButtons* buttons, bool showLink)
{
    for (auto& [wallKey, wall] : *walls)
        for (auto& [screenKey, screen] : wall.screens) {
            // Cleared before anything can fail, so a screen whose button is not created holds null
            // and not a pointer from an earlier round.
            screen.button = nullptr;
            if (!cell->GetSafeHwnd())
                continue;
            auto button = std::make_unique<CVmsChannelButton>();
            if (!button->Create(screen.name, WS_CHILD | BS_OWNERDRAW | WS_DISABLED, CRect(0, 0, 0, 0), cell, 0))
                continue;
            button->m_nWallKey = wallKey;
            button->m_nScreenKey = screenKey;
            button->m_bShowLink = showLink;
            if (CWnd* parent = cell->GetParent())
                button->SetFont(parent->GetFont());
            button->SetToolTip(screen.name);
            // The screen only borrows the button, which the list owns. The pointer stays valid
            // when the list grows, because only the unique_ptr moves; once the list is cleared,
            // the screens' pointers must not be used.
            screen.button = button.get();
            buttons->push_back(std::move(button));
        }
}

void HideTvWallButtons(const TvWallButtons& buttons)
{
    for (const auto& button : buttons) {
        button->HideToolTip();
        button->ShowWindow(SW_HIDE);
    }
}

// `placed` is called without a check, so it must hold a function; an empty one throws as soon as a
// screen has a button.
void PlaceTvWallButtons(const CRect& client, HBITMAP picture, TvWallRecord* wall,
                        const std::function<void(TvWallScreen&, CVmsChannelButton&)>& placed)
{
    const bool hasPicture = picture != HBITMAP();
    const SIZE size = hasPicture ? SkinBitmapSize(picture) : SIZE{0, 0};
    for (auto& [key, screen] : wall->screens) {
        CVmsChannelButton* button = screen.button;
        if (!button)
            continue;
        // Without a picture there is no scale to place by: the button keeps its position and
        // visibility, but is still unmarked and handed to `placed`.
        if (hasPicture) {
            const RECT place =
                PlaceTvWallScreen(client, size.cx, size.cy, screen.x, screen.y, screen.width, screen.height);
            button->MoveWindow(&place);
            button->ShowWindow(SW_SHOW);
        }
        button->SetSelected(false);
        placed(screen, *button);
    }
}

void PaintTvWallPicture(CDC* dc, const CRect& client, HBITMAP picture)
{
    const SIZE size = SkinBitmapSize(picture);
    const tagTvWallFit fit = FitTvWallPicture(client, size.cx, size.cy);
    const int oldMode = dc->SetStretchBltMode(HALFTONE);
    // The white goes first because the stretched picture covers only the fitted rectangle; the
    // margins around it keep this colour.
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    StretchBitmap(dc, picture, CRect(fit.left, fit.top, fit.left + fit.width, fit.top + fit.height));
    // The device context belongs to the caller, so its former stretch mode is put back.
    dc->SetStretchBltMode(oldMode);
}

bool IsTvWallScreenUsable(const TvWallScreen& screen)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    CFLServer* server = directory ? directory->FindServer(screen.sid) : nullptr;
    // A missing directory also leaves server null, so testing server first protects the directory
    // call after it. The right is checked twice: for controlling the server and for the channel at
    // the screen's index.
    return server && directory->GetServerState(screen.sid) != 0 && CSourceAccess::Server(*server, SourceUse::Control) &&
           CSourceAccess::ServerChannel(*server, screen.index);
}
