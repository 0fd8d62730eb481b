#include "shell/LockSign.h"

#include "core/language/InitLanguage.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"

namespace {

constexpr COLORREF kBackColour = RGB(0x34, 0x34, 0x34);
constexpr COLORREF kTextColour = RGB(0xFF, 0xD0, 0x40);
constexpr int kHeight = 30;
constexpr int kPadding = 24;
constexpr int kTop = 6;

CString SignText()
{
    return LangText(L"The screen is locked. Click to unlock.");
}

} // namespace

BEGIN_MESSAGE_MAP(CLockSign, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CLockSign::Follow(bool locked, CWnd* main)
{
    if (!locked) {
        if (IsShown())
            ShowWindow(SW_HIDE);
        return;
    }
    if (!main || !main->GetSafeHwnd() || !main->IsWindowVisible())
        return;
    // It stays on top, so that no window brought up while locked (an alarm's
    // map, the alarm centre) covers it and makes the screen look live.
    if (!GetSafeHwnd() && !CreateEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, AfxRegisterWndClass(0), L"",
                                    WS_POPUP, CRect(0, 0, 1, 1), main, 0))
        return;
    if (IsShown())
        return;
    // Its words are its window text too, in the language of the moment.
    const CString text = SignText();
    SetWindowText(text);
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    const int width = dc.GetTextExtent(text).cx + 2 * kPadding;
    dc.SelectObject(old);
    CRect frame;
    main->GetWindowRect(&frame);
    SetWindowPos(&CWnd::wndTopMost, frame.left + (frame.Width() - width) / 2, frame.top + kTop, width, kHeight,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

bool CLockSign::IsShown() const
{
    return GetSafeHwnd() && IsWindowVisible();
}

void CLockSign::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kBackColour);
    CFont* old = dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kTextColour);
    CString text;
    GetWindowText(text);
    dc.DrawText(text, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(old);
}
