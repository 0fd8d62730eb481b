// Message dispatch of CWnd: window procedure, message maps, reflection to
// controls, default handling, and the current-message stack behind Default().

#include "platform/win/Wnd.h"

#include "platform/win/MessageQueue.h"

#include "platform/win/detail/ControlProc.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/Dispatch.h"
#include "platform/win/detail/WndAccess.h"
#include "platform/win/detail/WndRecord.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cwchar>

using namespace kavo::win;
using namespace kavo::win::detail;

namespace {

// Messages being handled on this thread, innermost last. CallWndProc pushes and pops them;
// Default() and the reflection to controls read the top one, so a handler need not be handed the
// raw message.
thread_local std::vector<MSG> t_messages;
// Innermost live InputScope of this thread; the scopes link outwards through m_outer.
thread_local InputScope* t_input = nullptr;
// Shared by the whole process, unlike the two thread-local variables above. Null selects the plain
// pre-translate walk.
MessageFilter g_filter = nullptr;

// The WM_CTLCOLOR* messages have consecutive numbers, so a range check covers them. OnWndMsg
// relies on it to fold them into one map key.
bool IsCtlColor(UINT message)
{
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

} // namespace

namespace kavo::win::detail {

bool IsInterfaceThread()
{
    // With no application object there is no interface thread to compare with, so any thread is
    // accepted.
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

LRESULT CallWndProc(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The handle is taken from pWnd because Default() compares it with its own window; time and
    // position stay zero for a message made up here.
    return CallWndProc(pWnd, MSG{pWnd ? pWnd->m_hWnd : HWND(), message, wParam, lParam, 0, POINT{0, 0}});
}

// Every message must enter a window through here for Default() and reflection to work: calling
// WindowProc directly would leave an older message, or none, on top of the stack.
LRESULT CallWndProc(CWnd* pWnd, const MSG& msg)
{
    if (!pWnd)
        return 0;
    t_messages.push_back(msg);
    // Popping in a destructor keeps the stack balanced when a handler throws. Nothing of pWnd is
    // touched after WindowProc returns, since a handler may have destroyed the object.
    struct Pop
    {
        ~Pop() { t_messages.pop_back(); }
    } pop;
    return pWnd->WindowProc(msg.message, msg.wParam, msg.lParam);
}

void SetMessageFilter(MessageFilter filter)
{
    g_filter = filter;
}

BOOL FilterMessage(MSG* pMsg)
{
    // An installed filter replaces the walk entirely; one that still wants PreTranslateMessage
    // called has to run WalkPreTranslateTree itself.
    if (g_filter)
        return g_filter(pMsg);
    return CWnd::WalkPreTranslateTree(HWND(), pMsg);
}

void DeliverMessage(MSG* pMsg)
{
    // A TRUE from the filter means the message is consumed. After that, a message whose window has
    // no permanent CWnd is dropped.
    if (FilterMessage(pMsg))
        return;
    if (CWnd* pWnd = CWnd::FromHandlePermanent(pMsg->hwnd))
        CallWndProc(pWnd, *pMsg);
}

// Links itself in front of the current scope. Scopes must end in the reverse order of their
// creation, because the destructor puts back the outer pointer saved here.
InputScope::InputScope(HWND hWnd, UINT message) : m_hWnd(hWnd), m_message(message), m_outer(t_input)
{
    t_input = this;
}

InputScope::~InputScope()
{
    t_input = m_outer;
}

void NoteDefault(HWND hWnd, UINT message)
{
    // Searches from the innermost scope and marks the first match only. If the same message is
    // nested for the same window, the outer scope stays unmarked until its own default handling
    // runs.
    for (InputScope* s = t_input; s; s = s->m_outer) {
        if (s->m_hWnd == hWnd && s->m_message == message) {
            s->m_defaulted = true;
            return;
        }
    }
}

} // namespace kavo::win::detail

CWnd* AfxMsgWnd(LONG_PTR value)
{
    return CWnd::FromHandle(HandleFromParam<HWND>(value));
}

// ---- Sending ----

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

const MSG* CWnd::GetCurrentMessage()
{
    // The pointer goes into the vector, so a nested CallWndProc may reallocate the storage and
    // invalidate it. Callers that go on to run handlers copy the MSG first.
    return t_messages.empty() ? nullptr : &t_messages.back();
}

// Runs default handling with the message as it arrived, not with the arguments of the handler that
// calls it: changing a handler's parameter has no effect here.
LRESULT CWnd::Default()
{
    const MSG* msg = GetCurrentMessage();
    // Calling Default() on a window other than the one whose message is current does nothing. This
    // also applies to a control handling a reflected message, because the top of the stack is then
    // still the parent's message.
    if (!msg || msg->hwnd != m_hWnd)
        return 0;
    const MSG copy = *msg;
    return DefWindowProc(copy.message, copy.wParam, copy.lParam);
}

// ---- Pre-translation ----

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // Starts at the target window itself and climbs. A handle without a permanent CWnd is passed
    // over, but the climb goes on to its parent.
    for (HWND h = pMsg->hwnd; h;) {
        CWnd* pWnd = FromHandlePermanent(h);
        if (pWnd && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        // Tested after the call above, so the stop window still gets its own chance. A null stop
        // handle never matches and leaves the end to the style test below.
        if (h == hWndStop)
            break;
        WndRecord* rec = Record(h);
        // The walk stops at the top-level window, as the framework's does.
        if (!rec || !(rec->style & WS_CHILD))
            break;
        h = ::GetParent(h);
    }
    return FALSE;
}

// ---- Window procedure ----

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Returns TRUE when a handler took the message and writes *pResult only then. On FALSE, WindowProc
// goes on to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        // A handled command reports 1; command handlers have no result of their own to pass on.
        result = 1;
    } else if (message == WM_NOTIFY) {
        LRESULT notifyResult = 0;
        if (!OnNotify(wParam, lParam, &notifyResult))
            return FALSE;
        result = notifyResult;
    } else {
        // All colour messages share one map entry, plain or reflected. WM_CTLCOLOREDIT is looked
        // up as WM_CTLCOLOR, for example, but the entry still receives the original message and
        // can tell the kinds apart.
        UINT key = message;
        if (IsCtlColor(message))
            key = WM_CTLCOLOR;
        else if (message >= WM_REFLECT_BASE && IsCtlColor(message - WM_REFLECT_BASE))
            key = WM_REFLECT_BASE + WM_CTLCOLOR;
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(key, 0, 0);
        // An entry may itself return FALSE to decline, which counts as no entry at all. The
        // WM_CTLCOLOR entry in the map below does so when the control gives no brush.
        if (!entry || !entry->pfn(this, message, wParam, lParam, &result))
            return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const HWND hWndCtrl = HandleFromParam<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (hWndCtrl) {
        // The control has first refusal: if it handles its own reflected command, the parent's map
        // is not consulted. What gets reflected is the top of the message stack, not the arguments
        // of this call.
        if (ReflectLastMsg(hWndCtrl))
            return TRUE;
        // A disabled control does not command.
        if (!::IsWindowEnabled(hWndCtrl))
            return FALSE;
    } else {
        // Without a control the command comes from a menu or an accelerator. An accelerator
        // carries 1 in the high word, so clearing the code lets both reach the same map entry.
        nCode = 0;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (!pNMHDR)
        return FALSE;
    const HWND hWndCtrl = pNMHDR->hwndFrom;
    // The sender's own ID is preferred to wParam. Cutting it to 16 bits turns an ID of -1 into
    // 65535.
    const UINT nID = hWndCtrl ? static_cast<UINT>(static_cast<WORD>(::GetDlgCtrlID(hWndCtrl)))
                              : static_cast<UINT>(wParam);
    if (hWndCtrl && ReflectLastMsg(hWndCtrl, pResult))
        return TRUE;
    AFX_NOTIFY notify{pResult, pNMHDR};
    // The notification code goes in the low word and WM_NOTIFY in the high word. Command codes
    // from OnCommand leave the high word zero, so a notification cannot be mistaken for a command
    // with the same code.
    return OnCmdMsg(nID, static_cast<int>(MAKELONG(pNMHDR->code, WM_NOTIFY)), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Runs on the control, with the parent's message. Reflected commands and notifications are looked
// up under ID 0, so map entries match them by code alone.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_COMMAND:
        // The qualified call bypasses any override of OnCmdMsg, so a reflected command is looked
        // up in this object's own maps and is not routed further.
        return CCmdTarget::OnCmdMsg(0, static_cast<int>(MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND)),
                                    nullptr, nullptr);
    case WM_NOTIFY: {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        if (!pNMHDR)
            return FALSE;
        AFX_NOTIFY notify{pResult, pNMHDR};
        return CCmdTarget::OnCmdMsg(0, static_cast<int>(MAKELONG(pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY)),
                                    &notify, nullptr);
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_PARENTNOTIFY:
        // Adding WM_REFLECT_BASE gives the control a separate key, so that it can tell its own
        // WM_HSCROLL from one its parent received on its behalf.
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    default:
        if (IsCtlColor(message))
            return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
        return FALSE;
    }
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    const MSG* msg = GetCurrentMessage();
    if (!msg)
        return FALSE;
    // Copied because the handler may send messages, and a push can move the stack's storage.
    const MSG copy = *msg;
    return OnChildNotify(copy.message, copy.wParam, copy.lParam, pResult);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    // Only a child with a permanent object can take a reflected message; for others FALSE leaves
    // the work to the parent.
    CWnd* child = FromHandlePermanent(hWndChild);
    return child ? child->SendChildNotifyLastMsg(pResult) : FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before anything can return, so an InputScope learns that default handling was
    // reached even if the window has no record.
    NoteDefault(m_hWnd, message);
    WndRecord* rec = Record(m_hWnd);
    if (!rec)
        return 0;
    // A control's own procedure comes first, whatever object is bound to it.
    if (auto* proc = dynamic_cast<IControlProc*>(rec->widget.data())) {
        LRESULT result = 0;
        // A FALSE from the control's procedure falls through to the common handling below.
        if (proc->ControlProc(message, wParam, lParam, &result))
            return result;
    }
    switch (message) {
    case WM_CLOSE:
        // This may run destruction handlers, so the record must not be used afterwards.
        DestroyWindow();
        return 0;
    case WM_SETTEXT:
        // A null pointer clears the text. The record holds the text for WM_GETTEXT, whether or not
        // there is a widget.
        rec->text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : L"";
        if (rec->widget && rec->widget->isWindow())
            rec->widget->setWindowTitle(QString::fromStdWString(rec->text));
        else if (rec->widget)
            rec->widget->update(); // a control that draws its own text shows the new one
        return TRUE;
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(rec->text.size());
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPTSTR>(lParam);
        const auto room = static_cast<std::size_t>(wParam);
        if (!buffer || room == 0)
            return 0;
        // One place is kept for the terminator. With room for 4 and the text "Hello", n is 3:
        // "Hel" and a zero are written and 3 is returned. The zero-room check above keeps room - 1
        // from wrapping.
        const std::size_t n = std::min(room - 1, rec->text.size());
        std::wmemcpy(buffer, rec->text.c_str(), n);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_SETFONT:
        rec->font = HandleFromParam<HFONT>(static_cast<LONG_PTR>(wParam));
        if (rec->widget) {
            // A null font is recorded, but the widget keeps the Qt font it has.
            if (rec->font)
                rec->widget->setFont(FontOf(rec->font));
            if (lParam)
                rec->widget->update();
        }
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(rec->font.Value());
    case WM_GETICON:
        return static_cast<LRESULT>((wParam ? rec->bigIcon : rec->smallIcon).Value());
    case WM_SETICON: {
        HICON& slot = wParam ? rec->bigIcon : rec->smallIcon;
        // Saved before the slot is overwritten: the sender gets the previous icon back and may
        // need to release it.
        const HICON old = slot;
        slot = HandleFromParam<HICON>(lParam);
        return static_cast<LRESULT>(old.Value());
    }
    case WM_NCHITTEST: {
        // The point arrives in screen coordinates and may be negative on a monitor left of or
        // above the primary one, hence the signed extraction.
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ScreenToClient(m_hWnd, &pt);
        if (!rec->widget || !rec->widget->rect().contains(pt.x, pt.y))
            return HTNOWHERE;
        // Outside the window's region the point is not on the window.
        return (rec->widget->mask().isEmpty() || rec->widget->mask().contains(QPoint(pt.x, pt.y))) ? HTCLIENT
                                                                                                   : HTNOWHERE;
    }
    case WM_NCLBUTTONDOWN:
        if (wParam == static_cast<WPARAM>(HTCAPTION) && rec->widget && kavo::win::LeftButtonHeld()) {
            // Moving by the body: the window follows the mouse until the button is released.
            // The grab is where the mouse is, as on Windows: callers pass client
            // or screen points alike, and a client point made the window jump.
            // A child window moves inside its parent, as on Windows; any other
            // moves its top-level window.
            const bool child = (rec->style & WS_CHILD) != 0 && rec->widget->parentWidget();
            QWidget* top = child ? rec->widget.data() : rec->widget->window();
            // A widget without a record cannot be dragged this way, and the press is then ignored.
            WndRecord* topRec = RecordOf(top);
            if (topRec) {
                const DWORD at = ::GetMessagePos();
                topRec->moving = true;
                // A top-level window moves by its frame's corner (Qt's pos), a
                // child by its own.
                const QPoint corner = top->isWindow() ? top->pos() : top->mapToGlobal(QPoint(0, 0));
                // Distance from the window's corner to the mouse. With the mouse at (500, 300) and
                // the corner at (420, 280) it is (80, 20); taking it from a later mouse position
                // gives the new corner.
                topRec->moveGrab = QPoint(GET_X_LPARAM(at), GET_Y_LPARAM(at)) - corner;
                ::SetCapture(topRec->hwnd);
            }
        }
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of wParam are used by the system and must be masked off before
        // comparing: 0xF063 still means SC_CLOSE (0xF060).
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // Sent as a message instead of destroying directly, so that a WM_CLOSE handler can
            // refuse.
            SendMessage(WM_CLOSE);
            break;
        case SC_MINIMIZE:
            ShowWindow(SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_SETCURSOR:
        // The parent is asked first, and its own default handling asks further up. At a top-level
        // window the answer is FALSE.
        if ((rec->style & WS_CHILD) && GetParent())
            return GetParent()->SendMessage(WM_SETCURSOR, wParam, lParam);
        return FALSE;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SETREDRAW:
        if (rec->widget)
            rec->widget->setUpdatesEnabled(wParam != FALSE);
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    default:
        return 0;
    }
}

// ---- Default handlers ----

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    // Colour requests go back to the control first; without a CDC here.
    KAVO_WM(WM_CTLCOLOR, LRESULT brush = 0;
            if (!ReflectLastMsg(HandleFromParam<HWND>(lParam), &brush)) return FALSE; *pResult = brush; return TRUE;)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

int CWnd::OnCreate(LPCREATESTRUCT)
{
    // Like the other handlers here that just call Default(), this ignores its arguments because
    // the message is reread from the stack. A result of 0 lets creation go on; -1 would refuse it.
    return static_cast<int>(Default());
}

void CWnd::OnDestroy()
{
    Default();
}

void CWnd::OnNcDestroy()
{
    Default();
}

void CWnd::OnPaint()
{
    Default();
}

BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

void CWnd::OnSize(UINT, int, int)
{
    Default();
}

void CWnd::OnMove(int, int)
{
    Default();
}

void CWnd::OnClose()
{
    // Default handling destroys the window, so an override that does not call this keeps it open.
    Default();
}

void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}

void CWnd::OnActivate(UINT, CWnd*, BOOL)
{
    Default();
}

void CWnd::OnSetFocus(CWnd*)
{
    Default();
}

void CWnd::OnKillFocus(CWnd*)
{
    Default();
}

void CWnd::OnEnable(BOOL)
{
    Default();
}

LRESULT CWnd::OnNcHitTest(CPoint)
{
    return Default();
}

void CWnd::OnNcLButtonDown(UINT, CPoint)
{
    // Default handling starts the drag when the hit is HTCAPTION; an override that leaves this out
    // also turns off moving by the body.
    Default();
}

void CWnd::OnNcLButtonDblClk(UINT, CPoint)
{
    Default();
}

void CWnd::OnGetMinMaxInfo(MINMAXINFO*)
{
    Default();
}

void CWnd::OnSysCommand(UINT, LPARAM)
{
    Default();
}

BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    // The control chooses its own brush first; the parent's default answer is used when it
    // declines.
    LRESULT result = 0;
    if (pWnd && ReflectLastMsg(pWnd->m_hWnd, &result))
        return HandleFromParam<HBRUSH>(result);
    return HandleFromParam<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // For a menu item, hwndItem holds a menu and not a control, so there is nothing to reflect to.
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType != ODT_MENU && ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType != ODT_MENU) {
        // MEASUREITEMSTRUCT carries no window handle, so the control has to be found by its ID.
        if (CWnd* child = GetDlgItem(nIDCtl); child && child->SendChildNotifyLastMsg())
            return;
    }
    Default();
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    // No scroll bar object means the window's own bar, which has no control to reflect to. The
    // cast depends on CWnd lying at the very start of a CScrollBar.
    const HWND h = pScrollBar ? reinterpret_cast<CWnd*>(pScrollBar)->m_hWnd : HWND();
    if (h && ReflectLastMsg(h))
        return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    const HWND h = pScrollBar ? reinterpret_cast<CWnd*>(pScrollBar)->m_hWnd : HWND();
    if (h && ReflectLastMsg(h))
        return;
    Default();
}

