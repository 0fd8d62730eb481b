/*
 * Builds a window and its controls from a template and runs it modally or modelessly. DoModal,
 * Create and CreateIndirect meet in CreateFromTemplate, which makes the frame, then the controls,
 * and then sends WM_INITDIALOG before the window is shown. Esc, closing and Enter turn into
 * WM_COMMAND, and for IDOK and IDCANCEL the message map leads on to OnOK or OnCancel, which by
 * default call EndDialog. EndDialog stores m_nModalResult, where -1 means still running, and exits
 * the loop m_pModalLoop points to. DoModal then destroys the window and gives the owner its input
 * back.
 */
#include "platform/win/Dialog.h"

#include "platform/win/GdiObject.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Resource.h"
#include "platform/win/WinApp.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/Dispatch.h"
#include "platform/win/detail/ModalLoop.h"
#include "platform/win/detail/ModalScope.h"
#include "platform/win/detail/WndAccess.h"
#include "platform/win/detail/WndRecord.h"

#include <QEventLoop>
#include <QWidget>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <vector>
#include <string>

using namespace kavo::win;
using namespace kavo::win::detail;

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOkCommand)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancelCommand)
    ON_MESSAGE(WM_INITDIALOG, &CDialog::OnInitDialogMessage)
END_MESSAGE_MAP()

namespace {

// Window class names are compared without regard to case, as Windows does. Equal lengths are
// required first, so the loop can index both strings.
bool SameClass(const std::wstring& a, const wchar_t* b)
{
    if (!b || a.size() != std::wcslen(b))
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    }
    return true;
}

// Check boxes, radio buttons and group boxes are of class "Button" too, so callers also test the
// BS_ type. A window without a record is not a button.
bool IsButtonClass(HWND h)
{
    WndRecord* rec = Record(h);
    return rec && SameClass(rec->className, L"Button");
}

// The window a pop-up made for pParent is owned by, as Windows makes it: the
// first window up the parent chain that is not a child. Owners are not
// followed, so a page opened by an editor stays above that editor, not only
// above the main window that owns the editor.
CWnd* PopupOwnerOf(CWnd* pParent)
{
    // The result can be pParent itself, or null when it has no window or the chain ends without a
    // non-child window.
    CWnd* owner = pParent && pParent->m_hWnd ? pParent : nullptr;
    while (owner && (owner->GetStyle() & WS_CHILD))
        owner = owner->GetParent();
    return owner;
}

// Where a modal dialog's owner is: the given window's pop-up owner; without
// one, the window the user works in (the framework's last active pop-up),
// else the main window.
CWnd* SafeOwner(CWnd* pParent)
{
    // A given parent is final: if it has no window the dialog gets no owner, and the active window
    // is not tried.
    if (pParent)
        return PopupOwnerOf(pParent);
    if (CWnd* active = CWnd::GetActiveWindow(); active && active->IsWindowVisible())
        return PopupOwnerOf(active);
    return PopupOwnerOf(AfxGetMainWnd());
}

} // namespace

