/*
 * Turns a window class's handler list into a static table. Each entry pairs a match key (message,
 * code, id range, address of a registered-message variable) with a captureless lambda that unpacks
 * WPARAM and LPARAM and calls the handler. The lambda's BOOL says whether the message was taken;
 * the value for the sender goes through *pResult. Every entry is made by KAVO_MSG_ENTRY, directly
 * or through KAVO_WM. Entry macros compile only between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP,
 * because their lambdas name the ThisClass alias declared there. Each table links to its base
 * class's table.
 */
#pragma once

// Message-map macros: BEGIN_MESSAGE_MAP(theClass, baseClass) ... END_MESSAGE_MAP()
// in a window's .cpp file builds the class's static table. Each entry calls its
// handler through a small function made by the macro, so handlers keep their
// framework signatures and the table needs no casts. Member handlers are named
// as &CClass::OnSomething.

#include "platform/win/CmdTarget.h"

class CDC;
class CWnd;
class CMenu;
class CScrollBar;

// Convert message parameters into the objects handlers take.
CDC* AfxMsgDc(WPARAM wParam);
// Takes a signed LONG_PTR because window handles arrive in either parameter: an LPARAM passes as
// it is, a WPARAM is cast by the caller.
CWnd* AfxMsgWnd(LONG_PTR value);
CMenu* AfxMsgMenu(WPARAM wParam);
// The coordinates are signed: lParam 0x0014FFF6 gives (-10, 20), where LOWORD would make x 65526.
// Negative values are normal on a monitor left of or above the primary one, and during mouse
// capture.
inline CPoint AfxMsgPoint(LPARAM lParam)
{
    return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}
// Scroll messages carry the scroll bar control, which is always a CWnd subclass
// with CWnd as its only base, so the pointer converts as it stands.
inline CScrollBar* AfxMsgScrollBar(LPARAM lParam)
{
    // CScrollBar is only declared here, so a static_cast down from CWnd would not compile.
    // reinterpret_cast adjusts nothing, so giving CScrollBar another base ahead of CWnd would
    // break this without a compile error.
    return reinterpret_cast<CScrollBar*>(AfxMsgWnd(lParam));
}

// Leaves both the function body and the array initializer open, so only entry macros may follow
// until END_MESSAGE_MAP closes them. Because the entries' lambdas sit inside a member function,
// they may call the class's protected and private handlers. ThisClass may go unused when a map has
// no entries; TheBaseClass is used by END_MESSAGE_MAP.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }                                  \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                                    \
    {                                                                                                                  \
        using ThisClass [[maybe_unused]] = theClass;                                                                                    \
        using TheBaseClass = baseClass;                                                                                \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The all-zero entry marks the end of the table: messageMap gets a pointer to the first entry and
// no count. The base is linked by the address of its GetThisMessageMap, not by a call, so building
// this table does not build the base's.
#define END_MESSAGE_MAP()                                                                                              \
    {0, 0, 0, 0, nullptr, nullptr}                                                                                     \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};                      \
    return &messageMap;                                                                                                \
    }

// One entry: message, code, id range, registered message, body of the handler call.
#define KAVO_MSG_ENTRY(msg, code, id, lastId, registered, ...)                                                        \
    {static_cast<UINT>(msg), static_cast<UINT>(static_cast<WORD>(code)), static_cast<UINT>(id),                        \
     static_cast<UINT>(lastId), registered,                                                                            \
     +[](CCmdTarget* pTarget, [[maybe_unused]] UINT nMsg, [[maybe_unused]] WPARAM wParam,                              \
         [[maybe_unused]] LPARAM lParam, [[maybe_unused]] LRESULT* pResult) -> BOOL {                                  \
         [[maybe_unused]] ThisClass* pThis = static_cast<ThisClass*>(pTarget);                                          \
         __VA_ARGS__                                                                                                   \
     }},

// Entry for a message that needs no code, id or registered variable. The body becomes a lambda
// without captures, so it can use just pThis, nMsg, wParam, lParam and pResult, and it must return
// a BOOL on every path.
#define KAVO_WM(msg, ...) KAVO_MSG_ENTRY(msg, 0, 0, 0, nullptr, __VA_ARGS__)

