#include "shell/tests/TextFit.h"

#include "alarm/engine/AlarmVideoWndDlg.h"
#include "alarm/engine/SearchAlarmBmp.h"
#include "emap/MapBmp.h"
#include "liveview/PTZControlBackBmp.h"
#include "liveview/RemoteDlg.h"
#include "liveview/RightToolDlg.h"
#include "liveview/ScreenDlg.h"
#include "liveview/VideoDlg.h"
#include "liveview/WindowToolBarDlg.h"
#include "platform/win/CodePage.h"
#include "platform/win/ComboBox.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Wnd.h"
#include "playback/LocalFSearchBmp.h"
#include "playback/SliceAnalyseBmp.h"
#include "shell/LoginInterface.h"
#include "shell/QuitDlgBMP.h"
#include "toolkit/StaticEx.h"
#include "toolkit/xSkinButton.h"

#include <cwctype>

namespace {

// Room the platform's controls leave beside their text: a push button's
// edges, the mark of a check box or radio button (13 pixels and a gap of 4),
// the group box's caption inset (8 on the left).
constexpr int kPushEdges = 4;
constexpr int kMarkRoom = 17;
constexpr int kGroupRoom = 10;
// A drop-down list's frame and text inset beside its arrow.
constexpr int kComboEdges = 6;
// A skinned button's caption keeps clear of the button's edges by this much
// on each side: one drawn from edge to edge reads as cut.
constexpr int kSkinCaptionClear = 3;

std::string Utf8(const CString& text)
{
    return kavo::ToNarrow(std::wstring_view(text.GetString(), static_cast<std::size_t>(text.GetLength())), CP_UTF8);
}

// The text as drawn: "&&" is one "&", a single "&" marks the next letter.
CString Drawn(const CString& text)
{
    CString drawn;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == L'&' && i + 1 < text.GetLength())
            ++i;
        drawn += text[i];
    }
    return drawn;
}

std::wstring ClassOf(HWND hWnd)
{
    wchar_t name[64] = {};
    ::GetClassNameW(hWnd, name, 63);
    std::wstring lower(name);
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(std::towlower(c));
    return lower;
}

// The room a control gives its text (width, and whether it wraps), or a
// negative width for a control whose text is not checked.
struct tagRoom
{
    int width = -1;
    bool wraps = false;
    HGDIOBJ font{};
};

// A skinned label draws with its parent's font (or the stock one) at a
// height of its own: 15 pixels as a box, else its client height.
void StaticExFont(CStaticEx* label, const CRect& rect, CFont& font)
{
    LOGFONTW logFont{};
    CWnd* parent = label->GetParent();
    if (parent && parent->GetFont())
        parent->GetFont()->GetLogFont(&logFont);
    else
        ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont);
    logFont.lfHeight = label->m_bBoxMode ? 15 : rect.Height();
    font.CreateFontIndirect(&logFont);
}

// Room a line of text keeps from its window's edges.
constexpr int kEdgeMargin = 2;

bool IsLabel(CWnd* control)
{
    if (auto* label = dynamic_cast<CStaticEx*>(CWnd::FromHandlePermanent(control->GetSafeHwnd())))
        return !label->m_bHasPicture;
    const DWORD type = control->GetStyle() & 0x1F;
    return ClassOf(control->GetSafeHwnd()) == L"static" && (type <= 2 || type == 0xB || type == 0xC);
}

tagRoom RoomOf(CWnd* control, CFont& ownFont)
{
    const CRect rect = [control] {
        CRect r;
        control->GetClientRect(&r);
        return r;
    }();
    const DWORD style = control->GetStyle();
    const std::wstring kind = ClassOf(control->GetSafeHwnd());
    tagRoom room;
    room.font = control->GetFont() ? control->GetFont()->GetSafeHandle() : HGDIOBJ();
    if (auto* label = dynamic_cast<CStaticEx*>(CWnd::FromHandlePermanent(control->GetSafeHwnd()))) {
        if (!label->m_bHasPicture) {
            StaticExFont(label, rect, ownFont);
            room.width = rect.Width();
            room.font = ownFont.GetSafeHandle();
        }
    } else if (kind == L"static") {
        const DWORD type = style & 0x1F;
        if (type <= 2 || type == 0xB || type == 0xC) {
            room.width = rect.Width();
            room.wraps = type <= 2;
        }
    } else if (kind == L"button") {
        const DWORD type = style & 0xF;
        if (type == 0 || type == 1)
            room.width = rect.Width() - kPushEdges;
        else if (type == 7)
            room.width = rect.Width() - kGroupRoom;
        else if (type != BS_OWNERDRAW)
            room.width = rect.Width() - kMarkRoom;
        room.wraps = (style & BS_MULTILINE) != 0 && type != 7;
        if (type == BS_OWNERDRAW) {
            if (dynamic_cast<CxSkinButton*>(CWnd::FromHandlePermanent(control->GetSafeHwnd()))) {
                room.width = rect.Width() - 2 * kSkinCaptionClear;
                room.font = ::GetStockObject(DEFAULT_GUI_FONT);
            }
        }
    }
    return room;
}

CString TextOf(CWnd* control)
{
    if (auto* label = dynamic_cast<CStaticEx*>(CWnd::FromHandlePermanent(control->GetSafeHwnd())))
        return label->GetText();
    if (auto* skinned = dynamic_cast<CxSkinButton*>(CWnd::FromHandlePermanent(control->GetSafeHwnd())))
        return skinned->m_strCaption;
    CString text;
    control->GetWindowText(text);
    return Drawn(text);
}

