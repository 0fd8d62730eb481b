/*
 * Shows one TV wall as a picture with screen buttons on it and keeps at most one screen picked.
 * SetTvWalls copies the walls and makes the buttons; ShowTvWall then loads the wall's picture or
 * requests it, and OnPictureDownloaded finishes a request. LayoutScreens places the buttons once
 * the picture is there. A click or a drop on another screen ends in Pick, which stores the
 * selection, tells the owner and queries the screen's server. The pending wall is the one last
 * asked for, the current wall the one laid out, and -1 stands for none.
 */
#include "tvwall/ConfigTvWnd.h"

#include "core/context/CommonData.h"
#include "organisation/model/FLServer.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/win/Dc.h"
#include "tvwall/TNLVMSOperate.h"
#include "tvwall/TunnelRequest.h"
#include "tvwall/TvWallPicture.h"
#include "tvwall/TvWallRules.h"
#include "tvwall/VmsChannelButton.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// atoi gives 0 for a text that does not begin with a number, so such a screen reaches the owner
// with id 0.
int ScreenId(const TvWallScreen& screen)
{
    return std::atoi(screen.sid);
}

} // namespace

// Receiver 0 addresses no VMS: a screen of a server whose id is not a number
// is not asked, as the send dialog does not send to it.
bool SendScreenQuery(const TvWallScreen& screen)
{
    int receiver = 0;
    if (!ReadScreenReceiver(screen.sid, &receiver)) {
        std::fprintf(stderr, "TV-wall screen \"%s\" not asked for its content: its server id is not a number\n",
                     screen.sid);
        return false;
    }
    CTNLVMSOperate query;
    query.SendType = VMS_SEND_QUERY;
    query.WindowNum = 0;
    query.Alarm = 0;
    query.SetScreenFlag(screen.index, true);
    return SendTunnelRequest(query, DORVAN_TV_WALL_OPERATE, receiver);
}

BEGIN_MESSAGE_MAP(CConfigTvWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_VMS_SCREEN_UP, &CConfigTvWnd::OnScreenUp)
END_MESSAGE_MAP()

CConfigTvWnd::CConfigTvWnd() = default;

CConfigTvWnd::~CConfigTvWnd()
{
    // The slot is cleared only while it still holds this window, so a window registered there
    // later keeps its entry.
    if (CCommonData* context = CCommonData::PeekInstance())
        if (context->GetWindow(SLOT_CONFIG_TV) == this)
            context->SetWindow(SLOT_CONFIG_TV, nullptr);
    m_Buttons.clear();
    DeleteTvWallPicture(&m_hPicture);
    DestroyWindow();
}

BOOL CConfigTvWnd::CreateChild(CWnd* parent, UINT id, IConfigTvWndOwner* owner)
{
    m_pOwner = owner;
    return CreateEx(0, AfxRegisterWndClass(0), L"ConfigTv", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id);
}

int CConfigTvWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_CONFIG_TV, this);
    // ShowTvWall and the picture download use this folder, so the window has to be created before
    // a wall is shown.
    m_strPictureFolder = PrepareTvWallPictureFolder();
    return 0;
}

void CConfigTvWnd::SetTvWalls(const TvWallMap& walls, const CStringA& serverUrl, const CStringA& serverUrl2)
{
    // m_Buttons owns the buttons and the screens in m_TvWalls only point at them, so both are
    // replaced together. The pending and current wall keep their keys.
    m_Buttons.clear();
    m_TvWalls = walls;
    m_strServerUrl = serverUrl;
    m_strServerUrl2 = serverUrl2;
    m_nSelectedWall = -1;
    m_nSelectedScreen = -1;
    MakeTvWallButtons(this, &m_TvWalls, &m_Buttons, false);
}

// The address must match auxText1 as exact text, while the port is compared as a number: an
// auxText2 of "08000" matches port 8000. A null address or a missing directory gives -1, just as
// no match does.
int CConfigTvWnd::FindWallOfVms(const char* ip, int port) const
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (!directory || !ip)
        return -1;
    for (const auto& [wallKey, wall] : m_TvWalls)
        for (const auto& [screenKey, screen] : wall.screens) {
            CFLServer* server = directory->FindServer(screen.sid);
            if (server && std::strcmp(server->auxText1, ip) == 0 && std::atoi(server->auxText2) == port)
                return wallKey;
        }
    return -1;
}

