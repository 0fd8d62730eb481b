/*
 * Runs a pop-up window whose single video pane shows one channel at a time. SetChannel stores the
 * device id, channel and stream, and the close, PTZ, lens and send requests are built from these
 * members and handed to Post. Events of the pane come in through OnPaneEvent and records through
 * OnMsg. UpdateControls derives the menu and the skin buttons from the stored channel, the
 * full-screen flag and the state of other windows. Those windows are looked up through the shared
 * context when needed and not kept.
 */
#include "liveview/VideoDlg.h"

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "core/language/InitLanguage.h"
#include "core/roles/LiveViewTargets.h"
#include "liveview/ManageDlg.h"
#include "liveview/PopupVideoRules.h"
#include "liveview/TalkRules.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "organisation/state/DeviceState.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/marlet/GridMouse.h"
#include "platform/win/Cursor.h"
#include "platform/win/Dc.h"
#include "platform/win/MessageBox.h"
#include "platform/win/SysMetrics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kPaneInit = 28;
constexpr int kPaneCount = 6;
constexpr int kPaneFull = 17;
constexpr int kPaneHandle = 21;
constexpr int kPaneSetIdle = 23;
constexpr int kPaneRepaint = 32;
constexpr int kPanePtzMode = 33;
constexpr int kPanePtzSpeed = 35;
constexpr int kPaneIsPtz = 36;
constexpr int kPaneText = 38;
constexpr int kPaneOwner = 50;
// The control's key event.
constexpr int kEventKey = 8;
// The PTZ code that switches the pane's PTZ mode.
constexpr int kPtzModeCode = 11;
constexpr int kLensZoom = 1;
constexpr COLORREF kCaptionColour = 0xFFFFFF;
// The video in the normal layout: where it lies after leaving full screen,
// and its size and place when the window is made.
constexpr POINT kRestoredVideo = {8, 15};
constexpr RECT kInitialVideo = {6, 16, 6 + 349, 16 + 287};
// Positions of the menu's items.
enum : UINT
{
    ITEM_FULL = 0,
    ITEM_RESTORE = 1,
    ITEM_CLOSE = 2,
    ITEM_PTZ = 3,
    ITEM_TALK = 4
};
constexpr const wchar_t* kMenuTexts[] = {L"fullscreen", L"restorescreen", L"Close", L"PTZControl", L"StartVoiceTalk"};

// The failure texts of the map's video opening, by index.
constexpr const wchar_t* kOpenErrors[] = {L"Failed to open video!", L"You don't have the right to monitor!",
                                          L"the channel is not existed!", L"the stream stop as we not except"};

// A function-local static is built at the first call, so SetProgramFolder works whatever the order
// of static initialisation.
CString& ProgramFolderOverride()
{
    static CString folder;
    return folder;
}

CString ProgramFolder()
{
    return ProgramFolderOverride().IsEmpty() ? GetModulePathInfo(nullptr).folder : ProgramFolderOverride();
}

// Finds the window in a slot and casts it to the wanted role. The result is null without a context
// or window, while the window has no handle, and when the object does not implement Role, so
// callers must test it.
template <class Role>
Role* Peer(WindowSlot slot)
{
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* window = context ? context->GetWindow(slot) : nullptr;
    return window && window->GetSafeHwnd() ? dynamic_cast<Role*>(window) : nullptr;
}

CManageDlg* Panel()
{
    return Peer<CManageDlg>(SLOT_MANAGE);
}

CString Text(const wchar_t* key)
{
    return CInitLanguage::GetInstance()->GetText(key);
}

} // namespace

// Each id in the table needs an entry in the dialog's message map, or its button does nothing. The
// close button shares its id with the menu item; the PTZ and talk buttons have their own ids,
// mapped to the menu's handlers.
void CVideoBmp::LoadControls()
{
    const CString ini = GetIniPath();
    struct
    {
        const wchar_t* name;
        CxSkinButton* button;
        UINT id;
        const wchar_t* caption;
    } const buttons[] = {{L"send", &m_btnSend, IDC_POPUP_SEND, L"send Main"},
                         {L"ptz", &m_btnPtz, IDC_POPUP_PTZ, L"PTZControl"},
                         {L"talk", &m_btnTalk, IDC_POPUP_TALK, L"Start Talk"},
                         {L"close", &m_btnClose, ID_POPUP_CLOSE, L"stop"}};
    for (const auto& b : buttons) {
        CreateSkinButton(b.name, L"MainButtons", ini, b.button, b.id);
        b.button->SetText(Text(b.caption));
        b.button->m_clrCaption = kCaptionColour;
    }
}