// The base units of 8 by 16 hold until a template with a font size replaces them.
CDialog::CDialog()
    : m_nIDHelp(0), m_pParentWnd(nullptr), m_pTemplate(nullptr), m_nModalResult(-1), m_pModalLoop(nullptr),
      m_baseUnitX(8), m_baseUnitY(16), m_nDefId(0), m_hFont()
{
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog()
{
    m_nIDHelp = nIDTemplate;
    m_pParentWnd = pParentWnd;
}

// The derived part of the object is already gone here, so virtual calls made while the window is
// destroyed reach CDialog's versions, not a derived class's overrides.
CDialog::~CDialog()
{
    if (m_pModalLoop)
        m_pModalLoop->exit(IDCANCEL);
    // The window goes before the font its controls use.
    if (m_hWnd)
        DestroyWindow();
    if (m_hFont)
        ::DeleteObject(m_hFont);
}

BOOL CDialog::InitModalIndirect(const kavo::res::DialogEntry* pTemplate, CWnd* pParentWnd)
{
    // Only the pointer is kept, so the template must live until DoModal has used it. It then takes
    // precedence over a resource id.
    m_pTemplate = pTemplate;
    m_pParentWnd = pParentWnd;
    return pTemplate != nullptr;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDHelp = nIDTemplate;
    // Null keeps the parent given to the constructor.
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    return CreateFromTemplate(FindDialogResource(nIDTemplate), m_pParentWnd, false);
}

BOOL CDialog::CreateIndirect(const kavo::res::DialogEntry* pTemplate, CWnd* pParentWnd)
{
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    return CreateFromTemplate(pTemplate, m_pParentWnd, false);
}

BOOL CDialog::CreateFromTemplate(const kavo::res::DialogEntry* t, CWnd* pParentWnd, bool modal)
{
    // One object holds one window at a time; it can be created again once that window is gone.
    if (!t || m_hWnd)
        return FALSE;
    const DWORD style = t->style;
    const bool child = (style & WS_CHILD) != 0;
    // A modeless dialog made without a parent is owned by the main window, as
    // MFC makes it: it stays above the main window and goes with it.
    if (!pParentWnd && !child && !modal) {
        CWnd* main = AfxGetMainWnd();
        // The dialog may itself be the main window, and it cannot own itself.
        if (main && main != this && main->GetSafeHwnd())
            pParentWnd = main;
    }
    // The fallback when the template names no font size. It is a stock object and is never stored
    // in m_hFont, which the destructor deletes.
    HFONT font = HFONT::FromValue(GetStockObject(DEFAULT_GUI_FONT).Value());
    if (t->fontSize > 0) {
        const QSize units = DialogBaseUnits(t->fontFace, t->fontSize, t->fontWeight, t->fontItalic != 0);
        m_baseUnitX = units.width();
        m_baseUnitY = units.height();
        // Windows makes the template's font for the dialog; its controls get it too.
        LOGFONTW lf{};
        // Points to pixels at 96 dpi; the minus sign asks for character height without internal
        // leading. 9 points give -12, and 8 points give -11 after rounding.
        lf.lfHeight = -MulDiv(t->fontSize, 96, 72);
        lf.lfWeight = t->fontWeight;
        lf.lfItalic = static_cast<BYTE>(t->fontItalic ? 1 : 0);
        lf.lfCharSet = static_cast<BYTE>(t->fontCharset);
        // The structure was zeroed and the last element is never written, so a long face name is
        // cut but still terminated.
        if (t->fontFace)
            std::wcsncpy(lf.lfFaceName, t->fontFace, LF_FACESIZE - 1);
        if (m_hFont)
            ::DeleteObject(m_hFont);
        m_hFont = ::CreateFontIndirect(&lf);
        if (m_hFont)
            font = m_hFont;
    }
    CRect frame(t->x, t->y, t->x + t->cx, t->y + t->cy);
    // Needs the base units set above, which is why the font is dealt with first.
    MapDialogRect(&frame);
    CWnd* owner = child ? pParentWnd : PopupOwnerOf(pParentWnd);
    // A popup's template position is relative to its owner's client area.
    if (!child && owner && !(style & DS_ABSALIGN)) {
        CPoint origin(0, 0);
        owner->ClientToScreen(&origin);
        frame.OffsetRect(origin);
    }
    const LPCTSTR className = (t->className && *t->className) ? t->className : L"#32770";
    // WS_VISIBLE is held back so that the window does not appear half built. A modeless dialog is
    // shown at the end of this method, a modal one by DoModal.
    if (!CreateEx(t->exStyle, className, t->caption, (style & ~WS_VISIBLE) | (child ? 0 : WS_POPUP), frame.left,
                  frame.top, frame.Width(), frame.Height(), owner ? owner->m_hWnd : HWND(), HMENU(), nullptr))
        return FALSE;
    SetFont(CFont::FromHandle(font), FALSE);
    for (std::size_t i = 0; i < t->itemCount; ++i) {
        const kavo::res::DialogItemEntry& item = t->items[i];
        CRect r(item.x, item.y, item.x + item.cx, item.y + item.cy);
        MapDialogRect(&r);
        auto* control = new CWnd;
        // For a child window the menu parameter carries the control id, as in Win32.
        const BOOL made = control->CreateEx(item.exStyle, item.className, item.text, item.style | WS_CHILD, r.left,
                                            r.top, r.Width(), r.Height(), m_hWnd,
                                            HMENU::FromValue(static_cast<std::uint32_t>(item.id)), nullptr);
        // A control that cannot be made is left out and the dialog is still created.
        if (!made) {
            delete control;
            continue;
        }
        // No pointer to the control is kept here, so its window record is marked as the owner of
        // the object.
        if (WndRecord* rec = Record(control->m_hWnd))
            rec->ownsObject = true;
        control->SetFont(CFont::FromHandle(font), FALSE);
        // The first default push button sets the id, unless one is already set. Button types are
        // values within a mask, not single flags, and the same bits mean other things in other
        // classes, hence both tests.
        if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && IsButtonClass(control->m_hWnd) && !m_nDefId)
            m_nDefId = static_cast<UINT>(item.id);
    }
    // OnInitDialog may destroy the window, so the handle is copied first and checked afterwards.
    const HWND self = m_hWnd;
    const LRESULT focusDefault = SendMessage(WM_INITDIALOG, 0, 0);
    if (!IsWindow(self))
        return FALSE;
    // Zero means that OnInitDialog placed the focus itself, and it is left there.
    if (focusDefault) {
        // The first control that takes the keyboard gets it.
        for (CWnd* w = GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT)) {
            if ((w->GetStyle() & WS_TABSTOP) && w->IsWindowEnabled() && w->IsWindowVisible()) {
                w->SetFocus();
                break;
            }
        }
    }
    if (style & DS_CENTER)
        CenterWindow();
    if (!modal && (style & WS_VISIBLE))
        ShowWindow(SW_SHOW);
    return TRUE;
}

