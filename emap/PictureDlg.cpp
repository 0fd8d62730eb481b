/*
 * Runs the map window: it binds the map control, the tree and the video pane, turns the controls'
 * events into handler calls and decides when the maps are loaded again. Events arrive through
 * OnMapEvent and OnPaneEvent, whose sinks OnInitDialog sets; requests leave through PostRequest.
 * m_bReloadOnShow ties hiding to showing: OnQuit and HideMap set it, OnHide clears it, and ShowMap
 * reloads only when it is set. m_bAlarmShown tells HideMap whether it may hide the window.
 */
#include "emap/PictureDlg.h"

#include "core/context/CommonData.h"
#include "core/context/SkinColors.h"
#include "core/language/InitLanguage.h"
#include "core/roles/WindowRights.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/fenwa/Fenwa.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "platform/win/FileApi.h"
#include "platform/win/WinApp.h"
#include "platform/win/WinCrt.h"
#include "res/resource.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// The video pane's place (client coordinates).
constexpr RECT kPaneRect = {14, 471, 14 + 253, 471 + 194};
// These four are method numbers for the pane's InvokeHelper, not sizes or counts.
constexpr int kPaneInit = 28;
constexpr int kPaneCount = 6;
constexpr int kPaneOwner = 50;
constexpr int kPaneRepaint = 32;

// Gives 0 when the application object does not implement IMapWindowApp, and also when the
// setting's text does not start with a number.
int SettingValue(CString (IMapWindowApp::*get)() const)
{
    auto* app = dynamic_cast<IMapWindowApp*>(AfxGetApp());
    return app ? _wtoi((app->*get)().GetString()) : 0;
}

} // namespace

// The talk and PTZ handlers are reached from a button as well as from a menu command, so they must
// not rely on which of the two sent the message.
BEGIN_MESSAGE_MAP(CPictureDlg, CDialog)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_CLOSE()
    ON_WM_MOVE()
    ON_BN_CLICKED(IDC_MAP_QUIT, &CPictureDlg::OnQuit)
    ON_BN_CLICKED(IDC_MAP_HIDE, &CPictureDlg::OnHide)
    ON_BN_CLICKED(IDC_MAP_CLOSE, &CPictureDlg::OnStopVideo)
    ON_BN_CLICKED(IDC_MAP_MAPFULL, &CPictureDlg::OnMapFull)
    ON_NOTIFY(NM_DBLCLK, IDC_MAP_TREE, &CPictureDlg::OnTreeDblClkNotify)
    ON_NOTIFY(NM_CLICK, IDC_MAP_TREE, &CPictureDlg::OnTreeClick)
    ON_NOTIFY(NM_RCLICK, IDC_MAP_TREE, &CPictureDlg::OnTreeRightClick)
    ON_BN_CLICKED(IDC_MAP_SEARCH, &CPictureDlg::OnSearch)
    ON_CBN_DROPDOWN(IDC_MAP_SEARCH_COMBO, &CPictureDlg::OnSearchDropDown)
    ON_COMMAND(ID_MAP_SEND_TO_PLAYBACK, &CPictureDlg::OnSendToPlayback)
    ON_COMMAND(ID_MAP_PLAY_VIDEO, &CPictureDlg::OnPlayVideo)
    ON_WM_CTLCOLOR()
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEWHEEL()
    ON_MESSAGE(WM_USER + 305, &CPictureDlg::OnRefreshMessage)
    ON_BN_CLICKED(IDC_MAP_SEND, &CPictureDlg::OnSendButton)
    ON_BN_CLICKED(IDC_MAP_PTZ, &CPictureDlg::OnPtzButton)
    ON_COMMAND(ID_MAP_SEND_TO_REMOTE, &CPictureDlg::OnSendToRemote)
    ON_COMMAND(ID_MAP_PTZ, &CPictureDlg::OnPtzButton)
    ON_BN_CLICKED(IDC_MAP_TALK, &CPictureDlg::OnTalk)
    ON_COMMAND(ID_MAP_TALK, &CPictureDlg::OnTalk)
    ON_COMMAND(ID_MAP_FULLSCREEN, &CPictureDlg::OnPaneFullCommand)
    ON_COMMAND(ID_MAP_RESTORESCREEN, &CPictureDlg::OnPaneFullCommand)
END_MESSAGE_MAP()

CPictureDlg::CPictureDlg() : CDialog(IDD, nullptr) {}

// The window is destroyed here, while the object is still a CPictureDlg, so that OnDestroy of this
// class runs. The tree, whose items carry XMLImage pointers, thus goes before the maps are
// removed.
CPictureDlg::~CPictureDlg()
{
    DestroyWindow();
    m_Maps.RemoveAll();
    m_ItemKinds.clear();
}

int CPictureDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    CString folder;
    // Without a context the folder stays empty and the skin paths become relative ones.
    if (CCommonData* context = CCommonData::PeekInstance())
        folder = context->m_programFolder;
    m_Skin.Init(this, L"Interface/map_config.ini", folder + L"Interface", folder, 0);
    // The pop-up exists only if there is a context, which is why the other methods test
    // m_PopupVideo or Popup() before using it.
    if (CCommonData* context = CCommonData::PeekInstance())
        m_PopupVideo = context->GetPeerWindows().Create(PEER_VIDEO_POPUP, this);
    return 0;
}

BOOL CPictureDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The three controls are bound first, because the calls below go through these members and
    // need their windows.
    m_MapCtrl.SubclassDlgItem(CMapActiveX::IDC_MAP_CTRL, this);
    m_MapTree.SubclassDlgItem(IDC_MAP_TREE, this);
    m_VideoPane.SubclassDlgItem(IDC_MAP_VIDEO, this);
    CInitLanguage::GetInstance()->TranslateWindow(this);
    CCommonData* context = CCommonData::PeekInstance();
    if (context)
        context->SetWindow(SLOT_PICTURE, this);
    SetWindowText(CInitLanguage::GetInstance()->GetText(L"map"));
    SetSwndProp(m_MapTree.GetSafeHwnd(), 1, 0);
    // The starting point from which OnMove measures how far the window has travelled.
    GetWindowRect(&m_rcWindow);
    EnsurePictureFolder();
    m_MapCtrl.SetPicturePath(PictureFolder());
    m_MapCtrl.SetEventSink([this](int eventId, const CQuindoArgs& args) { OnMapEvent(eventId, args); });
    m_VideoPane.InvokeHelper(kPaneInit, {CMarletArg::Bstr(L"")});
    m_VideoPane.InvokeHelper(kPaneCount, {CMarletArg::I4(1)});
    m_VideoPane.InvokeHelper(kPaneOwner, {CMarletArg::I4(static_cast<int32_t>(m_hWnd.Value()))});
    m_VideoPane.InvokeHelper(kPaneRepaint, {CMarletArg::I4(0)});
    // Set after the four setup calls, so that events raised during them do not reach OnPaneEvent.
    m_VideoPane.SetEventSink([this](int eventId, const CMarletArgs& args) { OnPaneEvent(eventId, args); });
    LoadMenus();
    m_Skin.SaveButtonRects();
    ClosePaneVideo();
    tagSkinColor colour{};
    LoadTreeBkColor(L"map", L"mapTreeBK", colour, &m_MapTree);
    LoadTreeTextColor(L"map", L"mapTreeTextColor", colour, &m_MapTree);
    RefreshTalkButton();
    if (context)
        m_MapTree.SetImageList(&context->m_iconList, TVSIL_NORMAL);
    // The map control stays a child of this window; the full view moves the pop-up instead.
    m_MapCtrl.SetShowDeviceName(SettingValue(&IMapWindowApp::GetShowDevName));
    m_MapCtrl.SetFullShow(SettingValue(&IMapWindowApp::GetMapShowMode));
    // The template's first size came before the controls were bound: the
    // normal layout is laid here, the same one the views return to.
    LayOutNormal();
    // Done after LayOutNormal, so this rectangle is the one that holds: 253 x 194 pixels at (14,
    // 471).
    m_VideoPane.MoveWindow(&kPaneRect);
    m_VideoPane.ShowWindow(SW_SHOW);
    LoadVideoWndColors(L"map", L"mapVideoBackColor", L"mapVideoBorderColor", colour, m_VideoPane.GetSafeHwnd());
    return TRUE;
}

void CPictureDlg::OnDestroy()
{
    // The slot is cleared only while it still names this window; another window registered there
    // since keeps its place.
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_PICTURE) == this)
        context->SetWindow(SLOT_PICTURE, nullptr);
    if (m_MapTree.GetSafeHwnd())
        RemoveSwndProp(m_MapTree.GetSafeHwnd());
    m_PopupVideo.reset();
    m_IconMenu.DestroyMenu();
    m_PaneMenu.DestroyMenu();
    m_PictureMenu.DestroyMenu();
    CDialog::OnDestroy();
}

void CPictureDlg::OnPaint()
{
    CPaintDC dc(this);
    // What lies below the row over the video pane moves with the pane.
    m_Skin.PaintFace(&dc, kPaneRect.top - 1);
}

// The base handler is not called: closing only hides the window through OnQuit, and the object and
// its controls stay usable.
void CPictureDlg::OnClose()
{
    OnQuit();
}