// Releases the PTZ button whichever way the others are switched, so a caller that wants it checked
// must set that afterwards, as UpdateControls does. The handle tests allow a call before the
// buttons exist.
void CVideoBmp::EnableControls(BOOL enable)
{
    m_btnPtz.m_bChecked = FALSE;
    if (m_btnPtz.GetSafeHwnd())
        m_btnPtz.Invalidate(TRUE);
    for (CxSkinButton* button : {&m_btnSend, &m_btnPtz, &m_btnTalk, &m_btnClose})
        if (button->GetSafeHwnd())
            button->EnableWindow(enable);
}

void CVideoBmp::ShowControls(BOOL show)
{
    for (CxSkinButton* button : {&m_btnSend, &m_btnPtz, &m_btnTalk, &m_btnClose})
        if (button->GetSafeHwnd())
            button->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

BEGIN_MESSAGE_MAP(CVideoDlg, CDialog)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_INITMENUPOPUP()
    ON_COMMAND(ID_POPUP_FULLSCREEN, &CVideoDlg::OnFullScreen)
    ON_COMMAND(ID_POPUP_FULL_COMMAND, &CVideoDlg::OnFullScreen)
    ON_COMMAND(ID_POPUP_RESTORESCREEN, &CVideoDlg::OnRestoreScreen)
    ON_COMMAND(ID_POPUP_CLOSE, &CVideoDlg::OnCloseCommand)
    ON_COMMAND(ID_POPUP_CLOSE_COMMAND, &CVideoDlg::OnCloseCommand)
    ON_COMMAND(ID_POPUP_PTZ, &CVideoDlg::OnPtzMode)
    ON_COMMAND(IDC_POPUP_PTZ, &CVideoDlg::OnPtzMode)
    ON_COMMAND(ID_POPUP_TALK, &CVideoDlg::OnVoiceTalk)
    ON_COMMAND(IDC_POPUP_TALK, &CVideoDlg::OnVoiceTalk)
    ON_COMMAND(IDC_POPUP_SEND, &CVideoDlg::OnSendToMain)
END_MESSAGE_MAP()

void CVideoDlg::SetProgramFolder(const CString& folder)
{
    ProgramFolderOverride() = folder;
}

CVideoDlg::CVideoDlg() : CDialog(IDD, nullptr) {}

// The window has to go while the object is still a CVideoDlg: OnDestroy then runs through this
// class's message map with the members alive.
CVideoDlg::~CVideoDlg()
{
    DestroyWindow();
}

int CVideoDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    // WM_CREATE comes before WM_INITDIALOG, so the skin is set up by the time OnInitDialog calls
    // UpdateControls, which works on its buttons.
    m_Skin.Init(this, L"/Interface/popup_video.ini", L"Interface", ProgramFolder(), 0);
    return 0;
}

BOOL CVideoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    m_Video.SubclassDlgItem(IDC_VIDEO_DLG_PANE, this);
    GetWindowRect(&m_rcWindow);
    m_Video.GetClientRect(&m_rcClient);
    m_Video.InvokeHelper(kPaneInit, {CMarletArg::Bstr(L"")});
    m_Video.InvokeHelper(kPaneCount, {CMarletArg::I4(1)});
    m_Video.InvokeHelper(kPaneOwner, {CMarletArg::I4(static_cast<int32_t>(GetSafeHwnd().Value()))});
    m_Video.InvokeHelper(kPaneRepaint, {CMarletArg::I4(0)});
    // The sink captures this, which is why OnDestroy replaces it with an empty one.
    m_Video.SetEventSink([this](int eventId, const CMarletArgs& args) { OnPaneEvent(eventId, args); });
    // ModifyMenu sets the command id together with the text, so each item's present id is read and
    // passed back; otherwise the translated items would lose their commands.
    if (m_Menu.LoadMenu(IDR_VIDEO_POPUP_MENU))
        if (CMenu* items = m_Menu.GetSubMenu(0))
            for (UINT i = 0; i < std::size(kMenuTexts); ++i)
                items->ModifyMenu(i, MF_BYPOSITION | MF_STRING, items->GetMenuItemID(static_cast<int>(i)),
                                  Text(kMenuTexts[i]));
    // SWP_NOMOVE makes the two zeros meaningless: only the size is set, and the window stays
    // hidden.
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    m_Video.SetWindowPos(nullptr, kInitialVideo.left, kInitialVideo.top, kInitialVideo.right - kInitialVideo.left,
                         kInitialVideo.bottom - kInitialVideo.top, SWP_NOZORDER | SWP_NOACTIVATE);
    m_Video.ShowWindow(SW_SHOW);
    // Both rectangles are read again because the sizes have just changed. LeaveFullScreen takes
    // the window's place from m_rcWindow and the pane's size from m_rcClient.
    GetWindowRect(&m_rcWindow);
    m_Video.GetClientRect(&m_rcClient);
    UpdateControls();
    return TRUE;
}

