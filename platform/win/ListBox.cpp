/*
 * Turns each list box call into the matching LB_ message, so the object holds no items or
 * selection itself. Const queries go through Send and changes through SendMessage, with indexes
 * and text packed by the shared helpers. In the other direction, owner-draw requests arrive
 * through OnChildNotify and are passed to the virtual drawing methods.
 */
#include "platform/win/ListBox.h"

#include "platform/win/detail/ControlSend.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

using kavo::win::detail::Send;
using kavo::win::detail::Text;
using kavo::win::detail::Index;

CListBox::~CListBox()
{
    // Done here because in the base destructor virtual calls would no longer reach this class's
    // overrides.
    DestroyWindow();
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::GetCount() const { return static_cast<int>(Send(this, LB_GETCOUNT)); }
// In a multiple-selection list this is the caret row, whether or not it is selected.
int CListBox::GetCurSel() const { return static_cast<int>(Send(this, LB_GETCURSEL)); }
// Passing -1 clears the selection and still answers LB_ERR, so that result is not always a
// failure.
int CListBox::SetCurSel(int nSelect) { return static_cast<int>(SendMessage(LB_SETCURSEL, Index(nSelect))); }
int CListBox::GetSel(int nIndex) const { return static_cast<int>(Send(this, LB_GETSEL, Index(nIndex))); }
int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    // The parameters are the other way round from the other calls: the flag goes in wParam and the
    // index in lParam. Index -1 addresses every row.
    return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex));
}
int CListBox::GetSelCount() const { return static_cast<int>(Send(this, LB_GETSELCOUNT)); }
int CListBox::GetSelItems(int nMaxItems, int* rgIndex) const
{
    // rgIndex must have room for nMaxItems integers.
    return static_cast<int>(Send(this, LB_GETSELITEMS, Index(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
}
int CListBox::GetCaretIndex() const { return static_cast<int>(Send(this, LB_GETCARETINDEX)); }
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll)
{
    return static_cast<int>(SendMessage(LB_SETCARETINDEX, Index(nIndex), bScroll));
}
int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const
{
    // The message carries no buffer size, so the buffer must hold GetTextLen(nIndex) + 1
    // characters.
    return static_cast<int>(Send(this, LB_GETTEXT, Index(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
void CListBox::GetText(int nIndex, CString& rString) const
{
    kavo::win::detail::ItemText(this, LB_GETTEXTLEN, LB_GETTEXT, nIndex, rString);
}
int CListBox::GetTextLen(int nIndex) const { return static_cast<int>(Send(this, LB_GETTEXTLEN, Index(nIndex))); }
DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    return static_cast<DWORD_PTR>(Send(this, LB_GETITEMDATA, Index(nIndex)));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(SendMessage(LB_SETITEMDATA, Index(nIndex), static_cast<LPARAM>(dwItemData)));
}
int CListBox::GetTopIndex() const { return static_cast<int>(Send(this, LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int nIndex) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, Index(nIndex))); }
int CListBox::GetHorizontalExtent() const { return static_cast<int>(Send(this, LB_GETHORIZONTALEXTENT)); }
void CListBox::SetHorizontalExtent(int cxExtent) { SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(cxExtent)); }
// The rows share one height, so the index does not change the answer.
int CListBox::GetItemHeight(int nIndex) const { return static_cast<int>(Send(this, LB_GETITEMHEIGHT, Index(nIndex))); }
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    // The height travels in the low word; 0 and values above 255 are refused with LB_ERR.
    return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, Index(nIndex), MAKELPARAM(cyItemHeight, 0)));
}
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const
{
    return static_cast<int>(Send(this, LB_GETITEMRECT, Index(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    // The point goes out as two 16-bit halves and the answer comes back the same way: 0x00010003
    // means the nearest item is 3 and the point is outside, so 3 is returned and bOutside is set.
    const auto answer = static_cast<DWORD>(Send(this, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
    bOutside = HIWORD(answer) != 0;
    return LOWORD(answer);
}
// Returns the row the text landed on, which in a sorted list need not be the last.
int CListBox::AddString(LPCTSTR lpszItem) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, Text(lpszItem))); }
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    // Index -1 appends, and the given place is used even with LBS_SORT.
    return static_cast<int>(SendMessage(LB_INSERTSTRING, Index(nIndex), Text(lpszItem)));
}
// Returns the number of rows left, not the deleted index.
int CListBox::DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(LB_DELETESTRING, nIndex)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const
{
    return static_cast<int>(Send(this, LB_FINDSTRING, Index(nStartAfter), Text(lpszItem)));
}
int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    return static_cast<int>(Send(this, LB_FINDSTRINGEXACT, Index(nIndexStart), Text(lpszFind)));
}
int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem)
{
    return static_cast<int>(SendMessage(LB_SELECTSTRING, Index(nStartAfter), Text(lpszItem)));
}

// Does nothing by default; a derived class overrides it to paint a row.
void CListBox::DrawItem(LPDRAWITEMSTRUCT)
{
}

void CListBox::MeasureItem(LPMEASUREITEMSTRUCT)
{
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM)
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    else if (message == WM_MEASUREITEM)
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    else
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    // Reached only for the two owner-draw messages, which count as handled even when the virtual
    // method is empty.
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}
