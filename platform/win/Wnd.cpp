#include "platform/win/Wnd.h"

#include "platform/win/ControlFactory.h"
#include "platform/win/detail/BareCaption.h"
#include "platform/win/detail/ControlProc.h"
#include "platform/win/detail/Dispatch.h"
#include "platform/win/detail/WindowBars.h"
#include "platform/win/detail/WndAccess.h"
#include "platform/win/detail/WndRecord.h"

#include <QApplication>
#include <QWidget>

using namespace kavo::win;
using namespace kavo::win::detail;

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {

constexpr int CW_USEDEFAULT_VALUE = static_cast<int>(0x80000000);

// The widget a control creator hands over while CreateEx runs.
thread_local QWidget* t_createdWidget = nullptr;
thread_local CWnd* t_creating = nullptr;

// When the interface thread ends (main returned, or exit() was called, as Qt
// does when the X server goes away), every window it made is left as it is:
// no message is sent and the objects bound to them let go of their handles.
// Thread objects end before static ones, so an application object destroyed
// later finds no window to destroy, and the layer's own tables still exist.
struct InterfaceThreadEnd
{
    bool armed = false;
    ~InterfaceThreadEnd()
    {
        if (armed)
            AbandonAllWindows();
    }
};
thread_local InterfaceThreadEnd t_interfaceEnd;

// An owned window is a transient window on X (Qt writes WM_TRANSIENT_FOR only
// for dialogs and tools), so a window manager keeps it above its owner too.
Qt::WindowFlags TopLevelFlags(DWORD style, DWORD exStyle, bool owned)
{
    Qt::WindowFlags flags = (exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : owned ? Qt::Dialog : Qt::Window;
    // Overlapped windows always have a caption; pop-ups only when they ask for one.
    if ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION)
        flags |= Qt::FramelessWindowHint;
    if (exStyle & WS_EX_TOPMOST)
        flags |= Qt::WindowStaysOnTopHint;
    if (exStyle & WS_EX_NOACTIVATE)
        flags |= Qt::WindowDoesNotAcceptFocus;
    return flags;
}

QWidget* OwnerWidget(HWND owner)
{
    WndRecord* rec = Record(owner);
    return rec && rec->widget ? rec->widget->window() : nullptr;
}

// Direct child windows of a window (owned top-level windows included), in creation order.
std::vector<WndRecord*> ChildRecords(const WndRecord* rec, bool ownedToo)
{
    std::vector<WndRecord*> out;
    if (!rec || !rec->widget)
        return out;
    for (QObject* obj : rec->widget->children()) {
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w)
            continue;
        WndRecord* child = RecordOf(w);
        if (!child || child->destroying)
            continue;
        if (!ownedToo && !(child->style & WS_CHILD))
            continue;
        out.push_back(child);
    }
    return out;
}

std::vector<HWND> ChildHandles(WndRecord* rec)
{
    std::vector<HWND> handles;
    for (WndRecord* child : ChildRecords(rec, true))
        handles.push_back(child->hwnd);
    return handles;
}

void DestroyPhase1(WndRecord* rec)
{
    if (rec->pWnd)
        CallWndProc(rec->pWnd, WM_DESTROY, 0, 0);
    // By handle: a WM_DESTROY handler may destroy other windows, whose records
    // are then gone.
    for (HWND child : ChildHandles(rec))
        if (WndRecord* r = Record(child); r && !r->destroying)
            DestroyPhase1(r);
}

void DestroyPhase2(WndRecord* rec)
{
    for (HWND child : ChildHandles(rec))
        if (WndRecord* r = Record(child); r && !r->destroying)
            DestroyPhase2(r);
    const HWND hWnd = rec->hwnd;
    KillWindowTimers(hWnd);
    ForgetTopLevel(hWnd);
    if (CWnd::GetCapture() && CWnd::GetCapture()->m_hWnd == hWnd)
        ReleaseCapture();
    CWnd* pWnd = rec->pWnd;
    if (pWnd)
        CallWndProc(pWnd, WM_NCDESTROY, 0, 0);
    MarkDestroying(rec);
    const bool ownsObject = rec->ownsObject;
    if (pWnd) {
        pWnd->m_hWnd = HWND();
        if (ownsObject)
            delete pWnd;
        else
            pWnd->PostNcDestroy();
    }
}

} // namespace