// CloseVideo goes first because its request carries the pane's handle, which needs a live control.
// Emptying the sink then stops the pane from calling into this object.
void CVideoDlg::OnDestroy()
{
    CloseVideo();
    if (m_Video.GetSafeHwnd())
        m_Video.SetEventSink({});
    CDialog::OnDestroy();
}

void CVideoDlg::OnPaint()
{
    CPaintDC dc(this);
    m_Skin.PaintBackground(&dc);
}

// Enter and Esc end here, so the dialog's default handling of them does not run. Esc first leaves
// full screen; only in the normal layout does it reach the owner, whose answer is not used.
BOOL CVideoDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        if (pMsg->wParam == VK_ESCAPE && m_bFullScreen)
            DblClickVideowindowctrl2();
        else if (pMsg->wParam == VK_ESCAPE && GetOwner())
            // Shown over the map's full view: its Esc is the map's, whichever
            // of the two has the keyboard.
            GetOwner()->PreTranslateMessage(pMsg);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

uint32_t CVideoDlg::GetVideoWndHandle()
{
    if (!m_Video.GetSafeHwnd())
        return 0;
    return static_cast<uint32_t>(m_Video.InvokeHelper(kPaneHandle, {CMarletArg::I4(0)}).Int());
}

// Stores the channel before it tests for a window, so it may be called ahead of creation. It posts
// no request: it idles the pane and refreshes the controls.
void CVideoDlg::SetChannel(int channel, int stream, const char* deviceId)
{
    // A null id becomes an empty text, and a long one is cut to 127 characters plus the closing
    // zero.
    std::snprintf(m_szDeviceId, sizeof m_szDeviceId, "%s", deviceId ? deviceId : "");
    m_nChannel = channel;
    m_nStream = stream;
    m_bHasChannel = 1;
    if (!GetSafeHwnd())
        return;
    GetWindowRect(&m_rcWindow);
    m_Video.GetClientRect(&m_rcClient);
    m_Video.InvokeHelper(kPaneSetIdle, {CMarletArg::I4(0), CMarletArg::Bool(true)});
    m_Video.InvokeHelper(kPaneRepaint, {CMarletArg::I4(0)});
    UpdateControls();
}

// Without a channel the three outputs are left untouched.
bool CVideoDlg::GetChannel(std::string* deviceId, int* channel, int* stream) const
{
    if (!m_bHasChannel)
        return false;
    *deviceId = m_szDeviceId;
    *channel = m_nChannel;
    *stream = m_nStream;
    return true;
}

// Channels count from 0 inside and from 1 in the title: device "A" with channel 0 gives "A01".
bool CVideoDlg::GetTitleText(char* buffer, size_t size) const
{
    std::snprintf(buffer, size, "%s%02d", m_szDeviceId, m_nChannel + 1);
    return true;
}

// PtzCommand and LensZoom ask this for each command they send; the answer is not cached here.
// Without a directory it is false.
bool CVideoDlg::MayControlCamera() const
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    return directory && CSourceAccess::ChannelById(*directory, m_szDeviceId, m_nChannel, SourceUse::Control);
}

// Without a context or its m_dorvan the request is dropped silently, and the caller is not told.
void CVideoDlg::Post(tagLogicMsg& request)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (context && context->m_dorvan)
        context->m_dorvan->PostRequest(&request);
}