// A drop-down list shows its chosen entry beside its arrow: every entry it
// offers must fit there, or choosing it shows it cut. Asked by message: the
// window's object need not be a CComboBox (a page may keep a plain CWnd).
std::string ComboFault(CWnd* combo)
{
    CRect own;
    combo->GetClientRect(&own);
    const int room = own.Width() - GetSystemMetrics(SM_CXVSCROLL) - kComboEdges;
    CClientDC dc(combo);
    if (combo->GetFont())
        dc.SelectObject(combo->GetFont());
    const int count = static_cast<int>(combo->SendMessage(CB_GETCOUNT));
    for (int i = 0; i < count; ++i) {
        CString entry;
        const int length = static_cast<int>(combo->SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(i)));
        if (length > 0) {
            combo->SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i),
                               reinterpret_cast<LPARAM>(entry.GetBuffer(length + 1)));
            entry.ReleaseBuffer(length);
        }
        const int needed = dc.GetTextExtent(entry).cx;
        if (needed > room)
            return "entry \"" + Utf8(entry) + "\" needs " + std::to_string(needed) + " px, has " +
                   std::to_string(room);
    }
    return {};
}

} // namespace

std::vector<std::string> TextFitFaults(CWnd* window)
{
    std::vector<std::string> faults;
    CRect client;
    window->GetClientRect(&client);
    for (CWnd* child = window->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (!(child->GetStyle() & WS_VISIBLE))
            continue;
        const CString text = TextOf(child);
        const std::string name = "control " + std::to_string(child->GetDlgCtrlID()) + " \"" + Utf8(text) + "\"";
        CRect rect;
        child->GetWindowRect(&rect);
        window->ScreenToClient(&rect);
        if (rect.left < client.left || rect.top < client.top || rect.right > client.right ||
            rect.bottom > client.bottom) {
            faults.push_back(name + " at (" + std::to_string(rect.left) + "," + std::to_string(rect.top) + ")-(" +
                             std::to_string(rect.right) + "," + std::to_string(rect.bottom) + ") lies outside " +
                             std::to_string(client.Width()) + "x" + std::to_string(client.Height()));
        }
        if (ClassOf(child->GetSafeHwnd()) == L"combobox") {
            if (const std::string fault = ComboFault(child); !fault.empty())
                faults.push_back("control " + std::to_string(child->GetDlgCtrlID()) + " " + fault);
            continue;
        }
        CFont ownFont;
        const tagRoom room = RoomOf(child, ownFont);
        if (room.width < 0 || text.IsEmpty())
            continue;
        // A line of text keeps clear of its window's edges: one drawn against
        // the bottom edge (the unlock dialog's hint) reads as cut off.
        if (IsLabel(child) && (rect.left < client.left + kEdgeMargin || rect.top < client.top + kEdgeMargin ||
                               rect.right > client.right - kEdgeMargin || rect.bottom > client.bottom - kEdgeMargin)) {
            faults.push_back(name + " at (" + std::to_string(rect.left) + "," + std::to_string(rect.top) + ")-(" +
                             std::to_string(rect.right) + "," + std::to_string(rect.bottom) + ") touches the edge of " +
                             std::to_string(client.Width()) + "x" + std::to_string(client.Height()));
        }
        CClientDC dc(child);
        if (room.font)
            dc.SelectObject(room.font);
        CRect needed(0, 0, std::max(room.width, 1), 0);
        dc.DrawText(text, &needed, DT_CALCRECT | DT_NOPREFIX | (room.wraps ? DT_WORDBREAK : DT_SINGLELINE));
        CRect own;
        child->GetClientRect(&own);
        if (needed.Width() > room.width) {
            faults.push_back(name + " needs " + std::to_string(needed.Width()) + " px, has " +
                             std::to_string(room.width));
        } else if (room.wraps && needed.Height() > own.Height()) {
            faults.push_back(name + " needs " + std::to_string(needed.Height()) + " px of height, has " +
                             std::to_string(own.Height()));
        }
    }
    return faults;
}

const std::vector<tagSkinnedStrip>& SkinnedStrips()
{
    static const std::vector<tagSkinnedStrip> strips = {
        {L"/Interface/Login_config_E.ini", [] { return std::make_unique<CLoginInterface>(); }},
        {L"/Interface/Login_config_C.ini", [] { return std::make_unique<CLoginInterface>(); }},
        {L"/Interface/map_config.ini", [] { return std::make_unique<CMapBmp>(); }},
        {L"/Interface/SearchAlarm_config.ini", [] { return std::make_unique<CSearchAlarmBmp>(); }},
        {L"/Interface/AlarmVideoWnd_config.ini", [] { return std::make_unique<CAlarmVideo>(); }},
        {L"/Interface/quit_config.ini", [] { return std::make_unique<CQuitDlgBMP>(); }},
        {L"/Interface/unlock_config.ini", [] { return std::make_unique<CUnLockDlgBmp>(); }},
        {L"/Interface/lfSearch_config.ini", [] { return std::make_unique<CLocalFSearchBmp>(); }},
        {L"/Interface/SliceAnalyse.ini", [] { return std::make_unique<CSliceAnalyseBmp>(); }},
        {L"/Interface/Ptz_config.ini", [] { return std::make_unique<CPTZControlBackBmp>(); }},
        {L"/Interface/Manage_Ptz_config.ini", [] { return std::make_unique<CPTZControlBackBmp>(); }},
        {L"/Interface/remote_config.ini", [] { return std::make_unique<CRemoteBmp>(); }},
        {L"/Interface/Screen_config.ini", [] { return std::make_unique<CScreenDlgBmp>(); }},
        {L"/Interface/right_config.ini", [] { return std::make_unique<CRightToolBmp>(); }},
        {L"/Interface/popup_video.ini", [] { return std::make_unique<CVideoBmp>(); }},
        {L"/Interface/ToolBar_config.ini", [] { return std::make_unique<CWindowToolBarBmp>(); }},
    };
    return strips;
}
