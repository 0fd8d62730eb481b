/*
 * Shows one wall's picture with its screen buttons and turns the user's choice into a list of
 * screens or a saved model. ShowTvWall loads the picture from the folder or requests it; in the
 * second case OnPictureDownloaded finishes the switch later and tells the owner how it ended. The
 * pending wall is the one asked for, the current wall the one laid out, and they differ while a
 * download runs. Selection lives in the buttons, which the screens of the wall map point to and
 * m_Buttons owns.
 */
#include "tvwall/TvWallWnd.h"

#include "core/context/CommonData.h"
#include "platform/win/Dc.h"
#include "platform/win/WinApp.h"
#include "schemes/MonitorScheme.h"
#include "tvwall/TvWallHosts.h"
#include "tvwall/TvWallPicture.h"
#include "tvwall/TvWallRules.h"
#include "tvwall/VmsChannelButton.h"

#include <cstring>

namespace {

ITvWallApp* TvWallApp()
{
    // Null when the running application does not implement the interface; SaveAsModel then does
    // nothing.
    return dynamic_cast<ITvWallApp*>(AfxGetApp());
}

} // namespace

BEGIN_MESSAGE_MAP(CTvWallWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CTvWallWnd::CTvWallWnd() = default;

CTvWallWnd::~CTvWallWnd()
{
    // The routing finds the wall through its slot: never a window that is gone.
    if (CCommonData* context = CCommonData::PeekInstance())
        if (context->GetWindow(SLOT_TV_WALL) == this)
            context->SetWindow(SLOT_TV_WALL, nullptr);
    // The buttons are child windows that destroy themselves, so they go while their parent window
    // still exists.
    m_Buttons.clear();
    DeletePicture();
    DestroyWindow();
}

BOOL CTvWallWnd::CreateChild(CWnd* parent, UINT id, ITvWallWndOwner* owner)
{
    // Borrowed, not owned. It may be null: the calls back to it are guarded.
    m_pOwner = owner;
    return CreateEx(0, AfxRegisterWndClass(0), L"TvWall", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id);
}

int CTvWallWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_TV_WALL, this);
    PreparePictureFolder();
    return 0;
}

void CTvWallWnd::PreparePictureFolder()
{
    m_strPictureFolder = PrepareTvWallPictureFolder();
}

void CTvWallWnd::SetTvWalls(const TvWallMap& walls, const CStringA& serverUrl, const CStringA& serverUrl2)
{
    // The old buttons go before the map whose screens point at them is replaced. The new ones are
    // made for the member copy, since layout and selection read the button pointers from there.
    m_Buttons.clear();
    m_TvWalls = walls;
    m_strServerUrl = serverUrl;
    m_strServerUrl2 = serverUrl2;
    MakeTvWallButtons(this, &m_TvWalls, &m_Buttons, false);
}

void CTvWallWnd::DeletePicture()
{
    DeleteTvWallPicture(&m_hPicture);
}

void CTvWallWnd::ShowTvWall(int wallKey, CSchemeSend* model)
{
    // The wall is already on show, so its picture stays and just the model's selection is applied
    // anew.
    if (wallKey == m_nCurrentWall) {
        m_pModel = model;
        LayoutScreens();
        return;
    }
    // Set before the lookup and the download: the request carries this key, and the arriving
    // result is compared with it.
    m_nPendingWall = wallKey;
    const auto found = m_TvWalls.find(wallKey);
    if (found == m_TvWalls.end())
        return;
    // The folder is tried first. When a request has to be sent, the current wall stays unchanged
    // until the picture is there.
    if (!LoadTvWallPictureOf(m_strPictureFolder, found->second, &m_hPicture)) {
        DownloadPicture(found->second.pic);
        return;
    }
    m_pModel = model;
    m_nCurrentWall = wallKey;
    LayoutScreens();
}

void CTvWallWnd::DownloadPicture(const char* pictureName)
{
    // The requester kind brings the result back to this window, as other windows request wall
    // pictures too.
    RequestTvWallPicture(m_nPendingWall, TVWALL_PICTURE_SEND, m_strServerUrl, m_strServerUrl2, m_strPictureFolder,
                         pictureName);
}

void CTvWallWnd::OnPictureDownloaded(int wallKey, int result)
{
    const TvWallPictureArrival arrival = TakeTvWallPicture(GetParent(), wallKey, result, m_nPendingWall, m_TvWalls,
                                                           m_strPictureFolder, &m_hPicture);
    // A stale result is dropped without a word to the owner, whose requested wall is still open.
    if (arrival == TVWALL_PICTURE_STALE)
        return;
    if (arrival == TVWALL_PICTURE_FAILED) {
        if (m_pOwner)
            m_pOwner->RestoreConfirmedWall();
        return;
    }
    if (arrival == TVWALL_PICTURE_LOADED) {
        m_nCurrentWall = wallKey;
        LayoutScreens();
    }
    // Also reached when the arrival is neither stale, failed nor loaded: the owner is told, but
    // the current wall stays as it was.
    if (m_pOwner)
        m_pOwner->ConfirmRequestedWall();
}