// ---- Window messages ----
#define ON_WM_CREATE() KAVO_WM(WM_CREATE, *pResult = pThis->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); return TRUE;)
// Handlers without a result, here and below, leave *pResult as the caller set it.
#define ON_WM_DESTROY() KAVO_WM(WM_DESTROY, pThis->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() KAVO_WM(WM_NCDESTROY, pThis->OnNcDestroy(); return TRUE;)
#define ON_WM_PAINT() KAVO_WM(WM_PAINT, pThis->OnPaint(); return TRUE;)
// wParam carries the device context to erase. A nonzero result tells Windows that the background
// is done.
#define ON_WM_ERASEBKGND() KAVO_WM(WM_ERASEBKGND, *pResult = pThis->OnEraseBkgnd(AfxMsgDc(wParam)); return TRUE;)
// Passes on the timer id alone; the callback address in lParam is dropped.
#define ON_WM_TIMER() KAVO_WM(WM_TIMER, pThis->OnTimer(static_cast<UINT_PTR>(wParam)); return TRUE;)
// Width and height are unsigned words, unlike the coordinates of WM_MOVE: lParam 0x01E00280 gives
// 640 by 480.
#define ON_WM_SIZE()                                                                                                   \
    KAVO_WM(WM_SIZE, pThis->OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<DWORD_PTR>(lParam)),                  \
                                   HIWORD(static_cast<DWORD_PTR>(lParam)));                                            \
            return TRUE;)
// Signed words, since a window may lie left of or above the primary monitor: a low word of 0xF880
// is x = -1920.
#define ON_WM_MOVE() KAVO_WM(WM_MOVE, pThis->OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return TRUE;)
// The entry reports the message as taken whatever OnClose does, so the handler itself must destroy
// or hide the window, or call the default.
#define ON_WM_CLOSE() KAVO_WM(WM_CLOSE, pThis->OnClose(); return TRUE;)
#define ON_WM_SHOWWINDOW()                                                                                             \
    KAVO_WM(WM_SHOWWINDOW, pThis->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return TRUE;)
// The low word of wParam is the activation state (WA_...), the high word is nonzero when the
// window is minimized, and lParam is the other window involved.
#define ON_WM_ACTIVATE()                                                                                               \
    KAVO_WM(WM_ACTIVATE, pThis->OnActivate(LOWORD(wParam), AfxMsgWnd(lParam), HIWORD(wParam)); return TRUE;)
// wParam is the window that loses the focus; for WM_KILLFOCUS below it is the one that gains it.
#define ON_WM_SETFOCUS() KAVO_WM(WM_SETFOCUS, pThis->OnSetFocus(AfxMsgWnd(static_cast<LONG_PTR>(wParam))); return TRUE;)
#define ON_WM_KILLFOCUS() KAVO_WM(WM_KILLFOCUS, pThis->OnKillFocus(AfxMsgWnd(static_cast<LONG_PTR>(wParam))); return TRUE;)
#define ON_WM_ENABLE() KAVO_WM(WM_ENABLE, pThis->OnEnable(static_cast<BOOL>(wParam)); return TRUE;)
// The point is in screen coordinates, and the result is the HT... code of the part hit.
#define ON_WM_NCHITTEST() KAVO_WM(WM_NCHITTEST, *pResult = pThis->OnNcHitTest(AfxMsgPoint(lParam)); return TRUE;)
// For non-client clicks wParam is the hit-test code, not the MK_... key flags, and the point is in
// screen coordinates.
#define ON_WM_NCLBUTTONDOWN()                                                                                          \
    KAVO_WM(WM_NCLBUTTONDOWN, pThis->OnNcLButtonDown(static_cast<UINT>(wParam), AfxMsgPoint(lParam)); return TRUE;)
#define ON_WM_NCLBUTTONDBLCLK()                                                                                        \
    KAVO_WM(WM_NCLBUTTONDBLCLK, pThis->OnNcLButtonDblClk(static_cast<UINT>(wParam), AfxMsgPoint(lParam)); return TRUE;)
// The handler answers by changing the structure in place; there is no result to store.
#define ON_WM_GETMINMAXINFO() KAVO_WM(WM_GETMINMAXINFO, pThis->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); return TRUE;)
// wParam is passed whole. Windows uses its low four bits itself, so a handler masks with 0xFFF0
// before comparing: 0xF012 becomes 0xF010, SC_MOVE.
#define ON_WM_SYSCOMMAND() KAVO_WM(WM_SYSCOMMAND, pThis->OnSysCommand(static_cast<UINT>(wParam), lParam); return TRUE;)
// The low word of lParam is the hit-test code, the high word the mouse message that caused this
// one. A TRUE result stops further cursor processing.
#define ON_WM_SETCURSOR()                                                                                              \
    KAVO_WM(WM_SETCURSOR, *pResult = pThis->OnSetCursor(AfxMsgWnd(static_cast<LONG_PTR>(wParam)), LOWORD(lParam),      \
                                                        HIWORD(lParam));                                               \
            return TRUE;)