// ---- Access for the rest of the layer ----

namespace kavo::win {

QWidget* WidgetOf(HWND hWnd)
{
    WndRecord* rec = Record(hWnd);
    return rec ? rec->widget.data() : nullptr;
}

QWidget* WidgetOf(const CWnd* pWnd)
{
    return pWnd ? WidgetOf(pWnd->m_hWnd) : nullptr;
}

HWND HandleOf(const QWidget* widget)
{
    WndRecord* rec = widget ? RecordOf(widget) : nullptr;
    return rec && !rec->destroying ? rec->hwnd : HWND();
}

CWnd* WndOf(const QWidget* widget)
{
    WndRecord* rec = widget ? RecordOf(widget) : nullptr;
    return rec && !rec->destroying ? rec->pWnd : nullptr;
}

void detail::ReleaseAllWindows()
{
    std::vector<QWidget*> tops;
    const std::vector<HWND> all = AllWindows();
    for (HWND h : all) {
        WndRecord* rec = Record(h);
        KillWindowTimers(h);
        ForgetTopLevel(h);
        MarkDestroying(rec);
        if (rec->widget && !rec->widget->parentWidget())
            tops.push_back(rec->widget);
        if (CWnd* pWnd = rec->pWnd) {
            pWnd->m_hWnd = HWND();
            if (rec->ownsObject)
                delete pWnd;
        }
    }
    for (HWND h : all)
        DeleteRecord(h);
    for (QWidget* w : tops)
        delete w;
}

void detail::AbandonAllWindows()
{
    for (HWND h : AllWindows()) {
        WndRecord* rec = Record(h);
        MarkDestroying(rec);
        if (CWnd* pWnd = rec->pWnd)
            pWnd->m_hWnd = HWND();
    }
}

void SetCreatedWidget(CWnd* pWnd, QWidget* widget)
{
    if (pWnd == t_creating)
        t_createdWidget = widget;
}

} // namespace kavo::win

// ---- CWnd ----

const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

CWnd::CWnd() : m_hWnd() {}