void CConfigTvWnd::ShowTvWall(int wallKey)
{
    // Set before anything else, because DownloadPicture sends this key and OnPictureDownloaded
    // compares the arriving wall with it.
    m_nPendingWall = wallKey;
    const auto found = m_TvWalls.find(wallKey);
    if (found == m_TvWalls.end()) {
        // A VMS without a wall shows none.
        m_nCurrentWall = -1;
        m_nSelectedWall = -1;
        m_nSelectedScreen = -1;
        DeleteTvWallPicture(&m_hPicture);
        HideTvWallButtons(m_Buttons);
        Invalidate();
        if (m_pOwner)
            m_pOwner->ConfirmRequestedVms();
        return;
    }
    if (!LoadTvWallPictureOf(m_strPictureFolder, found->second, &m_hPicture)) {
        // The owner is not told yet: OnPictureDownloaded either confirms the VMS later or has the
        // owner return to the last confirmed one.
        DownloadPicture(found->second.pic);
        return;
    }
    m_nCurrentWall = wallKey;
    LayoutScreens();
    if (m_pOwner)
        m_pOwner->ConfirmRequestedVms();
}

void CConfigTvWnd::DownloadPicture(const char* pictureName)
{
    RequestTvWallPicture(m_nPendingWall, TVWALL_PICTURE_CONFIG, m_strServerUrl, m_strServerUrl2, m_strPictureFolder,
                         pictureName);
}

// TakeTvWallPicture sorts the answer by the arrived key and the pending one. A stale answer
// changes nothing here, a failed one only restores the owner's VMS, and only a loaded one moves
// the current wall and lays it out.
void CConfigTvWnd::OnPictureDownloaded(int wallKey, int result)
{
    const TvWallPictureArrival arrival = TakeTvWallPicture(GetParent(), wallKey, result, m_nPendingWall, m_TvWalls,
                                                           m_strPictureFolder, &m_hPicture);
    if (arrival == TVWALL_PICTURE_STALE)
        return;
    if (arrival == TVWALL_PICTURE_FAILED) {
        if (m_pOwner)
            m_pOwner->RestoreConfirmedVms();
        return;
    }
    if (arrival == TVWALL_PICTURE_LOADED) {
        m_nCurrentWall = wallKey;
        LayoutScreens();
    }
    if (m_pOwner)
        m_pOwner->ConfirmRequestedVms();
}

// m_Buttons holds the buttons of all walls, so they are all hidden before those of the current
// wall are placed. The selection is dropped on each call, even for a mere change of size, and the
// owner is not told.
void CConfigTvWnd::LayoutScreens()
{
    m_nSelectedWall = -1;
    m_nSelectedScreen = -1;
    HideTvWallButtons(m_Buttons);
    const auto found = m_TvWalls.find(m_nCurrentWall);
    if (found == m_TvWalls.end())
        return;
    CRect client;
    GetClientRect(&client);
    PlaceTvWallButtons(client, m_hPicture, &found->second, [](TvWallScreen& screen, CVmsChannelButton& button) {
        button.EnableWindow(IsTvWallScreenUsable(screen) ? TRUE : FALSE);
    });
    Invalidate(FALSE);
}

// A screen whose server comes online is enabled only when the user may
// drive it, as in the layout.
void CConfigTvWnd::UpdateOnlineStates()
{
    const auto found = m_TvWalls.find(m_nCurrentWall);
    if (found == m_TvWalls.end())
        return;
    bool changed = false;
    for (const auto& [key, screen] : found->second.screens) {
        if (!screen.button)
            continue;
        const bool usable = IsTvWallScreenUsable(screen);
        if ((screen.button->IsWindowEnabled() != FALSE) == usable)
            continue;
        // Only the button changes: a picked screen that becomes unusable stays the selected one.
        screen.button->EnableWindow(usable ? TRUE : FALSE);
        changed = true;
    }
    if (changed)
        Invalidate(FALSE);
}

// The result points into m_TvWalls and is valid until SetTvWalls replaces the map. The cleared
// pair -1, -1 reads as no selection because it finds no wall, which relies on no wall having the
// key -1.
const TvWallScreen* CConfigTvWnd::FindScreen(int wallKey, int screenKey) const
{
    const auto wall = m_TvWalls.find(wallKey);
    if (wall == m_TvWalls.end())
        return nullptr;
    const auto screen = wall->second.screens.find(screenKey);
    return screen == wall->second.screens.end() ? nullptr : &screen->second;
}

void CConfigTvWnd::Pick(int wallKey, int screenKey, const TvWallScreen& screen)
{
    // Stored before the owner is called, because SelectScreenByServer and GetSelectedScreen accept
    // only the stored pair; a lookup made from within SelectScreen would otherwise still meet the
    // old screen.
    m_nSelectedWall = wallKey;
    m_nSelectedScreen = screenKey;
    if (m_pOwner)
        m_pOwner->SelectScreen(ScreenId(screen), screen.index);
    QueryScreen(screen);
}