// One entry under WM_CTLCOLOR serves the whole WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC family, so
// nMsg must arrive as the message really sent. The subtraction yields the CTLCOLOR_... type:
// 0x0138 - 0x0132 = 6, CTLCOLOR_STATIC.
#define ON_WM_CTLCOLOR()                                                                                               \
    KAVO_WM(WM_CTLCOLOR, *pResult = static_cast<LRESULT>(                                                              \
                             pThis->OnCtlColor(AfxMsgDc(wParam), AfxMsgWnd(lParam), nMsg - WM_CTLCOLORMSGBOX).Value());  \
            return TRUE;)
// Here nMsg also includes WM_REFLECT_BASE, so both bases are subtracted to get the control type. A
// null brush returns FALSE, which leaves the message untaken and lets another handler choose the
// colours.
#define ON_WM_CTLCOLOR_REFLECT()                                                                                       \
    KAVO_WM(WM_REFLECT_BASE + WM_CTLCOLOR,                                                                             \
            HBRUSH brush = pThis->CtlColor(AfxMsgDc(wParam), nMsg - WM_REFLECT_BASE - WM_CTLCOLORMSGBOX);              \
            *pResult = static_cast<LRESULT>(brush.Value()); return brush ? TRUE : FALSE;)
// OnDrawItem returns nothing, so the entry itself stores the TRUE that Windows expects from a
// handled message.
#define ON_WM_DRAWITEM()                                                                                               \
    KAVO_WM(WM_DRAWITEM, pThis->OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));      \
            *pResult = TRUE; return TRUE;)
// The handler reports the size by filling in the structure, which the sender reads afterwards.
#define ON_WM_MEASUREITEM()                                                                                            \
    KAVO_WM(WM_MEASUREITEM,                                                                                            \
            pThis->OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));             \
            *pResult = TRUE; return TRUE;)
// Owner draw reflected to the control: it paints and measures its own items
// with DrawItem(LPDRAWITEMSTRUCT) and MeasureItem(LPMEASUREITEMSTRUCT).
#define ON_WM_DRAWITEM_REFLECT()                                                                                       \
    KAVO_WM(WM_REFLECT_BASE + WM_DRAWITEM, pThis->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));              \
            *pResult = TRUE; return TRUE;)
// The WM_REFLECT_BASE offset keeps a control's entries for its own items apart from those for
// items of its child controls. No id is passed, as the control is its own subject.
#define ON_WM_MEASUREITEM_REFLECT()                                                                                    \
    KAVO_WM(WM_REFLECT_BASE + WM_MEASUREITEM, pThis->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));     \
            *pResult = TRUE; return TRUE;)
// The low word of wParam is the SB_... code. The high word is the thumb position, meaningful for
// SB_THUMBPOSITION and SB_THUMBTRACK and limited to 16 bits, so longer ranges need GetScrollInfo.
#define ON_WM_HSCROLL()                                                                                                \
    KAVO_WM(WM_HSCROLL, pThis->OnHScroll(LOWORD(wParam), HIWORD(wParam), AfxMsgScrollBar(lParam)); return TRUE;)
#define ON_WM_VSCROLL()                                                                                                \
    KAVO_WM(WM_VSCROLL, pThis->OnVScroll(LOWORD(wParam), HIWORD(wParam), AfxMsgScrollBar(lParam)); return TRUE;)
// The control scrolls itself, so its handler gets the code and position but no scroll bar pointer.
#define ON_WM_HSCROLL_REFLECT()                                                                                        \
    KAVO_WM(WM_REFLECT_BASE + WM_HSCROLL, pThis->HScroll(LOWORD(wParam), HIWORD(wParam)); return TRUE;)
#define ON_WM_VSCROLL_REFLECT()                                                                                        \
    KAVO_WM(WM_REFLECT_BASE + WM_VSCROLL, pThis->VScroll(LOWORD(wParam), HIWORD(wParam)); return TRUE;)
