/*
 * Moves values between a dialog's variables and its controls in the direction set by one flag, and
 * checks them on the way in. UpdateData builds a CDataExchange and hands it to DoDataExchange,
 * whose overrides call the DDX functions to transfer and the DDV functions to check. Both share
 * the last prepared control, so a DDV call belongs right after the DDX call for the same control.
 * A bad entry ends in Fail, which unwinds by exception to UpdateData; values stored before that
 * point keep their new contents.
 */
#include "platform/win/DataExchange.h"

#include "platform/win/MessageBox.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Wnd.h"

#include <cerrno>
#include <climits>
#include <cwchar>

namespace {

// Thrown by Fail and caught by UpdateData: the exchange stops at the bad entry.
struct DataExchangeFailure
{
};

// Goes through PrepareCtrl, so the control also becomes the one Fail focuses, without the text
// selection an edit control gets.
CWnd* Control(CDataExchange* pDX, int nIDC)
{
    return CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
}

// Accepts a whole decimal number with blanks around it: " 42 " gives 42, while "12abc" stops at
// the "a" and fails.
bool ParseLong(const CString& text, long long& out)
{
    CString t = text;
    t.Trim();
    // Without this test an empty text would pass as 0, because wcstoll then stops at once on the
    // terminating zero.
    if (t.IsEmpty())
        return false;
    wchar_t* end = nullptr;
    // wcstoll sets errno on overflow but does not reset it on success, so a stale value would
    // reject good input.
    errno = 0;
    out = std::wcstoll(t.GetString(), &end, 10);
    return errno == 0 && end && *end == 0;
}

// The bounds and the parsed number are long long, so a value that T can't hold is seen before the
// cast. For UINT, "4294967295" is accepted, while "4294967296" and "-1" are refused.
template <class T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, long long low, long long high)
{
    CWnd* ctrl = CWnd::FromHandle(pDX->PrepareEditCtrl(nIDC));
    if (!ctrl)
        return;
    if (pDX->m_bSaveAndValidate) {
        CString text;
        ctrl->GetWindowText(text);
        long long parsed = 0;
        if (!ParseLong(text, parsed) || parsed < low || parsed > high) {
            AfxMessageBox(L"Please enter an integer.", MB_ICONEXCLAMATION);
            // Fail throws, so the assignment below is skipped and value keeps its old contents.
            pDX->Fail();
        }
        value = static_cast<T>(parsed);
    } else {
        CString text;
        // A negative lower bound marks a signed T, which selects the matching format.
        if (low < 0)
            text.Format(L"%lld", static_cast<long long>(value));
        else
            text.Format(L"%llu", static_cast<unsigned long long>(value));
        ctrl->SetWindowText(text);
    }
}

} // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(), m_bEditLastControl(FALSE)
{
}

// Records the handle even when it is null, so a missing control replaces the previous one as the
// last control. The edit flag is reset too, as it describes this control alone.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    const HWND h = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : HWND();
    m_hWndLastControl = h;
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    const HWND h = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail()
{
    // While filling the controls there is no user entry to correct, so the focus stays where it
    // is.
    if (!m_bSaveAndValidate)
        throw DataExchangeFailure{};
    if (CWnd* ctrl = CWnd::FromHandle(m_hWndLastControl)) {
        ctrl->SetFocus();
        // Selects the whole text, so the next key typed replaces the bad entry.
        if (m_bEditLastControl)
            ctrl->SendMessage(EM_SETSEL, 0, -1);
    }
    throw DataExchangeFailure{};
}

// Returns FALSE when Fail ended the exchange. Other exceptions pass through to the caller.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