// Returns the value given to EndDialog, or -1 when there is no template, creation fails or the
// window is destroyed without EndDialog.
INT_PTR CDialog::DoModal()
{
    const kavo::res::DialogEntry* t = m_pTemplate ? m_pTemplate : FindDialogResource(m_nIDHelp);
    if (!t)
        return -1;
    CWnd* owner = SafeOwner(m_pParentWnd);
    // Only an owner that was enabled is disabled and later enabled again, so one already disabled
    // by an outer dialog stays so.
    const bool disableOwner = owner && owner->IsWindowEnabled();
    if (disableOwner)
        owner->EnableWindow(FALSE);
    // Reset for each run, so the same object can be shown again.
    m_nModalResult = -1;
    INT_PTR result = -1;
    if (CreateFromTemplate(t, owner, true)) {
        QEventLoop loop;
        // Qt applies a change of modality when the window is shown, so this comes before
        // ShowWindow.
        if (QWidget* w = WidgetOf(m_hWnd))
            w->setWindowModality(Qt::ApplicationModal);
        // EndDialog may already have been called by OnInitDialog.
        if (m_nModalResult == -1) {
            ShowWindow(SW_SHOWNORMAL);
            m_pModalLoop = &loop;
            // Lives as long as the loop runs and holds a callback that ends this run as a cancel.
            const CModalScope open([this] { EndDialog(IDCANCEL); });
            RunLoop(loop);
            m_pModalLoop = nullptr;
        }
        // Read before the window is destroyed, so an EndDialog call from a handler during
        // destruction cannot change what is returned.
        result = m_nModalResult;
        if (m_hWnd) {
            ShowWindow(SW_HIDE);
            DestroyWindow();
        }
    }
    // The owner's window may have been destroyed while the loop ran, so its handle is tested
    // again.
    if (disableOwner && owner->m_hWnd) {
        owner->EnableWindow(TRUE);
        owner->SetActiveWindow();
    }
    return result;
}

void CDialog::EndDialog(int nResult)
{
    // -1 is the mark for "still running" and so is no usable result. Stored before the loop is
    // looked at, because a call from OnInitDialog comes before there is a loop, and DoModal then
    // sees the value and skips it.
    m_nModalResult = nResult;
    if (m_pModalLoop)
        m_pModalLoop->exit(nResult);
    else if (m_hWnd && !QuitRequested())
        ShowWindow(SW_HIDE);
}

LRESULT CDialog::OnInitDialogMessage(WPARAM, LPARAM)
{
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    // Copies the members into the controls. An override that wants them filled calls this base
    // version.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // Copies the controls into the members; if that fails, the dialog stays open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    MapDialogUnits(lpRect, QSize(m_baseUnitX, m_baseUnitY));
}

void CDialog::SetDefID(UINT nID)
{
    // Only the id is stored, and no button changes its style. 0 brings back IDOK.
    m_nDefId = nID;
}

DWORD CDialog::GetDefID() const
{
    // The low word is the id and the high word the mark that there is one, so callers take LOWORD.
    // Without a set id the low word is IDOK, which is 1.
    return MAKELONG(m_nDefId ? m_nDefId : static_cast<UINT>(IDOK), DC_HASDEFID);
}