void CConfigTvWnd::QueryScreen(const TvWallScreen& screen)
{
    SendScreenQuery(screen);
}

LRESULT CConfigTvWnd::OnScreenUp(WPARAM wParam, LPARAM lParam)
{
    OnScreenButtonUp(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}

void CConfigTvWnd::OnScreenButtonUp(int wallKey, int screenKey)
{
    const TvWallScreen* screen = FindScreen(wallKey, screenKey);
    if (!screen)
        return;
    // The button toggled its mark on the click; the picked screen stays
    // marked until the selection really moves.
    if (const TvWallScreen* picked = FindScreen(m_nSelectedWall, m_nSelectedScreen); picked && picked->button)
        picked->button->SetSelected(true);
    // Unsent changes are offered to the screen they were made for, while it
    // is still the selected one.
    if (m_pOwner)
        m_pOwner->CheckScreenChanged();
    // A second click on the picked screen releases it. The pair is cleared before DropScreen, so
    // the owner already finds no selection while it empties its view.
    if (wallKey == m_nSelectedWall && screenKey == m_nSelectedScreen) {
        m_nSelectedWall = -1;
        m_nSelectedScreen = -1;
        if (screen->button)
            screen->button->SetSelected(false);
        if (m_pOwner)
            m_pOwner->DropScreen();
        return;
    }
    // Only a click discards the pending drops; SelectScreenAt moves the selection without this
    // call.
    if (m_pOwner)
        m_pOwner->ClearPendingDrops();
    Pick(wallKey, screenKey, *screen);
}

// The first button holding the point decides, and a disabled one refuses the drop. PtInRect leaves
// out the right and bottom edges, so a button from x 100 to 180 takes 100 to 179. Visibility is
// not tested, so wallKey should be the wall on show: hidden buttons have rectangles too.
ScreenDropResult CConfigTvWnd::SelectScreenAt(int wallKey, CPoint screenPoint)
{
    const auto wall = m_TvWalls.find(wallKey);
    if (wall == m_TvWalls.end())
        return SCREEN_DROP_NONE;
    for (const auto& [screenKey, screen] : wall->second.screens) {
        if (!screen.button || !screen.button->GetSafeHwnd())
            continue;
        CRect place;
        screen.button->GetWindowRect(&place);
        if (!place.PtInRect(screenPoint))
            continue;
        if (!screen.button->IsWindowEnabled())
            return SCREEN_DROP_NONE;
        if (wallKey == m_nSelectedWall && screenKey == m_nSelectedScreen)
            return SCREEN_DROP_SELECTED;
        if (m_pOwner)
            m_pOwner->CheckScreenChanged();
        Pick(wallKey, screenKey, screen);
        return SCREEN_DROP_PICKED;
    }
    return SCREEN_DROP_NONE;
}

// Runs through all walls without stopping at the match, so that marks left elsewhere are removed.
// With server 7, index 0 picked, a call for 7, 0 marks it and returns true; a call for 7, 3
// unmarks it, returns false and leaves the caption untouched.
bool CConfigTvWnd::SelectScreenByServer(int serverId, int screenIndex, CString* caption)
{
    bool found = false;
    for (const auto& [wallKey, wall] : m_TvWalls)
        for (const auto& [screenKey, screen] : wall.screens) {
            if (!screen.button)
                continue;
            const bool isPair = wallKey == m_nSelectedWall && screenKey == m_nSelectedScreen;
            if (isPair && ScreenId(screen) == serverId && screen.index == screenIndex) {
                screen.button->SetSelected(true);
                if (caption)
                    *caption = screen.name;
                found = true;
            } else if (screen.button->IsSelected()) {
                screen.button->SetSelected(false);
            }
        }
    return found;
}

// A stored pair is not enough: its button must also be marked, so a screen unmarked by
// SelectScreenByServer counts as not selected. On false the outputs stay unchanged, and each of
// them may be null.
bool CConfigTvWnd::GetSelectedScreen(int wallKey, int* serverId, int* screenIndex, CString* caption) const
{
    if (wallKey != m_nSelectedWall)
        return false;
    const TvWallScreen* screen = FindScreen(m_nSelectedWall, m_nSelectedScreen);
    if (!screen || !screen->button || !screen->button->IsSelected())
        return false;
    if (serverId)
        *serverId = ScreenId(*screen);
    if (screenIndex)
        *screenIndex = screen->index;
    if (caption)
        *caption = screen->name;
    return true;
}

BOOL CConfigTvWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CConfigTvWnd::OnPaint()
{
    // Constructed even when there is no picture, since it validates the window; without that
    // Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!HasPicture())
        return;
    CRect client;
    GetClientRect(&client);
    PaintTvWallPicture(&dc, client, m_hPicture);
}