bool CTvWallWnd::IsScreenUsable(const TvWallScreen& screen) const
{
    return IsTvWallScreenUsable(screen);
}

void CTvWallWnd::HideToolTips()
{
    for (auto& button : m_Buttons)
        button->HideToolTip();
}

void CTvWallWnd::LayoutScreens()
{
    // There are buttons for the screens of other walls too, so they are hidden first and the
    // current wall's are placed afterwards.
    HideTvWallButtons(m_Buttons);
    const auto found = m_TvWalls.find(m_nCurrentWall);
    if (found == m_TvWalls.end())
        return;
    CRect client;
    GetClientRect(&client);
    PlaceTvWallButtons(client, m_hPicture, &found->second, [this](TvWallScreen& screen, CVmsChannelButton& button) {
        // Disabled first, so the early return for an unusable screen leaves it that way.
        button.EnableWindow(FALSE);
        if (!IsScreenUsable(screen))
            return;
        // A model made for another wall selects nothing here. Server and output must both match:
        // an entry for server "12" with num 1 selects the screen with sid "12" and index 1, not
        // its neighbour with index 0. The model is borrowed and read at every layout, so it has to
        // outlive its use here.
        if (m_pModel && m_pModel->tvid == m_nCurrentWall)
            for (CSchemeServer* entry = m_pModel->GetFirstServer(); entry; entry = m_pModel->GetNextServer())
                if (std::strcmp(entry->serverid, screen.sid) == 0 && entry->num == screen.index) {
                    button.SetSelected(true);
                    break;
                }
        button.EnableWindow(TRUE);
    });
    Invalidate(FALSE);
}

std::vector<TvWallScreen> CTvWallWnd::GetSelectedScreens() const
{
    std::vector<TvWallScreen> screens;
    const auto found = m_TvWalls.find(m_nCurrentWall);
    if (found == m_TvWalls.end())
        return screens;
    // The map yields ascending screen keys, the order in which windows are later dealt out. The
    // copies still carry button pointers, which the next SetTvWalls makes invalid.
    for (const auto& [key, screen] : found->second.screens)
        if (screen.button && screen.button->IsSelected() && screen.button->IsWindowEnabled())
            screens.push_back(screen);
    return screens;
}

// A screen whose server comes online is enabled only when the user may
// drive its output, as in the layout: the state alone would offer screens
// the user has no right to.
void CTvWallWnd::UpdateOnlineStates()
{
    const auto found = m_TvWalls.find(m_nCurrentWall);
    if (found == m_TvWalls.end())
        return;
    bool changed = false;
    for (const auto& [key, screen] : found->second.screens) {
        if (!screen.button)
            continue;
        const bool usable = IsScreenUsable(screen);
        // Skips buttons already in the right state, so a call that changes nothing causes no
        // repaint.
        if ((screen.button->IsWindowEnabled() != FALSE) == usable)
            continue;
        screen.button->EnableWindow(usable ? TRUE : FALSE);
        changed = true;
    }
    if (changed)
        Invalidate(FALSE);
}

void CTvWallWnd::SaveAsModel(const std::string& ansiName)
{
    const auto found = m_TvWalls.find(m_nCurrentWall);
    ITvWallApp* app = TvWallApp();
    if (found == m_TvWalls.end() || !app)
        return;
    int wndKind = 0;
    int method = 0;
    int interval = 0;
    if (m_pOwner)
        m_pOwner->GetSendSettings(&wndKind, &method, &interval);
    CMonitorScheme& scheme = app->GetVmsScheme();
    CSchemeSend* send = scheme.AddSend(ansiName.c_str(), wndKind, method, interval, m_nCurrentWall);
    if (!send)
        return;
    // Numbers the saved screens from 0 without gaps, apart from the output index: outputs 2 and 5
    // are stored as numbers 0 and 1.
    int number = 0;
    for (const auto& [key, screen] : found->second.screens)
        if (screen.button && screen.button->IsSelected() && screen.button->IsWindowEnabled())
            send->AddServer(screen.sid, number++, screen.index);
    const int result = app->SaveVmsScheme(scheme);
    if (m_pOwner)
        m_pOwner->OnModelSaved(result);
}

BOOL CTvWallWnd::OnEraseBkgnd(CDC*)
{
    // Reports the background as done, which avoids a flash of blank window before the picture is
    // drawn.
    return TRUE;
}

void CTvWallWnd::OnPaint()
{
    // Needed even when nothing is drawn: it validates the update region, without which WM_PAINT
    // would keep coming.
    CPaintDC dc(this);
    if (!HasPicture())
        return;
    CRect client;
    GetClientRect(&client);
    PaintTvWallPicture(&dc, client, m_hPicture);
}