void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL)
{
    Default();
}

HCURSOR CWnd::OnQueryDragIcon()
{
    return HandleFromParam<HCURSOR>(Default());
}

void CWnd::OnContextMenu(CWnd*, CPoint)
{
    Default();
}

void CWnd::OnWindowPosChanging(WINDOWPOS*)
{
    Default();
}

void CWnd::OnWindowPosChanged(WINDOWPOS*)
{
    // DefWindowProc has no case for this message; WM_MOVE and WM_SIZE come from SyncSizeAndPlace,
    // so they do not depend on this call.
    Default();
}

void CWnd::OnCaptureChanged(CWnd*)
{
    Default();
}

UINT CWnd::OnGetDlgCode()
{
    return static_cast<UINT>(Default());
}

void CWnd::OnMouseMove(UINT, CPoint)
{
    // DefWindowProc has no case for mouse moves either, but the call still matters: it offers the
    // message to the control's own procedure and marks the matching InputScope.
    Default();
}

void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonDblClk(UINT, CPoint)
{
    Default();
}

void CWnd::OnMButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnMButtonUp(UINT, CPoint)
{
    Default();
}

BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnMouseLeave()
{
    Default();
}

void CWnd::OnMouseHover(UINT, CPoint)
{
    Default();
}

void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    // Swallowing a key in an override means not calling this; otherwise the control's procedure
    // receives it and the InputScope is marked as defaulted.
    Default();
}

void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnSysKeyDown(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnSysKeyUp(UINT, UINT, UINT)
{
    Default();
}