HWND CDialog::DefaultButton() const
{
    // Null when no control has the default id.
    return ::GetDlgItem(m_hWnd, static_cast<int>(LOWORD(GetDefID())));
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl)
        pWndCtrl->SetFocus();
}

namespace {

// The next (or previous) tab stop among the dialog's controls, wrapping around.
void StepFocus(HWND dialog, bool forward)
{
    std::vector<HWND> stops;
    // Only direct children are collected, in window order, and that order is the tab order.
    for (HWND h = ::GetWindow(dialog, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        const DWORD style = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE));
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED))
            stops.push_back(h);
    }
    if (stops.empty())
        return;
    const HWND focus = ::GetFocus();
    auto it = std::find(stops.begin(), stops.end(), focus);
    // If the focus is not on one of the stops, both directions start at the first.
    std::size_t index = 0;
    if (it != stops.end()) {
        const std::size_t at = static_cast<std::size_t>(it - stops.begin());
        // Adding the size before taking 1 away keeps the unsigned index from wrapping below zero.
        // With three stops, back from 0 gives (0 + 3 - 1) % 3 = 2, and forward from 2 gives 0.
        index = forward ? (at + 1) % stops.size() : (at + stops.size() - 1) % stops.size();
    }
    ::SetFocus(stops[index]);
}

} // namespace

void CDialog::NextDlgCtrl() const
{
    StepFocus(m_hWnd, true);
}

void CDialog::PrevDlgCtrl() const
{
    StepFocus(m_hWnd, false);
}

// TRUE means the key was used up here; FALSE lets it go on to the control.
BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)))
        return CWnd::PreTranslateMessage(pMsg);
    // Keys of a control inside a nested dialog belong to that dialog.
    for (HWND h = pMsg->hwnd; h && h != m_hWnd; h = ::GetParent(h)) {
        if (dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(h)))
            return FALSE;
    }
    if (pMsg->wParam == VK_ESCAPE) {
        // Sent even when there is no cancel button, with a null handle then, so Esc still reaches
        // OnCancel.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), HandleToLParam(::GetDlgItem(m_hWnd, IDCANCEL)));
        return TRUE;
    }
    if (pMsg->wParam == VK_RETURN) {
        // A control that wants Enter (a multi-line edit) keeps it.
        if (pMsg->hwnd != m_hWnd) {
            // The message goes along so that the control can decide about this very key.
            const LRESULT code = ::SendMessageW(pMsg->hwnd, WM_GETDLGCODE, pMsg->wParam, reinterpret_cast<LPARAM>(pMsg));
            const DWORD style = static_cast<DWORD>(GetWindowLongW(pMsg->hwnd, GWL_STYLE));
            WndRecord* rec = Record(pMsg->hwnd);
            const bool multiLineEdit = rec && SameClass(rec->className, L"Edit") && (style & ES_MULTILINE) &&
                                       (style & ES_WANTRETURN);
            if ((code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) || multiLineEdit)
                return FALSE;
            // Enter on a focused push button presses that button.
            if (IsButtonClass(pMsg->hwnd)) {
                const DWORD kind = style & BS_TYPEMASK;
                // Other button types, such as check boxes, do not take Enter and fall through to
                // the default button.
                if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_OWNERDRAW) {
                    SendMessage(WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(pMsg->hwnd), BN_CLICKED),
                                HandleToLParam(pMsg->hwnd));
                    return TRUE;
                }
            }
        }
        const UINT id = LOWORD(GetDefID());
        const HWND button = DefaultButton();
        // A disabled default button swallows the key. A missing one does not: the command is still
        // sent, so Enter reaches OnOK in a dialog without an OK button.
        if (button && !::IsWindowEnabled(button))
            return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), HandleToLParam(button));
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // Closing a dialog cancels it.
        NoteDefault(m_hWnd, message);
        // The window is not destroyed here; an OnCancel override that does not end the dialog
        // keeps it open.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), HandleToLParam(::GetDlgItem(m_hWnd, IDCANCEL)));
        return 0;
    case DM_GETDEFID:
        return static_cast<LRESULT>(GetDefID());
    case DM_SETDEFID:
        SetDefID(static_cast<UINT>(wParam));
        return TRUE;
    case WM_NCDESTROY:
        // If the window is destroyed without EndDialog, the loop must still end or DoModal would
        // not return. The result is then still -1.
        if (m_pModalLoop)
            m_pModalLoop->exit(m_nModalResult);
        return CWnd::DefWindowProc(message, wParam, lParam);
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
