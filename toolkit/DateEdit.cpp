/*
 * Keeps an edit field to a masked time by deciding each keystroke before the control sees it.
 * OnChar reads the text and selection from the window, TypeTimeChar works out the new ones without
 * touching the window, and OnChar writes them back. SetTimeMode switches this on; without it
 * characters get the default handling.
 */
#include "toolkit/DateEdit.h"

#include "platform/win/Sound.h"
#include "platform/win/WinUser.h"

#include <cwctype>

namespace {

// A '0' in the mask marks a digit position; in the template '_' marks a place to type and anything
// else is a separator.
constexpr const wchar_t* kTimeMask = L"00:00";
constexpr const wchar_t* kTimeTemplate = L"__:__";
constexpr int kMaskLength = 5;

bool Printable(UINT ch)
{
    return ch >= 0x20 && ch != 0x7F;
}

// Replaces the character after the caret (or appends) and moves past it.
void Overtype(CString& text, int& caret, wchar_t ch)
{
    if (caret < text.GetLength())
        text.SetAt(caret, ch);
    else
        text += ch;
    ++caret;
}

}  // namespace

IMPLEMENT_DYNAMIC(CDateEdit, CEdit)

BEGIN_MESSAGE_MAP(CDateEdit, CEdit)
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
    ON_MESSAGE(WM_CUT, &CDateEdit::OnRefusedEdit)
    ON_MESSAGE(WM_PASTE, &CDateEdit::OnRefusedEdit)
    ON_MESSAGE(WM_CLEAR, &CDateEdit::OnRefusedEdit)
END_MESSAGE_MAP()

CDateEdit::CDateEdit()
{
    ResetFormat();
}

CDateEdit::~CDateEdit() = default;

void CDateEdit::ResetFormat()
{
    m_bUseMask = FALSE;
    m_bTime = FALSE;
    m_strText.Empty();
    m_strMask.Empty();
    m_strTemplate.Empty();
    m_bTypingSeparator = FALSE;
}

void CDateEdit::SetTimeMode()
{
    ResetFormat();
    m_bUseMask = TRUE;
    m_bTime = TRUE;
    m_strMask = kTimeMask;
    m_strTemplate = kTimeTemplate;
    m_strText = L"     ";
    if (m_hWnd)
        SetWindowText(L"  :  ");
}

bool CDateEdit::IsValidTime(const CString& text)
{
    // The length is tested first, so the fixed indexes below stay inside the text.
    if (text.GetLength() != kMaskLength || text[2] != L':')
        return false;
    for (const int at : {0, 1, 3, 4})
        if (text[at] < L'0' || text[at] > L'9')
            return false;
    const int hour = (text[0] - L'0') * 10 + (text[1] - L'0');
    const int minute = (text[3] - L'0') * 10 + (text[4] - L'0');
    return hour <= 23 && minute <= 59;
}

// Text and selection are changed in place, and the result only says whether to beep, so false can
// also mean that nothing changed.
bool CDateEdit::TypeTimeChar(CString& text, int& selStart, int& selEnd, UINT ch)
{
    if (ch > 255)
        return false;
    const CString tmpl = kTimeTemplate;
    const CString mask = kTimeMask;
    if (ch == VK_BACK)
    {
        // Backspace only steps left; nothing is deleted.
        if (selStart != selEnd || selStart < 1 || selStart > text.GetLength())
            return true;
        selEnd = --selStart;
        return false;
    }
    if (!Printable(ch))
        return false;
    int caret = selStart;  // a selection collapses to its start
    if (caret >= kMaskLength)
        return true;
    // A caret standing on the colon moves past it first: 5 typed at position 2 of "12:34" gives
    // "12:54" with the caret at 4.
    if (tmpl[caret] != L'_')
        Overtype(text, caret, tmpl[caret]);
    // The key is tried on a copy padded to full length, so a short text can be checked too.
    CString candidate = text;
    while (candidate.GetLength() < kMaskLength)
        candidate += L' ';
    candidate.SetAt(caret, static_cast<wchar_t>(ch));
    // A blank skips the time check, which lets the user blank out a digit.
    if (ch != L' ')
    {
        if (mask[caret] != L'0' || !std::iswdigit(static_cast<wint_t>(ch)))
        {
            selStart = selEnd = caret;
            return true;
        }
        if (!IsValidTime(candidate))
        {
            // A first hour digit of 0 to 2 that makes no valid time starts a new hour: 2 typed at
            // the start of "07:30" would make "27:30", so the text becomes "20:00" with the caret
            // at 1.
            if (caret == 0 && ch <= L'2')
            {
                text = CString(static_cast<wchar_t>(ch)) + L"0:00";
                selStart = selEnd = 1;
            }
            else if (caret == 1 && ch <= L'3')
            {
                text = candidate.Left(2) + L":00";
                selStart = selEnd = 2;
            }
            else
            {
                // A digit that makes no time is refused without a beep.
                selStart = selEnd = caret;
            }
            return false;
        }
    }
    Overtype(text, caret, static_cast<wchar_t>(ch));
    // Step over a separator that follows.
    if (caret < kMaskLength && tmpl[caret] != L'_')
        Overtype(text, caret, tmpl[caret]);
    selStart = selEnd = caret;
    return false;
}

void CDateEdit::OnChar(UINT nChar, UINT, UINT)
{
    if (nChar > 255)
        return;
    if (!m_bUseMask || !m_bTime)
    {
        Default();
        return;
    }
    CString text;
    GetWindowText(text);
    int start = 0;
    int end = 0;
    GetSel(start, end);
    // Holds the text from before the key, so an unchanged text is not set again below.
    m_strText = text;
    if (!Printable(nChar) && nChar != VK_BACK)
    {
        Default();
        return;
    }
    m_bTypingSeparator = TRUE;
    const bool beep = TypeTimeChar(text, start, end, nChar);
    m_bTypingSeparator = FALSE;
    if (beep)
        MessageBeep(MB_OK);
    if (text != m_strText)
        SetWindowText(text);
    // Needed even when the text is unchanged, as Backspace only moves the caret, and after
    // SetWindowText, which resets the selection.
    SetSel(start, end);
}

void CDateEdit::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (m_bUseMask && (nChar == VK_INSERT || nChar == VK_DELETE))
        return;
    Default();
}

LRESULT CDateEdit::OnRefusedEdit(WPARAM, LPARAM)
{
    // Returning without Default drops the message, whether or not the mask is on.
    return 0;
}