// Sent before the popup shows, which is the time to enable and check its items. The low word of
// lParam is the popup's position in its parent menu; the high word is nonzero for the window menu.
#define ON_WM_INITMENUPOPUP()                                                                                          \
    KAVO_WM(WM_INITMENUPOPUP,                                                                                          \
            pThis->OnInitMenuPopup(AfxMsgMenu(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;)
#define ON_WM_QUERYDRAGICON()                                                                                          \
    KAVO_WM(WM_QUERYDRAGICON, *pResult = static_cast<LRESULT>(pThis->OnQueryDragIcon().Value()); return TRUE;)
// Opened from the keyboard, lParam is -1 and the point becomes (-1, -1); the handler must then
// pick a place itself.
#define ON_WM_CONTEXTMENU()                                                                                            \
    KAVO_WM(WM_CONTEXTMENU, pThis->OnContextMenu(AfxMsgWnd(static_cast<LONG_PTR>(wParam)), AfxMsgPoint(lParam));       \
            return TRUE;)
// Sent before the change, so the handler may still edit the structure to alter position or size.
#define ON_WM_WINDOWPOSCHANGING()                                                                                      \
    KAVO_WM(WM_WINDOWPOSCHANGING, pThis->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)); return TRUE;)
// Default processing of this message is what sends WM_SIZE and WM_MOVE; a handler that skips the
// default gets neither.
#define ON_WM_WINDOWPOSCHANGED()                                                                                       \
    KAVO_WM(WM_WINDOWPOSCHANGED, pThis->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); return TRUE;)
// lParam is the window gaining the capture.
#define ON_WM_CAPTURECHANGED() KAVO_WM(WM_CAPTURECHANGED, pThis->OnCaptureChanged(AfxMsgWnd(lParam)); return TRUE;)
#define ON_WM_GETDLGCODE() KAVO_WM(WM_GETDLGCODE, *pResult = pThis->OnGetDlgCode(); return TRUE;)

// Mouse.
#define KAVO_WM_MOUSE(msg, fn) KAVO_WM(msg, pThis->fn(static_cast<UINT>(wParam), AfxMsgPoint(lParam)); return TRUE;)
// The second argument is a bare method name, pasted after pThis->, not a member pointer as in
// ON_MESSAGE. wParam holds the MK_... flags, and the point is in client coordinates.
#define ON_WM_MOUSEMOVE() KAVO_WM_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() KAVO_WM_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() KAVO_WM_MOUSE(WM_LBUTTONUP, OnLButtonUp)
// Double-click messages reach only windows whose class has CS_DBLCLKS, and each replaces the
// second button-down message.
#define ON_WM_LBUTTONDBLCLK() KAVO_WM_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() KAVO_WM_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() KAVO_WM_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() KAVO_WM_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() KAVO_WM_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() KAVO_WM_MOUSE(WM_MBUTTONUP, OnMButtonUp)
// Not a KAVO_WM_MOUSE entry: wParam is split and there is a result. The delta is signed, in
// multiples or fractions of 120, so a high word of 0xFF88 is -120, one notch towards the user. The
// point is in screen coordinates.
#define ON_WM_MOUSEWHEEL()                                                                                             \
    KAVO_WM(WM_MOUSEWHEEL, *pResult = pThis->OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam),             \
                                                          AfxMsgPoint(lParam));                                        \
            return TRUE;)
// Leave and hover messages come only after a TrackMouseEvent request, which must be renewed after
// each one.
#define ON_WM_MOUSELEAVE() KAVO_WM(WM_MOUSELEAVE, pThis->OnMouseLeave(); return TRUE;)
#define ON_WM_MOUSEHOVER() KAVO_WM_MOUSE(WM_MOUSEHOVER, OnMouseHover)