// Leaves full screen, asks for the stream to be closed, resets the pane and forgets the channel. A
// second call posts nothing, since m_bHasChannel is 0 by then.
void CVideoDlg::CloseVideo()
{
    if (m_bFullScreen)
        LeaveFullScreen();
    if (m_bHasChannel) {
        // The request has to be filled before the members below are cleared, as they are its only
        // source for device, channel and stream.
        tagLogicMsg request = MakeLogicMsg(DORVAN_CLOSE_VIDEO);
        request.SetInt(4, kRequester);
        request.SetInt(12, m_nChannel);
        request.SetInt64(32, m_nStream);
        request.SetText(48, sizeof m_szDeviceId, m_szDeviceId);
        if (GetSafeHwnd())
            request.SetInt(8, static_cast<int32_t>(GetVideoWndHandle()));
        Post(request);
    }
    if (GetSafeHwnd()) {
        // Cleared ahead of UpdateControls so that it takes its branch for no channel and greys the
        // items.
        m_bHasChannel = 0;
        if (m_Menu.GetSafeHmenu())
            UpdateControls();
        m_Video.InvokeHelper(kPaneSetIdle, {CMarletArg::I4(0), CMarletArg::Bool(true)});
        m_Video.InvokeHelper(kPaneRepaint, {CMarletArg::I4(0)});
        // The pane keeps a PTZ mode of its own beside this flag. Both are reset, or the next
        // channel would start with the mode still on.
        m_bPtzMode = 0;
        if (m_Video.InvokeHelper(kPaneIsPtz, {CMarletArg::I4(0)}).Int() != 0)
            m_Video.InvokeHelper(kPanePtzMode, {CMarletArg::I4(0), CMarletArg::I2(0)});
    }
    m_szDeviceId[0] = 0;
    m_nChannel = 0;
    m_nStream = 0;
    m_bHasChannel = 0;
}