void CPictureDlg::OnQuit()
{
    ClosePaneVideo();
    if (IMapVideoPopupRole* popup = Popup()) {
        popup->CloseVideo();
        m_PopupVideo->ShowWindow(SW_HIDE);
    }
    m_MapCtrl.Refresh(0, 0);
    m_bReloadOnShow = 1;
    // A map the user opens again by hand is no longer the alarm's: "stop all
    // alarms" leaves it alone.
    m_bAlarmShown = 0;
    m_bMapsLoaded = 0;
    ShowWindow(SW_HIDE);
    // The control starts over on the first map, wherever the user had gone.
    ShowFirstMap();
}

// Reads the map from the item data of the tree's root, so the tree must be filled first; an empty
// tree or a null pointer leaves the control as it is. The map's id has to fit in a short.
void CPictureDlg::ShowFirstMap()
{
    if (HTREEITEM first = m_MapTree.GetRootItem())
        if (auto* map = reinterpret_cast<XMLImage*>(m_MapTree.GetItemData(first)))
            m_MapCtrl.ShowMap(static_cast<short>(map->id), 0);
}

// The maps stay loaded for the next showing.
void CPictureDlg::OnHide()
{
    ShowWindow(SW_HIDE);
    m_bReloadOnShow = 0;
}

void CPictureDlg::OnStopVideo()
{
    ClosePaneVideo();
}

void CPictureDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    IMapVideoPopupRole* popup = Popup();
    std::string deviceId;
    int channel = 0;
    int stream = 0;
    CRect now;
    GetWindowRect(&now);
    // The full views move the window over the monitor; the rectangle to
    // return to stays the one taken before.
    if (m_bFullView || m_bPaneFull)
        return;
    // The pop-up follows by the same distance as this window, but only while it has a channel for
    // which a camera is found. If the window's left edge goes from 100 to 130, the pop-up moves 30
    // pixels to the right.
    if (popup && popup->GetChannel(&deviceId, &channel, &stream) && FindCameraOfChannel(deviceId.c_str(), 0)) {
        CRect rect;
        m_PopupVideo->GetWindowRect(&rect);
        rect.OffsetRect(now.left - m_rcWindow.left, now.top - m_rcWindow.top);
        m_PopupVideo->MoveWindow(&rect);
        popup->SaveWindowRect();
    }
    // Updated last, because the shift above needs the previous position.
    m_rcWindow = now;
}

// Returning TRUE swallows the key. Enter and Esc therefore never get to the dialog's default
// handling, which would treat them as OK and Cancel.
BOOL CPictureDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(pMsg);
    if (pMsg->wParam == VK_RETURN) {
        CWnd* focus = GetFocus();
        // Enter starts a search from any focused window except the tree; in the tree, or with no
        // focus, it does nothing.
        if (focus && focus != &m_MapTree)
            OnSearch();
        return TRUE;
    }
    if (pMsg->wParam == VK_ESCAPE) {
        // The key reaches the pane's own window, inside the video control.
        const HWND pane = m_VideoPane.GetSafeHwnd();
        // The pop-up video shown over the full view hands its Esc on here.
        const HWND popup = m_PopupVideo ? m_PopupVideo->GetSafeHwnd() : HWND();
        // True for the window itself and for its descendants at any depth; a null handle gives
        // false, so a pop-up that does not exist needs no test of its own. One press leaves at
        // most one view, the pane's before the map's.
        const auto within = [pMsg](HWND window) {
            return window && (pMsg->hwnd == window || ::IsChild(window, pMsg->hwnd));
        };
        // The full view is left wherever the keyboard is in the window: at
        // login it may lie on the window itself or on a control the view hides.
        if (m_bPaneFull && within(pane))
            OnDblClickVideo();
        else if (m_bFullView && (within(GetSafeHwnd()) || within(popup)))
            OnMapFull();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CPictureDlg::ShowMap()
{
    if (!UserMayOpen(GUARDED_MAP))
        return;
    // After OnHide the flag is 0 and the window comes back as it was. Otherwise the folder and the
    // picture path are set before the maps are loaded, and ShowFirstMap comes last as it reads the
    // tree.
    if (m_bReloadOnShow) {
        m_bReloadOnShow = 0;
        EnsurePictureFolder();
        m_MapCtrl.SetPicturePath(PictureFolder());
        ClosePaneVideo();
        LoadMaps();
        ShowFirstMap();
    }
    ShowWindow(SW_SHOW);
}

// Hides the window only if an alarm brought it up, but clears both flags in either case. The
// pane's video is not closed here; ShowMap does that at the next reload.
void CPictureDlg::HideMap()
{
    if (m_bAlarmShown) {
        m_MapCtrl.Refresh(0, 0);
        m_bReloadOnShow = 1;
        ShowWindow(SW_HIDE);
        if (m_PopupVideo)
            m_PopupVideo->ShowWindow(SW_HIDE);
    }
    m_bAlarmShown = 0;
    m_bMapsLoaded = 0;
}

CString CPictureDlg::PictureFolder() const
{
    CCommonData* context = CCommonData::PeekInstance();
    return (context ? context->m_programFolder : CString()) + L"picture";
}

void CPictureDlg::EnsurePictureFolder()
{
    const std::string folder = kavo::ToNarrow(PictureFolder().GetString());
    // The length is measured in narrow bytes, not wide characters. Above 255 no folder is created,
    // yet the path of map.xml is still written, cut by snprintf to the size of its array.
    if (folder.size() <= 255)
        SHCreateDirectoryExW(HWND(), PictureFolder(), nullptr);
    std::snprintf(m_szMapXmlPath, sizeof(m_szMapXmlPath), "%s/map.xml", folder.c_str());
}

// Null when there is no pop-up and also when the window does not implement the role, so callers
// test the result.
IMapVideoPopupRole* CPictureDlg::Popup() const
{
    return dynamic_cast<IMapVideoPopupRole*>(m_PopupVideo.get());
}

// The handle is carried as 32 bits, the width of the window field in the request builders.
uint32_t CPictureDlg::PaneHandle()
{
    return static_cast<uint32_t>(m_VideoPane.InvokeHelper(21, {CMarletArg::I4(0)}).Int());
}

// The request is dropped without notice when there is no context or no service object.
void CPictureDlg::PostRequest(const tagLogicMsg& request)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (context && context->m_dorvan)
        context->m_dorvan->PostRequest(&request);
}