// Keys.
#define KAVO_WM_KEY(msg, fn)                                                                                           \
    KAVO_WM(msg, pThis->fn(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;)
// lParam splits into the repeat count and the flags: 0x401E0001 is one press, scan code 0x1E, with
// 0x4000 saying that the key was already down.
#define ON_WM_KEYDOWN() KAVO_WM_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() KAVO_WM_KEY(WM_KEYUP, OnKeyUp)
// wParam is a character code here, not a virtual key as in the key-down and key-up messages.
#define ON_WM_CHAR() KAVO_WM_KEY(WM_CHAR, OnChar)
// Keys pressed with Alt arrive here. The entry reports them as taken, so the handler must call the
// default to keep Alt+F4 and menu keys working.
#define ON_WM_SYSKEYDOWN() KAVO_WM_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() KAVO_WM_KEY(WM_SYSKEYUP, OnSysKeyUp)

// ---- User and registered messages: LRESULT (WPARAM, LPARAM) ----
#define ON_MESSAGE(message, memberFxn) KAVO_WM(message, *pResult = (pThis->*(memberFxn))(wParam, lParam); return TRUE;)
// The number of a registered message is known only at run time, so the entry stores the variable's
// address and 0xC000, the start of the registered range, as its message. The variable must have
// static lifetime, since the table keeps pointing to it.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                                             \
    KAVO_MSG_ENTRY(0xC000, 0, 0, 0, &(nMessageVariable), *pResult = (pThis->*(memberFxn))(wParam, lParam);             \
                   return TRUE;)

// ---- Commands (menus, accelerators, buttons) ----
#define ON_COMMAND(id, memberFxn) KAVO_MSG_ENTRY(WM_COMMAND, 0, id, id, nullptr, (pThis->*(memberFxn))(); return TRUE;)
// The handler's own BOOL is returned, so it can decline a command with FALSE, which plain
// ON_COMMAND cannot do.
#define ON_COMMAND_EX(id, memberFxn)                                                                                   \
    KAVO_MSG_ENTRY(WM_COMMAND, 0, id, id, nullptr, return (pThis->*(memberFxn))(static_cast<UINT>(wParam));)
// Both ends belong to the range, as single-id entries store the same id twice. The handler learns
// which command it was from wParam.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                                        \
    KAVO_MSG_ENTRY(WM_COMMAND, 0, id, idLast, nullptr, (pThis->*(memberFxn))(static_cast<UINT>(wParam)); return TRUE;)

// ---- Control notifications through WM_COMMAND ----
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                                         \
    KAVO_MSG_ENTRY(WM_COMMAND, wNotifyCode, id, id, nullptr, (pThis->*(memberFxn))(); return TRUE;)
// The handler gets wParam whole as the id, so wParam must carry no notification code in its high
// word when the entry is called.
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                                           \
    KAVO_MSG_ENTRY(WM_COMMAND, wNotifyCode, id, idLast, nullptr, (pThis->*(memberFxn))(static_cast<UINT>(wParam));    \
                   return TRUE;)
// BN_CLICKED is 0, so this makes the same key as ON_COMMAND for that id: a button and a menu item
// sharing an id share the handler.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
// Focus notifications come only from buttons with the BS_NOTIFY style.
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
// EN_CHANGE follows the redraw of the changed text; EN_UPDATE comes before it, in time to resize
// the control.
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
// The edit part may still show the old text at this point, so handlers read the selected item
// instead.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
// The two edit notifications never come from a CBS_DROPDOWNLIST box, which has no edit control.
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
// List boxes send selection and double-click notifications only with the LBS_NOTIFY style.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
// Static controls notify only with the SS_NOTIFY style.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// ---- WM_NOTIFY: void (NMHDR*, LRESULT*) ----
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                                          \
    KAVO_MSG_ENTRY(WM_NOTIFY, wNotifyCode, id, id, nullptr,                                                            \
                   (pThis->*(memberFxn))(reinterpret_cast<NMHDR*>(lParam), pResult); return TRUE;)
// Notification codes are often negative, and the entry keeps just their low 16 bits: NM_CLICK,
// 0xFFFFFFFE, is stored as 0xFFFE, so a lookup must cut the incoming code the same way. The
// handler sets *pResult itself.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                                            \
    KAVO_MSG_ENTRY(WM_NOTIFY, wNotifyCode, id, idLast, nullptr,                                                        \
                   (pThis->*(memberFxn))(static_cast<UINT>(wParam), reinterpret_cast<NMHDR*>(lParam), pResult);      \
                   return TRUE;)
// The handler's BOOL decides whether the notification counts as taken; its answer to the control
// still goes through pResult.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                                                       \
    KAVO_MSG_ENTRY(WM_NOTIFY, wNotifyCode, id, id, nullptr,                                                            \
                   return (pThis->*(memberFxn))(static_cast<UINT>(wParam), reinterpret_cast<NMHDR*>(lParam),          \
                                                pResult);)

// ---- Reflected to the control that sent them ----
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                                      \
    KAVO_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, wNotifyCode, 0, 0, nullptr,                                            \
                   (pThis->*(memberFxn))(reinterpret_cast<NMHDR*>(lParam), pResult); return TRUE;)
// Returning FALSE leaves the notification untaken, so that the parent can handle it as well.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                                                   \
    KAVO_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, wNotifyCode, 0, 0, nullptr,                                            \
                   return (pThis->*(memberFxn))(reinterpret_cast<NMHDR*>(lParam), pResult);)
// Both ids are 0: the map belongs to the control that sent the notification, so there is no child
// to tell apart.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                                     \
    KAVO_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, wNotifyCode, 0, 0, nullptr, (pThis->*(memberFxn))(); return TRUE;)
// The handler takes no arguments but must return a BOOL; FALSE leaves the notification for the
// parent.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                                                  \
    KAVO_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, wNotifyCode, 0, 0, nullptr, return (pThis->*(memberFxn))();)