CWnd::~CWnd()
{
    if (m_hWnd && IsLive(m_hWnd))
        DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    return FromHandlePermanent(hWnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    WndRecord* rec = Record(hWnd);
    return rec && !rec->destroying ? rec->pWnd : nullptr;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : HWND(),
                    HMENU::FromValue(static_cast<std::uint32_t>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd || !IsInterfaceThread())
        return FALSE;
    CREATESTRUCT cs{};
    cs.lpCreateParams = lpParam;
    cs.hMenu = nIDorHMenu;
    cs.hwndParent = hWndParent;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.dwExStyle = dwExStyle;
    if (!PreCreateWindow(cs))
        return FALSE;
    // An overlapped window always gets a caption, as Windows gives it one;
    // taking the caption away later (ModifyStyle) takes its title bar away.
    const bool overlapped = !(cs.style & (WS_CHILD | WS_POPUP));
    const DWORD style = static_cast<DWORD>(cs.style) | (overlapped ? WS_CAPTION : 0);
    WndRecord* parentRec = Record(cs.hwndParent);
    if ((style & WS_CHILD) && !parentRec)
        return FALSE;

    t_interfaceEnd.armed = true;
    WndRecord* rec = NewRecord();
    rec->pWnd = this;
    rec->style = style & ~(WS_VISIBLE | WS_DISABLED);
    rec->exStyle = cs.dwExStyle;
    rec->className = cs.lpszClass ? cs.lpszClass : L"";
    rec->text = cs.lpszName ? cs.lpszName : L"";
    if (style & WS_CHILD)
        rec->id = static_cast<int>(cs.hMenu.Value());
    else
        rec->owner = parentRec ? parentRec->hwnd : HWND();
    m_hWnd = rec->hwnd;

    QWidget* widget = nullptr;
    if (ControlCreator creator = AfxFindControlClass(cs.lpszClass)) {
        t_creating = this;
        t_createdWidget = nullptr;
        const BOOL made = creator(this, cs);
        widget = t_createdWidget;
        t_creating = nullptr;
        t_createdWidget = nullptr;
        if (!made) {
            delete widget;
            DeleteRecord(rec->hwnd);
            m_hWnd = HWND();
            return FALSE;
        }
    }
    if (!widget)
        widget = new QWidget;
    widget->setMouseTracking(true);
    if (style & WS_CHILD) {
        widget->setParent(parentRec->widget);
        // A child without WS_VISIBLE stays hidden when its parent is shown,
        // as on Windows (Qt would show it with the parent).
        if (!(style & WS_VISIBLE))
            widget->hide();
    } else {
        QWidget* ownerWidget = OwnerWidget(rec->owner);
        widget->setParent(ownerWidget, TopLevelFlags(style, rec->exStyle, ownerWidget != nullptr));
        WatchForBareCaption(widget);
        if (!rec->text.empty())
            widget->setWindowTitle(QString::fromStdWString(rec->text));
    }
    if (rec->exStyle & WS_EX_LAYERED)
        widget->setAttribute(Qt::WA_TranslucentBackground);
    const int cx = cs.cx == CW_USEDEFAULT_VALUE ? 640 : std::max(0, cs.cx);
    const int cy = cs.cy == CW_USEDEFAULT_VALUE ? 480 : std::max(0, cs.cy);
    const int px = cs.x == CW_USEDEFAULT_VALUE ? 0 : cs.x;
    const int py = cs.y == CW_USEDEFAULT_VALUE ? 0 : cs.y;
    if (!(style & WS_CHILD))
        HoldFixedSize(widget, style, cx, cy);
    widget->setGeometry(px, py, cx, cy);
    if (style & WS_DISABLED)
        widget->setEnabled(false);
    BindWidget(rec, widget);
    InstallBridge(this);
    AttachWindowBars(m_hWnd, style);
    // A control takes its window name as its first text, as its class
    // procedure does on creation (an edit's contents, a button's label).
    if (auto* proc = dynamic_cast<kavo::win::IControlProc*>(widget); proc && !rec->text.empty()) {
        LRESULT ignored = 0;
        proc->ControlProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(rec->text.c_str()), &ignored);
    }
    if (!(style & WS_CHILD))
        TouchTopLevel(m_hWnd);

    PreSubclassWindow();
    if (CallWndProc(this, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    if (!m_hWnd)
        return FALSE;
    SyncSizeAndPlace(m_hWnd);
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    WndRecord* rec = Record(m_hWnd);
    if (!rec || rec->destroying || !IsInterfaceThread())
        return FALSE;
    const HWND hWnd = m_hWnd;
    QPointer<QWidget> widget = rec->widget;
    if (widget && widget->isVisible()) {
        const bool active = widget->isWindow() && widget->isActiveWindow();
        widget->hide();
        if (active)
            PassActivation(rec);
    }
    DestroyPhase1(rec);
    // A WM_DESTROY handler may have destroyed the window already.
    if (WndRecord* again = Record(hWnd); again && !again->destroying)
        DestroyPhase2(again);
    // Remove every record of the tree, then the widgets (later: an event of
    // one of them may be running now).
    std::vector<HWND> gone{hWnd};
    if (widget) {
        for (QWidget* w : widget->findChildren<QWidget*>()) {
            if (WndRecord* r = RecordOf(w))
                gone.push_back(r->hwnd);
        }
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    for (HWND h : gone) {
        if (WndRecord* r = Record(h); r && r->destroying)
            DeleteRecord(h);
    }
    return TRUE;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    CWnd* item = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    return item ? SubclassWindow(item->m_hWnd) : FALSE;
}

BOOL CWnd::Attach(HWND hWndNew)
{
    WndRecord* rec = Record(hWndNew);
    if (m_hWnd || !rec || rec->destroying)
        return FALSE;
    CWnd* previous = rec->pWnd;
    const bool ownedPrevious = rec->ownsObject;
    rec->pWnd = this;
    rec->ownsObject = false;
    m_hWnd = hWndNew;
    if (previous && previous != this) {
        previous->m_hWnd = HWND();
        if (ownedPrevious)
            delete previous;
    }
    return TRUE;
}

HWND CWnd::Detach()
{
    return UnsubclassWindow();
}

HWND CWnd::UnsubclassWindow()
{
    WndRecord* rec = Record(m_hWnd);
    if (!rec)
        return HWND();
    const HWND hWnd = m_hWnd;
    // The window lives on with a plain object of the layer.
    rec->pWnd = new CWnd;
    rec->pWnd->m_hWnd = hWnd;
    rec->ownsObject = true;
    m_hWnd = HWND();
    return hWnd;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

// ---- Relations ----

CWnd* CWnd::GetParent() const
{
    WndRecord* rec = Record(m_hWnd);
    if (!rec)
        return nullptr;
    if (rec->style & WS_CHILD)
        return rec->widget ? WndOf(rec->widget->parentWidget()) : nullptr;
    return FromHandle(rec->owner);
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    WndRecord* rec = Record(m_hWnd);
    if (!rec || !rec->widget)
        return nullptr;
    CWnd* old = GetParent();
    QWidget* parentWidget = WidgetOf(pWndNewParent);
    const bool visible = !rec->widget->isHidden();
    const QPoint pos = rec->widget->pos();
    if ((rec->style & WS_CHILD) && parentWidget) {
        rec->widget->setParent(parentWidget);
    } else if (rec->style & WS_CHILD) {
        rec->widget->setParent(nullptr, TopLevelFlags(rec->style, rec->exStyle, false));
        TouchTopLevel(m_hWnd);
    } else {
        rec->owner = pWndNewParent ? pWndNewParent->m_hWnd : HWND();
        rec->widget->setParent(parentWidget ? parentWidget->window() : nullptr,
                               TopLevelFlags(rec->style, rec->exStyle, parentWidget != nullptr));
    }
    rec->widget->move(pos);
    if (visible)
        rec->widget->show();
    return old;
}

CWnd* CWnd::GetOwner() const
{
    WndRecord* rec = Record(m_hWnd);
    if (!rec)
        return nullptr;
    return rec->owner ? FromHandle(rec->owner) : GetParent();
}

void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    if (WndRecord* rec = Record(m_hWnd))
        rec->owner = pOwnerWnd ? pOwnerWnd->m_hWnd : HWND();
}

CWnd* CWnd::GetTopLevelParent() const
{
    const CWnd* p = this;
    for (CWnd* up = p->GetParentOwner(); up; up = up->GetParentOwner())
        p = up;
    return const_cast<CWnd*>(p);
}

CWnd* CWnd::GetParentOwner() const
{
    WndRecord* rec = Record(m_hWnd);
    if (!rec)
        return nullptr;
    return (rec->style & WS_CHILD) ? GetParent() : FromHandle(rec->owner);
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    return pWnd ? ::IsChild(m_hWnd, pWnd->m_hWnd) : FALSE;
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    return FromHandle(::GetWindow(m_hWnd, nCmd));
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

int CWnd::SetDlgCtrlID(int nID)
{
    WndRecord* rec = Record(m_hWnd);
    if (!rec)
        return 0;
    const int old = rec->id;
    rec->id = nID;
    return old;
}

CWnd* CWnd::ChildWindowFromPoint(POINT point, UINT) const
{
    return FromHandle(::ChildWindowFromPoint(m_hWnd, point));
}

CWnd* CWnd::WindowFromPoint(POINT point)
{
    return FromHandle(::WindowFromPoint(point));
}

// ---- Styles ----

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_EXSTYLE));
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    const DWORD old = GetStyle();
    const DWORD now = (old & ~dwRemove) | dwAdd;
    if (now == old)
        return FALSE;
    SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(now));
    if (nFlags)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    const DWORD old = GetExStyle();
    const DWORD now = (old & ~dwRemove) | dwAdd;
    if (now == old)
        return FALSE;
    SetWindowLongW(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(now));
    if (nFlags)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

// ---- State ----

BOOL CWnd::ShowWindow(int nCmdShow)
{
    return ::ShowWindow(m_hWnd, nCmdShow);
}

BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    return ::EnableWindow(m_hWnd, bEnable);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::IsIconic() const
{
    QWidget* w = WidgetOf(m_hWnd);
    return w && w->isWindow() && w->isMinimized();
}

BOOL CWnd::IsZoomed() const
{
    QWidget* w = WidgetOf(m_hWnd);
    return w && w->isWindow() && w->isMaximized();
}

// ---- Text, font, icon ----

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : L""));
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowTextW(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const
{
    const int length = GetWindowTextLength();
    CString text;
    LPTSTR buffer = text.GetBuffer(length + 1);
    const int copied = ::GetWindowTextW(m_hWnd, buffer, length + 1);
    text.ReleaseBuffer(copied);
    rString = text;
}

int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLengthW(m_hWnd);
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    WndRecord* rec = Record(m_hWnd);
    if (!rec)
        return HICON();
    HICON& slot = bBigIcon ? rec->bigIcon : rec->smallIcon;
    const HICON old = slot;
    slot = hIcon;
    return old;
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    WndRecord* rec = Record(m_hWnd);
    return rec ? (bBigIcon ? rec->bigIcon : rec->smallIcon) : HICON();
}

