#include "alarm/engine/AlarmWallCell.h"

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/FLServer.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/cximage/xImage.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "platform/win/FileApi.h"
#include "platform/win/MessageBox.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/SkinPaint.h"
#include "platform/win/WinApp.h"
#include "tvwall/TvWallHosts.h"
#include "tvwall/TvWallRules.h"
#include "tvwall/VmsChannelButton.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kScreenRights = 32;

} // namespace

std::string MakeScreenKey(int serverId, int screenIndex)
{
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
    for (auto& [wallKey, wall] : m_walls)
        for (auto& [screenKey, screen] : wall.screens)
            screen.button = nullptr;
    m_buttons.clear();
    DeletePicture();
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
    auto* app = dynamic_cast<ITvWallApp*>(AfxGetApp());
    m_strPictureFolder = app ? app->GetVmsFolder() : CString(GetModulePathInfo(HINSTANCE()).folder) + L"vms";
    if (!PathIsDirectoryW(m_strPictureFolder))
        CreateDirectoryW(m_strPictureFolder, nullptr);
}

IAlarmWallCellOwner* CAlarmWallCell::Owner() const
{
    return dynamic_cast<IAlarmWallCellOwner*>(GetParent());
}

CString CAlarmWallCell::PicturePath(const TvWallRecord& wall) const
{
    return m_strPictureFolder + L"/" + CString(kavo::ToWide(wall.pic).c_str());
}

void CAlarmWallCell::SetScreenMap(const TvWallMap& walls, const CStringA& serverUrl, const CStringA& serverUrl2)
{
    m_buttons.clear();
    m_walls = walls;
    m_strServerUrl = serverUrl;
    m_strServerUrl2 = serverUrl2;
    for (auto& [wallKey, wall] : m_walls)
        for (auto& [screenKey, screen] : wall.screens) {
            screen.button = nullptr;
            if (!GetSafeHwnd())
                continue;
            auto button = std::make_unique<CVmsChannelButton>();
            if (!button->Create(screen.name, WS_CHILD | BS_OWNERDRAW | WS_DISABLED, CRect(0, 0, 0, 0), this, 0))
                continue;
            button->m_nWallKey = wallKey;
            button->m_nScreenKey = screenKey;
            button->m_bShowLink = true;
            if (CWnd* parent = GetParent())
                button->SetFont(parent->GetFont());
            button->SetToolTip(screen.name);
            screen.button = button.get();
            m_buttons.push_back(std::move(button));
        }
}

bool CAlarmWallCell::HasPicture() const
{
    return m_hPicture != HBITMAP();
}

void CAlarmWallCell::DeletePicture()
{
    if (HasPicture())
        DeleteObject(HGDIOBJ::FromValue(m_hPicture.Value()));
    m_hPicture = HBITMAP();
}

void CAlarmWallCell::LoadPicture(const CString& path)
{
    const int dot = path.ReverseFind(L'.');
    if (dot < 0)
        return;
    CString extension = path.Mid(dot + 1);
    extension.MakeLower();
    if (extension.IsEmpty())
        return;
    DeletePicture();
    CxImage image;
    if (image.Load(path, CxImage::GetTypeIdFromName(extension)))
        m_hPicture = image.MakeBitmap();
}

void CAlarmWallCell::ShowTvWall(int wallKey)
{
    if (wallKey == m_nShownWall) {
        LayoutScreens();
        return;
    }
    m_nRequestedWall = wallKey;
    const auto found = m_walls.find(wallKey);
    if (found == m_walls.end())
        return;
    const CString path = PicturePath(found->second);
    if (!IsSafeTvWallPictureName(found->second.pic) || !PathFileExistsW(path)) {
        RequestPicture(found->second.pic);
        return;
    }
    DeletePicture();
    LoadPicture(path);
    if (!HasPicture()) {
        RequestPicture(found->second.pic);
        return;
    }
    m_nShownWall = wallKey;
    LayoutScreens();
}

void CAlarmWallCell::RequestPicture(const char* pictureName)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context || !context->m_dorvan)
        return;
    // The name comes from the TV-wall server: it may only name a file of the
    // picture folder.
    const std::string local = kavo::NativePath(m_strPictureFolder).string() + "/" + (pictureName ? pictureName : "");
    tagLogicMsg request{};
    if (!MakeTvWallPictureRequest(m_nRequestedWall, m_nRequesterKind, m_strServerUrl, m_strServerUrl2, pictureName,
                                  local, &request)) {
        std::fprintf(stderr, "TV-wall picture of wall %d not asked for: its name \"%s\" is not a plain file name\n",
                     m_nRequestedWall, pictureName ? pictureName : "");
        return;
    }
    context->m_dorvan->PostRequest(&request);
}

void CAlarmWallCell::PictureFailed(LPCTSTR text)
{
    CInitLanguage* language = CInitLanguage::GetInstance();
    CWnd* parent = GetParent();
    ::MessageBox(parent ? parent->GetSafeHwnd() : HWND(), language->GetText(text), language->GetText(L"System Prompt"),
               MB_OK | MB_ICONWARNING);
    if (IAlarmWallCellOwner* owner = Owner())
        owner->RestoreConfirmedWall();
}

void CAlarmWallCell::OnPictureDownloaded(int wallKey, int result)
{
    if (result != 0) {
        PictureFailed(L"Fail to download pic!");
        return;
    }
    if (wallKey != m_nRequestedWall)
        return;
    const auto found = m_walls.find(wallKey);
    if (found == m_walls.end()) {
        if (IAlarmWallCellOwner* owner = Owner())
            owner->ConfirmRequestedWall();
        return;
    }
    const CString path = PicturePath(found->second);
    if (!IsSafeTvWallPictureName(found->second.pic) || !PathFileExistsW(path)) {
        PictureFailed(L"The pic is not exist!");
        return;
    }
    DeletePicture();
    LoadPicture(path);
    if (!HasPicture()) {
        PictureFailed(L"The pic is not exist!");
        return;
    }
    m_nShownWall = wallKey;
    LayoutScreens();
    if (IAlarmWallCellOwner* owner = Owner())
        owner->ConfirmRequestedWall();
}

bool CAlarmWallCell::IsScreenUsable(const TvWallScreen& screen)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    CFLServer* server = directory ? directory->FindServer(screen.sid) : nullptr;
    if (!server || !server->rights.listed)
        return false;
    return screen.index >= 0 && screen.index < kScreenRights && server->rights.serverChannelRight[screen.index] != 0;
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
    for (auto& button : m_buttons) {
        button->HideToolTip();
        button->ShowWindow(SW_HIDE);
    }
    const auto found = m_walls.find(m_nShownWall);
    if (found == m_walls.end())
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
        ClearScreen(*button);
        button->EnableWindow(FALSE);
        if (IsScreenUsable(screen)) {
            MarkScreen(screen, *button);
            button->EnableWindow(TRUE);
        }
    }
    Invalidate(FALSE);
}

BOOL CAlarmWallCell::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CAlarmWallCell::OnPaint()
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
