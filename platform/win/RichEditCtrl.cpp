/*
 * Drives a rich edit window by messages: the calls pack their arguments into wParam and lParam and
 * cast the answer back. Changes go through SendMessage, while the const readers that send a
 * message themselves use the Send helper. No text, selection or format is kept here, so the window
 * must exist before a call can have an effect. RichEditWidget has a case for the messages sent
 * here.
 */
#include "platform/win/RichEditCtrl.h"

#include "platform/win/detail/ControlSend.h"

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

using kavo::win::detail::Send;

CRichEditCtrl::~CRichEditCtrl()
{
    // Done here as well as in any base, because virtual calls made during a base destructor no
    // longer reach this class.
    DestroyWindow();
}

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"RichEdit20W", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const
{
    CHARRANGE range{};
    Send(this, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    nStartChar = range.cpMin;
    nEndChar = range.cpMax;
}

void CRichEditCtrl::SetSel(long nStartChar, long nEndChar)
{
    CHARRANGE range{static_cast<LONG>(nStartChar), static_cast<LONG>(nEndChar)};
    SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
    // A null text goes out as an empty one, which simply deletes the selection.
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText ? lpszNewText : L""));
}

long CRichEditCtrl::GetTextLength() const
{
    // Counts a paragraph end as two characters, so the result can exceed the highest selection
    // position.
    return static_cast<long>(Send(this, WM_GETTEXTLENGTH));
}

CString CRichEditCtrl::GetSelText() const
{
    long start = 0, end = 0;
    GetSel(start, end);
    CString all;
    GetWindowText(all);
    // The window text writes paragraph ends as "\r\n"; positions count one.
    all.Replace(L"\r\n", L"\r");
    // For "ab\r\ncd" with 3 to 5 selected, the text is now "ab\rcd" and Mid(3, 2) gives "cd";
    // unreplaced it would give "\nc". Paragraph ends inside the result stay "\r".
    return all.Mid(static_cast<int>(start), static_cast<int>(end - start));
}

int CRichEditCtrl::GetLineCount() const { return static_cast<int>(Send(this, EM_GETLINECOUNT)); }
BOOL CRichEditCtrl::LineScroll(int nLines, int nChars)
{
    // Lines travel in lParam and characters in wParam, the reverse of the parameter order.
    return static_cast<BOOL>(SendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines));
}
BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly))); }
void CRichEditCtrl::LimitText(long nChars) { SendMessage(EM_EXLIMITTEXT, 0, nChars); }
void CRichEditCtrl::HideSelection(BOOL bHide, BOOL bPerm)
{
    SendMessage(EM_HIDESELECTION, static_cast<WPARAM>(bHide), static_cast<LPARAM>(bPerm));
}
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr)
{
    return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, static_cast<WPARAM>(bSysColor), static_cast<LPARAM>(cr)));
}
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf)
{
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& cf)
{
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
}
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const
{
    return static_cast<DWORD>(Send(this, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}
DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask) { return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, dwEventMask)); }
DWORD CRichEditCtrl::GetEventMask() const { return static_cast<DWORD>(Send(this, EM_GETEVENTMASK)); }
void CRichEditCtrl::Copy() { SendMessage(WM_COPY); }
void CRichEditCtrl::Clear() { SendMessage(WM_CLEAR); }