// SM_CXSCREEN and SM_CYSCREEN measure the primary monitor, so the corner is worked out against
// that one. The window itself is not moved here.
void CVideoDlg::PlaceWindow(int* x, int* y)
{
    CRect rect;
    GetWindowRect(&rect);
    PlacePopupCorner(x, y, rect.Width(), rect.Height(), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

void CVideoDlg::SaveWindowRect()
{
    GetWindowRect(&m_rcWindow);
}

// A stream state counts only if both channel and device id match the stored ones, so a late record
// of an earlier channel cannot close the present one. Open and close records are not compared with
// the channel.
void CVideoDlg::OnMsg(const tagLogicMsg& record)
{
    if (record.code == DORVAN_OPEN_VIDEO && record.GetInt(8) != 0) {
        // The map asks the window to show its failed opening.
        ShowOpenError(0);
    } else if (record.code == DORVAN_CLOSE_VIDEO) {
        // Only the picture is reset; the stored channel stays.
        m_Video.InvokeHelper(kPaneSetIdle, {CMarletArg::I4(0), CMarletArg::Bool(true)});
        m_Video.InvokeHelper(kPaneRepaint, {CMarletArg::I4(0)});
    } else if (record.code == DORVAN_STREAM_STATE && m_bHasChannel && record.GetInt(12) == m_nChannel &&
               record.GetDeviceId() == std::string(m_szDeviceId, strnlen(m_szDeviceId, 32))) {
        // State 1 shows the stream text but keeps the channel, so a later CloseVideo still posts
        // its request. State 3 closes and forgets the channel; other states change nothing.
        if (record.GetInt(8) == 1) {
            m_Video.InvokeHelper(kPaneSetIdle, {CMarletArg::I4(0), CMarletArg::Bool(true)});
            m_Video.InvokeHelper(kPaneRepaint, {CMarletArg::I4(0)});
            ShowOpenError(3);
        } else if (record.GetInt(8) == 3) {
            CloseVideo();
        }
    }
}

// Indexes 1 to 3 pick their own text, and others, such as 0, 7 or -1, get the first. The upper
// bound must follow the length of kOpenErrors.
void CVideoDlg::ShowOpenError(int index)
{
    const wchar_t* key = index >= 1 && index <= 3 ? kOpenErrors[index] : kOpenErrors[0];
    m_Video.InvokeHelper(kPaneText, {CMarletArg::I4(0), CMarletArg::Bstr(Text(key).GetString())});
}

// A toggle shared by the double click, both screen commands and Esc. It does nothing without a
// channel. The area covered is the parent's rectangle, or the primary screen when there is no
// parent.
void CVideoDlg::DblClickVideowindowctrl2()
{
    if (!m_bHasChannel)
        return;
    if (m_bFullScreen) {
        LeaveFullScreen();
        return;
    }
    CWnd* parent = GetParent();
    CRect cover;
    if (parent)
        parent->GetWindowRect(&cover);
    else
        cover = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // Saved before the window grows, since LeaveFullScreen moves back to it. Once m_bFullScreen is
    // set, the mouse handlers no longer overwrite it with the enlarged rectangle.
    GetWindowRect(&m_rcWindow);
    m_bFullScreen = 1;
    m_Video.InvokeHelper(kPaneFull, {CMarletArg::Bool(true)});
    SetWindowPos(nullptr, cover.left, cover.top, cover.Width(), cover.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
    m_Video.SetWindowPos(nullptr, 0, 0, cover.Width(), cover.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
    m_Skin.ShowControls(FALSE);
}

// Gives the pane its old size at a fixed place and moves the window back to the saved rectangle.
// Both m_rcClient and m_rcWindow must therefore come from the normal layout.
void CVideoDlg::LeaveFullScreen()
{
    m_bFullScreen = 0;
    m_Video.SetWindowPos(nullptr, kRestoredVideo.x, kRestoredVideo.y, m_rcClient.Width(), m_rcClient.Height(),
                         SWP_NOZORDER);
    m_Video.InvokeHelper(kPaneFull, {CMarletArg::Bool(false)});
    MoveWindow(&m_rcWindow);
    m_Skin.ShowControls(TRUE);
}

// Hides the window instead of destroying it, so the same window and pane can take the next
// SetChannel.
void CVideoDlg::OnClose()
{
    CloseVideo();
    m_Video.InvokeHelper(kPaneRepaint, {CMarletArg::I4(0)});
    ShowWindow(SW_HIDE);
}

void CVideoDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    CPoint screen = point;
    ClientToScreen(&screen);
    // Reporting a hit on the caption starts the system's own move loop, which lets the user drag
    // the window by its body. The message wants screen coordinates, and it returns after the drag,
    // so the rectangle read next is the final one.
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    if (!m_bFullScreen)
        GetWindowRect(&m_rcWindow);
}

void CVideoDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonUp(nFlags, point);
    if (!m_bFullScreen)
        GetWindowRect(&m_rcWindow);
}

void CVideoDlg::OnPaneEvent(int eventId, const CMarletArgs& args)
{
    // A missing argument reads as 0 instead of indexing past the end.
    auto arg = [&args](std::size_t i) { return i < args.size() ? args[i].Int() : 0; };
    switch (eventId) {
    case kEventDblClick:
        DblClickVideowindowctrl2();
        break;
    case kEventClick:
        SelectDevice();
        break;
    // The controls are refreshed before the menu opens. TrackPopupMenu wants screen coordinates,
    // so the cursor position is used and not the event's arguments.
    case kEventRightClick: {
        SelectDevice();
        UpdateControls();
        CPoint cursor;
        GetCursorPos(&cursor);
        if (CMenu* items = m_Menu.GetSubMenu(0))
            items->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
        break;
    }
    // Only in full screen are the pane's keys passed on, with the first argument as the virtual
    // key code.
    case kEventKey:
        if (m_bFullScreen)
            if (CWnd* parent = GetParent())
                parent->SendMessage(WM_KEYDOWN, static_cast<WPARAM>(arg(0)), 0);
        break;
    // A first argument of -1 brings up the prompt to select a window. Otherwise the next two go on
    // as PTZ code and value, provided the pane is playing.
    case kEventPtz:
        if (arg(0) == -1) {
            MessageBox(Text(L"please select a monitor wnd first !"), Text(L"System Prompt"), MB_OK | MB_ICONWARNING);
        } else if (IsPanePlaying()) {
            PtzCommand(arg(1), arg(2));
        }
        break;
    default:
        break;
    }
}

// Asks the directory what plays in the pane, by its handle, and does not rely on m_szDeviceId. The
// first entry in state 1 is selected in the list; without one the selection stays as it is.
void CVideoDlg::SelectDevice()
{
    CCommonData* context = CCommonData::PeekInstance();
    COrganizationDirectory* directory = GetOrgDirectory(context);
    auto* list = context ? dynamic_cast<CDeviceState*>(context->GetWindow(SLOT_DEVICE_STATE)) : nullptr;
    if (!directory || !list || !list->GetSafeHwnd())
        return;
    std::vector<tagPlayInfo> entries;
    directory->GetWndPlayInfo(static_cast<int>(GetVideoWndHandle()), entries);
    for (const tagPlayInfo& entry : entries)
        if (entry.state == 1) {
            // strnlen bounds the read, so an id that fills its array without a closing zero is
            // still copied correctly.
            list->SelectDevice(std::string(entry.deviceId, strnlen(entry.deviceId, sizeof entry.deviceId)).c_str());
            return;
        }
}

// The PTZ control window knows what plays. Without that window the answer is false, and neither
// the wheel nor mouse PTZ has an effect.
bool CVideoDlg::IsPanePlaying()
{
    const uint32_t pane = GetVideoWndHandle();
    auto* ptz = Peer<IPTZControlWheelTarget>(SLOT_PTZ_CONTROL);
    return pane && ptz && ptz->IsWndPlaying(pane);
}

// The mode switch acts on the pane alone, so it needs no control right and posts nothing.
// Switching on also copies the speed from the PTZ control window. Camera commands need the right
// and are dropped without it.
void CVideoDlg::PtzCommand(int code, int value)
{
    if (code == kPtzModeCode) {
        m_Video.InvokeHelper(kPanePtzMode, {CMarletArg::I4(0), CMarletArg::I2(static_cast<int16_t>(value))});
        if (value == 1)
            if (auto* ptz = Peer<IPTZControlMapTarget>(SLOT_PTZ_CONTROL))
                m_Video.InvokeHelper(kPanePtzSpeed, {CMarletArg::I2(static_cast<int16_t>(ptz->GetPtzSpeed()))});
        m_Video.SetFocus();
        return;
    }
    if (!MayControlCamera())
        return;
    // The numbers are fixed places in the message: 8 the code, 12 the channel counted from 0, 32
    // the value, 48 the device id.
    tagLogicMsg request = MakeLogicMsg(DORVAN_PTZ_MOVE);
    request.SetInt(8, code);
    request.SetInt(12, m_nChannel);
    request.SetInt64(32, value);
    request.SetText(48, 32, m_szDeviceId);
    Post(request);
}

// Differs from PtzCommand's request in its fields: 8 holds the direction, 32 the lens function and
// 40 the number of steps.
void CVideoDlg::LensZoom(int direction, int steps)
{
    if (!MayControlCamera())
        return;
    tagLogicMsg request = MakeLogicMsg(DORVAN_PTZ_LENS);
    request.SetInt(8, direction);
    request.SetInt(12, m_nChannel);
    request.SetInt64(32, kLensZoom);
    request.SetInt64(40, steps);
    request.SetText(48, 32, m_szDeviceId);
    Post(request);
}

BOOL CVideoDlg::OnMouseWheel(UINT, short zDelta, CPoint)
{
    WheelZoom(zDelta);
    return TRUE;
}

void CVideoDlg::WheelZoom(int delta)
{
    const int direction = delta > 0 ? 1 : 2;
    // One wheel notch is 120, so a delta of -240 gives direction 2 with 2 steps.
    const int steps = std::abs(delta) / 120;
    // Zooming needs a playing pane that itself reports PTZ mode; m_bPtzMode is not consulted.
    if (IsPanePlaying() && m_Video.InvokeHelper(kPaneIsPtz, {CMarletArg::I4(0)}).Int() != 0)
        LensZoom(direction, steps);
}

// The flag flips first and goes to the pane as 0 or 1. UpdateControls comes last because it reads
// the mode back from the pane for the check marks.
void CVideoDlg::OnPtzMode()
{
    m_bPtzMode = m_bPtzMode ? 0 : 1;
    PtzCommand(kPtzModeCode, m_bPtzMode);
    UpdateControls();
}

// The live-view panel runs the talk and only gets the pane's handle from here. UpdateControls must
// follow the toggle, since it reads the panel's m_talk.
void CVideoDlg::OnVoiceTalk()
{
    if (CManageDlg* panel = Panel())
        panel->ToggleVoiceTalkOfWnd(static_cast<int>(GetVideoWndHandle()));
    if (auto* alarm = Peer<IAlarmDlgLiveTarget>(SLOT_ALARM))
        alarm->ShowVideoWndMenu();
    UpdateControls();
}

// Requests the shown channel for a free live-view window, while this pop-up keeps its own. A
// missing panel or a window number of 0 or below ends it without a request.
void CVideoDlg::OnSendToMain()
{
    CManageDlg* panel = Panel();
    const int window = panel ? panel->FindFreeWnd() : -1;
    if (window <= 0)
        return;
    tagLogicMsg request = MakeLogicMsg(DORVAN_OPEN_VIDEO);
    request.SetInt(4, kRequester);
    request.SetInt(8, window);
    request.SetInt(12, m_nChannel);
    request.SetInt64(32, m_nStream);
    request.SetText(48, 32, m_szDeviceId);
    Post(request);
}

// The full-screen toggle does not refresh the items itself, so their state is settled when the
// menu opens.
void CVideoDlg::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    CDialog::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    UpdateControls();
}

void CVideoDlg::UpdateControls()
{
    CMenu* items = m_Menu.GetSubMenu(0);
    auto item = [items](UINT position, bool enabled) {
        if (items)
            items->EnableMenuItem(position, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
    };
    // ModifyMenu with these flags leaves the item enabled, so the talk text must be set before the
    // item is greyed; both uses below keep this order. The id is passed again because ModifyMenu
    // replaces it too.
    auto talkText = [&](const wchar_t* key) {
        const CString text = Text(key);
        if (items)
            items->ModifyMenu(ITEM_TALK, MF_BYPOSITION | MF_STRING, ID_POPUP_TALK, text);
        if (m_Skin.m_btnTalk.GetSafeHwnd()) {
            m_Skin.m_btnTalk.SetText(text);
            m_Skin.m_btnTalk.Invalidate(TRUE);
        }
    };
    if (!m_bHasChannel) {
        talkText(L"Start Talk");
        for (UINT position : {ITEM_FULL, ITEM_RESTORE, ITEM_PTZ, ITEM_TALK})
            item(position, false);
        m_Skin.EnableControls(FALSE);
        return;
    }
    // Enables all four buttons and releases the PTZ one; the steps below then narrow this for PTZ
    // and talk.
    m_Skin.EnableControls(TRUE);
    item(ITEM_FULL, !m_bFullScreen);
    item(ITEM_RESTORE, m_bFullScreen != 0);
    item(ITEM_CLOSE, true);
    const uint32_t pane = GetVideoWndHandle();
    auto* ptz = Peer<IPTZControlWheelTarget>(SLOT_PTZ_CONTROL);
    if (pane && ptz) {
        const bool playing = ptz->IsWndPlaying(pane);
        // The pane is asked for its mode only while it plays, so a stopped stream also loses the
        // check mark.
        const bool ptzMode = playing && m_Video.InvokeHelper(kPaneIsPtz, {CMarletArg::I4(0)}).Int() != 0;
        item(ITEM_PTZ, playing);
        if (items)
            items->CheckMenuItem(ITEM_PTZ, MF_BYPOSITION | (ptzMode ? MF_CHECKED : MF_UNCHECKED));
        if (m_Skin.m_btnPtz.GetSafeHwnd()) {
            m_Skin.m_btnPtz.m_bChecked = ptzMode ? TRUE : FALSE;
            m_Skin.m_btnPtz.EnableWindow(playing ? TRUE : FALSE);
            m_Skin.m_btnPtz.Invalidate(TRUE);
        }
    }
    CManageDlg* panel = Panel();
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    const bool hasDevice = directory && directory->FindDevice(m_szDeviceId);
    // Stands in for the panel's talk state when there is no panel; CanTalkWith then counts as
    // false as well.
    const tagTalkBlock none{};
    const tagPopupTalk talk = PopupTalkItem(hasDevice, panel && panel->CanTalkWith(m_szDeviceId),
                                            panel ? panel->m_talk : none, m_szDeviceId);
    talkText(talk.text);
    item(ITEM_TALK, talk.enabled);
    if (m_Skin.m_btnTalk.GetSafeHwnd())
        m_Skin.m_btnTalk.EnableWindow(talk.enabled ? TRUE : FALSE);
}