void CPictureDlg::OnMapEvent(int eventId, const CQuindoArgs& args)
{
    // A missing argument reads as an empty text, or as 0 in the helper below, so a short argument
    // list is never read past its end.
    auto text = [&args](size_t i) { return i < args.size() ? CString(args[i].Text().c_str()) : CString(); };
    auto number = [&args](size_t i) { return i < args.size() ? args[i].Int() : 0; };
    switch (eventId) {
    case kQuindoEventIconSelected:
        OnMapIconSelected(number(0), text(1));
        break;
    case kQuindoEventSubMapChanged:
        OnMapSubMapChanged(number(0), number(1));
        break;
    case kQuindoEventOpenVideo:
        OpenCameraVideo(number(0), text(1));
        break;
    case kQuindoEventPictureNeeded:
        OnMapPictureNeeded(number(0), text(1), text(2));
        break;
    case kQuindoEventMapShown:
        OnMapSwitched(number(0));
        break;
    case kQuindoEventAlarmDevSelected:
        // The handler should treat this pointer as valid for the length of the call only.
        OnMapAlarmDevSelected(args.empty() ? "" : args[0].Narrow().c_str());
        break;
    case kQuindoEventCameraMenu:
        OnMapIconRightClick(args.empty() ? "" : args[0].Narrow().c_str(), number(2));
        break;
    case kQuindoEventTipQuery:
        // The fourth argument is the control's own buffer and is filled in place during the event,
        // so a query with any other number of arguments is ignored.
        if (args.size() == 4)
            OnMapIconText(args[0].Narrow().c_str(), number(1), number(2), args[3].BufferData(), args[3].BufferSize());
        break;
    case kQuindoEventFlashEnded:
        OnIconAlarmEnded(number(0), number(1));
        break;
    case kQuindoEventFullView:
        OnMapFull();
        break;
    case kQuindoEventMapSwitch:
        OnMapPictureCheck(number(0), number(1), args.size() > 3 ? args[3].Narrow() : std::string());
        break;
    case kQuindoEventDeviceClass:
        // The answer goes back through the second argument: 2 for an "IPC" device, 1 for any
        // other. For an unknown device the control's value is left as it was.
        if (args.size() == 2 && args[1].OutInt()) {
            COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
            if (CFLDevice* device = directory ? directory->FindDevice(args[0].Narrow().c_str()) : nullptr)
                *args[1].OutInt() = std::strcmp(device->deviceType, "IPC") == 0 ? 2 : 1;
        }
        break;
    default:
        break;
    }
}

void CPictureDlg::OnPaneEvent(int eventId, const CMarletArgs& args)
{
    auto number = [&args](size_t i) { return i < args.size() ? args[i].Int() : 0; };
    // -600 and -601 are the standard dispatch ids for click and double-click; 1 and 9 are the
    // control's own.
    if (eventId == -600)
        OnPaneClick();
    else if (eventId == -601)
        OnDblClickVideo();
    else if (eventId == 1)
        OnPaneRightClick();
    else if (eventId == 9)
        OnPanePtz(number(0), number(1), number(2));
}

void CPictureDlg::ApplyMapSettings(int showDevName, int mapShowMode)
{
    // Before the window exists nothing needs applying, as OnInitDialog reads both settings itself.
    if (!GetSafeHwnd())
        return;
    m_MapCtrl.SetShowDeviceName(showDevName);
    m_MapCtrl.SetFullShow(mapShowMode);
}