// Nothing to exchange by default, so UpdateData returns TRUE for a window that doesn't override
// this.
void CWnd::DoDataExchange(CDataExchange*) {}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    CWnd* ctrl = CWnd::FromHandle(pDX->PrepareEditCtrl(nIDC));
    if (!ctrl)
        return;
    if (pDX->m_bSaveAndValidate)
        ctrl->GetWindowText(value);
    else
        ctrl->SetWindowText(value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    ExchangeInteger(pDX, nIDC, value, INT_MIN, INT_MAX);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    ExchangeInteger(pDX, nIDC, value, 0, UINT_MAX);
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    ExchangeInteger(pDX, nIDC, value, LONG_MIN, LONG_MAX);
}

// As with integers, the whole trimmed text must be a number, and a refused entry leaves value
// unchanged. Empty text is refused rather than read as 0.
void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    CWnd* ctrl = CWnd::FromHandle(pDX->PrepareEditCtrl(nIDC));
    if (!ctrl)
        return;
    if (pDX->m_bSaveAndValidate) {
        CString text;
        ctrl->GetWindowText(text);
        text.Trim();
        wchar_t* end = nullptr;
        const double parsed = text.IsEmpty() ? 0.0 : std::wcstod(text.GetString(), &end);
        if (text.IsEmpty() || !end || *end != 0) {
            AfxMessageBox(L"Please enter a number.", MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = parsed;
    } else {
        CString text;
        text.Format(L"%.15g", value);
        ctrl->SetWindowText(text);
    }
}

// A value outside 0 to 2 is shown as unchecked: 3 is sent as 0.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* ctrl = Control(pDX, nIDC);
    if (!ctrl)
        return;
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(ctrl->SendMessage(BM_GETCHECK));
    else
        ctrl->SendMessage(BM_SETCHECK, static_cast<WPARAM>(value < 0 || value > 2 ? 0 : value));
}

// Walks the sibling windows from nIDC in z-order up to the next one with WS_GROUP. On saving, the
// first checked button wins and -1 remains if there is none; on filling, -1 unchecks them all.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* first = Control(pDX, nIDC);
    if (!first)
        return;
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (CWnd* w = first; w; w = w->GetWindow(GW_HWNDNEXT), ++index) {
        // The first button normally carries WS_GROUP itself, so it must not end the loop.
        if (w != first && (w->GetStyle() & WS_GROUP))
            break;
        const DWORD kind = w->GetStyle() & BS_TYPEMASK;
        if (kind != BS_RADIOBUTTON && kind != BS_AUTORADIOBUTTON)
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (w->SendMessage(BM_GETCHECK) != 0 && value == -1)
                value = index;
        } else {
            w->SendMessage(BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

// Runs in both directions but binds only while rControl has no window, so repeated UpdateData
// calls don't subclass again. A missing control is looked for again at the next exchange.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd)
        return;
    const HWND h = pDX->PrepareCtrl(nIDC);
    if (h)
        rControl.SubclassWindow(h);
}

// The index is -1 when nothing is selected, and writing -1 clears the selection.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    CWnd* ctrl = Control(pDX, nIDC);
    if (!ctrl)
        return;
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(ctrl->SendMessage(CB_GETCURSEL));
    else
        ctrl->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index));
}

// On filling, first tries to select a list item that begins with the text; if there is none, the
// text is set directly.
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    CWnd* ctrl = Control(pDX, nIDC);
    if (!ctrl)
        return;
    if (pDX->m_bSaveAndValidate) {
        ctrl->GetWindowText(value);
    } else if (ctrl->SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR) {
        ctrl->SetWindowText(value);
    }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    CWnd* ctrl = Control(pDX, nIDC);
    if (!ctrl)
        return;
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(ctrl->SendMessage(LB_GETCURSEL));
    else
        ctrl->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index));
}

// On saving, a text of exactly nChars characters still passes. On filling, the limit goes to the
// last prepared control, and only if that was prepared as an edit control.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            CString text;
            text.Format(L"Please enter no more than %d characters.", nChars);
            AfxMessageBox(text, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
        ::SendMessageW(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    }
}

// Both bounds are allowed values. The check runs on saving only, after the DDX call has already
// stored the value.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) {
        CString text;
        text.Format(L"Please enter an integer between %d and %d.", minVal, maxVal);
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}
