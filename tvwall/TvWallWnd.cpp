#include "tvwall/TvWallWnd.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "platform/win/FileApi.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WinApp.h"
#include "schemes/MonitorScheme.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/SkinPaint.h"
#include "tvwall/TvWallHosts.h"
#include "tvwall/TvWallPicture.h"
#include "tvwall/TvWallRules.h"
#include "tvwall/VmsChannelButton.h"

#include <cstdio>
#include <cstring>

namespace {

ITvWallApp* TvWallApp()
{
    return dynamic_cast<ITvWallApp*>(AfxGetApp());
}

void Warn(CWnd* owner, LPCTSTR text)
{
    MessageBox(owner ? owner->GetSafeHwnd() : HWND(), LangText(text), LangText(L"System Prompt"), MB_ICONEXCLAMATION);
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
    m_Buttons.clear();
    DeletePicture();
    DestroyWindow();
}

BOOL CTvWallWnd::CreateChild(CWnd* parent, UINT id, ITvWallWndOwner* owner)
{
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

CString CTvWallWnd::PicturePath(const TvWallRecord& wall) const
{
    return TvWallPicturePath(m_strPictureFolder, wall);
}

void CTvWallWnd::SetTvWalls(const TvWallMap& walls, const CStringA& serverUrl, const CStringA& serverUrl2)
{
    m_Buttons.clear();
    m_TvWalls = walls;
    m_strServerUrl = serverUrl;
    m_strServerUrl2 = serverUrl2;
    for (auto& [wallKey, wall] : m_TvWalls)
        for (auto& [screenKey, screen] : wall.screens) {
            screen.button = nullptr;
            if (!GetSafeHwnd())
                continue;
            auto button = std::make_unique<CVmsChannelButton>();
            if (!button->Create(screen.name, WS_CHILD | BS_OWNERDRAW | WS_DISABLED, CRect(0, 0, 0, 0), this, 0))
                continue;
            button->m_nWallKey = wallKey;
            button->m_nScreenKey = screenKey;
            if (CWnd* parent = GetParent())
                button->SetFont(parent->GetFont());
            button->SetToolTip(screen.name);
            screen.button = button.get();
            m_Buttons.push_back(std::move(button));
        }
}

void CTvWallWnd::DeletePicture()
{
    DeleteTvWallPicture(&m_hPicture);
}

void CTvWallWnd::LoadPicture(const CString& path)
{
    DeletePicture();
    m_hPicture = LoadTvWallPicture(path);
}

void CTvWallWnd::ShowTvWall(int wallKey, CSchemeSend* model)
{
    if (wallKey == m_nCurrentWall) {
        m_pModel = model;
        LayoutScreens();
        return;
    }
    m_nPendingWall = wallKey;
    const auto found = m_TvWalls.find(wallKey);
    if (found == m_TvWalls.end())
        return;
    const CString path = PicturePath(found->second);
    if (!PathFileExistsW(path)) {
        DownloadPicture(found->second.pic);
        return;
    }
    DeletePicture();
    LoadPicture(path);
    if (!HasPicture()) {
        DownloadPicture(found->second.pic);
        return;
    }
    m_pModel = model;
    m_nCurrentWall = wallKey;
    LayoutScreens();
}

void CTvWallWnd::DownloadPicture(const char* pictureName)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context || !context->m_dorvan)
        return;
    const std::string local = kavo::NativePath(m_strPictureFolder).string() + "/" + (pictureName ? pictureName : "");
    tagLogicMsg request{};
    if (!MakeTvWallPictureRequest(m_nPendingWall, TVWALL_PICTURE_SEND, m_strServerUrl, m_strServerUrl2, pictureName,
                                  local, &request)) {
        std::fprintf(stderr, "TV-wall picture of wall %d not asked for: its name \"%s\" is not a plain file name\n",
                     m_nPendingWall, pictureName ? pictureName : "");
        return;
    }
    context->SendLogicCommand(&request);
}

