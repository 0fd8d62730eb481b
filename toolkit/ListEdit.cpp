/*
 * Filters the keys typed into a small edit and hides it when the focus leaves. With the limit 128,
 * OnChar has AcceptsChar build the text the key would produce and drops the key when that text is
 * not allowed.
 */
#include "toolkit/ListEdit.h"

#include "platform/win/WinCrt.h"

#include <algorithm>
#include <cwctype>

IMPLEMENT_DYNAMIC(CListEdit, CEdit)

BEGIN_MESSAGE_MAP(CListEdit, CEdit)
    ON_WM_KILLFOCUS()
    ON_WM_CHAR()
END_MESSAGE_MAP()

CListEdit::~CListEdit() = default;

bool CListEdit::AcceptsChar(int limit, const CString& text, int selStart, int selEnd, UINT ch)
{
    // Backspace passes unchecked, so the field can be emptied.
    if (limit != 128 || ch == VK_BACK)
        return true;
    if (ch < L'0' || ch > L'9')
        return false;
    const int length = text.GetLength();
    selStart = std::clamp(selStart, 0, length);
    selEnd = std::clamp(selEnd, selStart, length);
    // With "12" and the caret at its end, 8 gives 128 and is taken, while 9 gives 129 and is
    // refused.
    CString result = text.Left(selStart) + CString(static_cast<wchar_t>(ch)) + text.Mid(selEnd);
    if (result.GetLength() > 3)
        return false;
    result.Trim();
    for (int i = 0; i < result.GetLength(); ++i)
        if (!std::iswdigit(result[i]))
            return false;
    const int value = result.IsEmpty() ? 0 : _wtoi(result);
    return value >= 1 && value <= 128;
}

void CListEdit::OnKillFocus(CWnd*)
{
    Default();
    ShowWindow(SW_HIDE);
}

void CListEdit::OnChar(UINT nChar, UINT, UINT)
{
    if (m_nLimit == 128)
    {
        CString text;
        GetWindowText(text);
        int start = 0;
        int end = 0;
        GetSel(start, end);
        if (!AcceptsChar(m_nLimit, text, start, end, nChar))
            return;
    }
    Default();
}
