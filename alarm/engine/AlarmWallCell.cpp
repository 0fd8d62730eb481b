/*
 * Shows one TV wall at a time as a picture with a button laid over each screen. ShowTvWall notes
 * the requested wall and either loads its picture from the folder or requests it;
 * OnPictureDownloaded then finishes the change and tells the parent the outcome. The requested and
 * the shown wall are therefore separate keys that differ while a download runs. SetScreenMap has
 * to supply the walls before one can be shown, and LayoutScreens reads the map, the picture and
 * the client size anew on each call.
 */
#include "alarm/engine/AlarmWallCell.h"

#include "core/context/CommonData.h"
#include "organisation/model/FLServer.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "platform/win/Dc.h"
#include "tvwall/TvWallPicture.h"
#include "tvwall/TvWallRules.h"
#include "tvwall/VmsChannelButton.h"

#include <cstdio>
#include <cstdlib>

std::string MakeScreenKey(int serverId, int screenIndex)
{
    // Two ints of up to 11 characters, the bar and the end fit in 24 bytes. Server 12, screen 3
    // gives "12|3".
    char key[32];
    std::snprintf(key, sizeof key, "%d|%d", serverId, screenIndex);
    return key;
}

std::string MakeScreenKey(const TvWallScreen& screen)
{
    return MakeScreenKey(std::atoi(screen.sid), screen.index);
}

BEGIN_MESSAGE_MAP(CAlarmWallCell, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CAlarmWallCell::CAlarmWallCell(WindowSlot slot, int requesterKind) : m_slot(slot), m_nRequesterKind(requesterKind) {}

CAlarmWallCell::~CAlarmWallCell()
{
    // The screens hold plain pointers to buttons owned by m_buttons, so they are reset before the
    // buttons are freed.
    for (auto& [wallKey, wall] : m_walls)
        for (auto& [screenKey, screen] : wall.screens)
            screen.button = nullptr;
    m_buttons.clear();
    DeletePicture();
    // The slot is emptied only while it still names this cell; another window registered there
    // since then stays.
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(m_slot) == this)
        context->SetWindow(m_slot, nullptr);
    DestroyWindow();
}

BOOL CAlarmWallCell::CreateChild(CWnd* parent, UINT id)
{
    return CreateEx(0, AfxRegisterWndClass(0), L"AlarmTvWall", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id);
}

int CAlarmWallCell::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(m_slot, this);
    PreparePictureFolder();
    return 0;
}

void CAlarmWallCell::PreparePictureFolder()
{
    m_strPictureFolder = PrepareTvWallPictureFolder();
}

IAlarmWallCellOwner* CAlarmWallCell::Owner() const
{
    return dynamic_cast<IAlarmWallCellOwner*>(GetParent());
}

void CAlarmWallCell::SetScreenMap(const TvWallMap& walls, const CStringA& serverUrl, const CStringA& serverUrl2)
{
    // The buttons go before the map is replaced, since they belong to the screens of the old one;
    // new ones are then made for the copied walls.
    m_buttons.clear();
    m_walls = walls;
    m_strServerUrl = serverUrl;
    m_strServerUrl2 = serverUrl2;
    MakeTvWallButtons(this, &m_walls, &m_buttons, true);
}

bool CAlarmWallCell::HasPicture() const
{
    return m_hPicture != HBITMAP();
}

void CAlarmWallCell::DeletePicture()
{
    DeleteTvWallPicture(&m_hPicture);
}

void CAlarmWallCell::ShowTvWall(int wallKey)
{
    // The wall already shown needs no picture, only a new layout, for instance after a change of
    // size.
    if (wallKey == m_nShownWall) {
        LayoutScreens();
        return;
    }
    // Noted before loading because RequestPicture sends this key and an arriving picture is
    // compared with it. With wall 3 shown and 5 not in the folder, requested becomes 5 and shown
    // stays 3 until the download ends.
    m_nRequestedWall = wallKey;
    const auto found = m_walls.find(wallKey);
    if (found == m_walls.end())
        return;
    if (!LoadTvWallPictureOf(m_strPictureFolder, found->second, &m_hPicture)) {
        RequestPicture(found->second.pic);
        return;
    }
    m_nShownWall = wallKey;
    LayoutScreens();
}

void CAlarmWallCell::RequestPicture(const char* pictureName)
{
    RequestTvWallPicture(m_nRequestedWall, m_nRequesterKind, m_strServerUrl, m_strServerUrl2, m_strPictureFolder,
                         pictureName);
}

void CAlarmWallCell::OnPictureDownloaded(int wallKey, int result)
{
    const TvWallPictureArrival arrival = TakeTvWallPicture(GetParent(), wallKey, result, m_nRequestedWall, m_walls,
                                                           m_strPictureFolder, &m_hPicture);
    // A stale arrival changes nothing and the owner is not told. A failed one has the owner go
    // back; other results confirm the request, but only a loaded picture changes the shown wall.
    if (arrival == TVWALL_PICTURE_STALE)
        return;
    if (arrival == TVWALL_PICTURE_FAILED) {
        if (IAlarmWallCellOwner* owner = Owner())
            owner->RestoreConfirmedWall();
        return;
    }
    if (arrival == TVWALL_PICTURE_LOADED) {
        m_nShownWall = wallKey;
        LayoutScreens();
    }
    if (IAlarmWallCellOwner* owner = Owner())
        owner->ConfirmRequestedWall();
}

bool CAlarmWallCell::IsScreenUsable(const TvWallScreen& screen)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    CFLServer* server = directory ? directory->FindServer(screen.sid) : nullptr;
    return server && CSourceAccess::Server(*server, SourceUse::Control) &&
           CSourceAccess::ServerChannel(*server, screen.index);
}

TvWallScreen* CAlarmWallCell::FindScreen(int wallKey, int screenKey)
{
    const auto wall = m_walls.find(wallKey);
    if (wall == m_walls.end())
        return nullptr;
    const auto screen = wall->second.screens.find(screenKey);
    return screen == wall->second.screens.end() ? nullptr : &screen->second;
}

void CAlarmWallCell::LayoutScreens()
{
    // All buttons are hidden first, so those of the previous wall do not stay over the new
    // picture, even when the shown key is not in the map.
    HideTvWallButtons(m_buttons);
    const auto found = m_walls.find(m_nShownWall);
    if (found == m_walls.end())
        return;
    CRect client;
    GetClientRect(&client);
    PlaceTvWallButtons(client, m_hPicture, &found->second, [this](TvWallScreen& screen, CVmsChannelButton& button) {
        ClearScreen(button);
        button.EnableWindow(FALSE);
        if (IsScreenUsable(screen)) {
            MarkScreen(screen, button);
            button.EnableWindow(TRUE);
        }
    });
    Invalidate(FALSE);
}

BOOL CAlarmWallCell::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CAlarmWallCell::OnPaint()
{
    // Constructed even without a picture: it validates the update region, and without that Windows
    // would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!HasPicture())
        return;
    CRect client;
    GetClientRect(&client);
    PaintTvWallPicture(&dc, client, m_hPicture);
}