void CTvWallWnd::OnPictureDownloaded(int wallKey, int result)
{
    if (result != 0) {
        Warn(GetParent(), L"Fail to download pic!");
        if (m_pOwner)
            m_pOwner->RestoreConfirmedWall();
        return;
    }
    if (wallKey != m_nPendingWall)
        return;
    const auto found = m_TvWalls.find(wallKey);
    if (found == m_TvWalls.end()) {
        if (m_pOwner)
            m_pOwner->ConfirmRequestedWall();
        return;
    }
    const CString path = PicturePath(found->second);
    if (PathFileExistsW(path)) {
        DeletePicture();
        LoadPicture(path);
    }
    if (!PathFileExistsW(path) || !HasPicture()) {
        Warn(GetParent(), L"The pic is not exist!");
        if (m_pOwner)
            m_pOwner->RestoreConfirmedWall();
        return;
    }
    m_nCurrentWall = wallKey;
    LayoutScreens();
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
    for (auto& button : m_Buttons) {
        button->HideToolTip();
        button->ShowWindow(SW_HIDE);
    }
    const auto found = m_TvWalls.find(m_nCurrentWall);
    if (found == m_TvWalls.end())
        return;
    CRect client;
    GetClientRect(&client);
    const SIZE size = HasPicture() ? SkinBitmapSize(m_hPicture) : SIZE{0, 0};
    for (auto& [key, screen] : found->second.screens) {
        CVmsChannelButton* button = screen.button;
        if (!button)
            continue;
        if (HasPicture()) {
            const RECT place =
                PlaceTvWallScreen(client, size.cx, size.cy, screen.x, screen.y, screen.width, screen.height);
            button->MoveWindow(&place);
            button->ShowWindow(SW_SHOW);
        }
        button->SetSelected(false);
        button->EnableWindow(FALSE);
        if (!IsScreenUsable(screen))
            continue;
        if (m_pModel && m_pModel->tvid == m_nCurrentWall)
            for (CSchemeServer* entry = m_pModel->GetFirstServer(); entry; entry = m_pModel->GetNextServer())
                if (std::strcmp(entry->serverid, screen.sid) == 0 && entry->num == screen.index) {
                    button->SetSelected(true);
                    break;
                }
        button->EnableWindow(TRUE);
    }
    Invalidate(FALSE);
}

std::vector<TvWallScreen> CTvWallWnd::GetSelectedScreens() const
{
    std::vector<TvWallScreen> screens;
    const auto found = m_TvWalls.find(m_nCurrentWall);
    if (found == m_TvWalls.end())
        return screens;
    for (const auto& [key, screen] : found->second.screens)
        if (screen.button && screen.button->IsSelected() && screen.button->IsWindowEnabled())
            screens.push_back(screen);
    return screens;
}

void CTvWallWnd::UpdateOnlineStates()
{
    const auto found = m_TvWalls.find(m_nCurrentWall);
    if (found == m_TvWalls.end())
        return;
    bool changed = false;
    for (const auto& [key, screen] : found->second.screens) {
        if (!screen.button)
            continue;
        const int state = TvWallServerState(screen);
        const bool enabled = screen.button->IsWindowEnabled() != FALSE;
        if (enabled == (state != 0))
            continue;
        screen.button->EnableWindow(state != 0);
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
    return TRUE;
}

void CTvWallWnd::OnPaint()
{
    CPaintDC dc(this);
    if (!HasPicture())
        return;
    CRect client;
    GetClientRect(&client);
    const SIZE size = SkinBitmapSize(m_hPicture);
    const tagTvWallFit fit = FitTvWallPicture(client, size.cx, size.cy);
    const int oldMode = dc.SetStretchBltMode(HALFTONE);
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    StretchBitmap(&dc, m_hPicture, CRect(fit.left, fit.top, fit.left + fit.width, fit.top + fit.height));
    dc.SetStretchBltMode(oldMode);
}