// ---- Dialog items ----

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    if (CWnd* item = GetDlgItem(nID))
        item->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    if (CWnd* item = GetDlgItem(nID))
        item->GetWindowText(rString);
    return rString.GetLength();
}

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const
{
    CWnd* item = GetDlgItem(nID);
    if (!item) {
        if (lpStr && nMaxCount > 0)
            lpStr[0] = 0;
        return 0;
    }
    return item->GetWindowText(lpStr, nMaxCount);
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    CString text;
    if (bSigned)
        text.Format(L"%d", static_cast<int>(nValue));
    else
        text.Format(L"%u", nValue);
    SetDlgItemText(nID, text);
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    CString text;
    GetDlgItemText(nID, text);
    text.Trim();
    const std::wstring s = text.ToStd();
    std::size_t pos = 0;
    bool ok = false;
    long long value = 0;
    try {
        value = bSigned ? std::stoll(s, &pos) : static_cast<long long>(std::stoull(s, &pos));
        ok = pos == s.size() && !s.empty() && (bSigned || s[0] != L'-') &&
             value >= (bSigned ? INT32_MIN : 0) && value <= (bSigned ? INT32_MAX : UINT32_MAX);
    } catch (...) {
        ok = false;
    }
    if (lpTrans)
        *lpTrans = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(value) : 0;
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck, 0);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    CWnd* item = GetDlgItem(nIDButton);
    return item ? static_cast<UINT>(item->SendMessage(BM_GETCHECK, 0, 0)) : 0;
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        CheckDlgButton(id, id == nIDCheckButton ? 1u : 0u);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
        if (IsDlgButtonChecked(id))
            return id;
    }
    return 0;
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* item = GetDlgItem(nID);
    return item ? item->SendMessage(message, wParam, lParam) : 0;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    for (WndRecord* child : ChildRecords(Record(m_hWnd), false)) {
        const HWND h = child->hwnd;
        if (CWnd* w = FromHandle(h)) {
            w->SendMessage(message, wParam, lParam);
            if (bDeep && IsLive(h))
                w->SendMessageToDescendants(message, wParam, lParam, TRUE);
        }
    }
}

// ---- Window classes ----

LPCTSTR AfxRegisterWndClass(UINT, HCURSOR, HBRUSH, HICON)
{
    return L"AfxWnd";
}
