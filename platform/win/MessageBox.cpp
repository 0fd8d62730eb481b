#include "platform/win/MessageBox.h"

#include "platform/win/Resource.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinApp.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/Dispatch.h"
#include "platform/win/detail/ModalScope.h"

#include <cwchar>
#include <utility>

namespace {

// Whether a window of the program that stays above the others is up (the
// start-up splash): a box under it could be neither seen nor answered. A
// tool tip stays above too, but goes by itself.
bool TopmostWindowShown()
{
    for (HWND h : kavo::win::detail::TopLevelOrder()) {
        if (!IsWindowVisible(h) || !(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST))
            continue;
        wchar_t name[32] = {};
        GetClassNameW(h, name, 32);
        if (std::wcscmp(name, L"tooltips_class32") != 0)
            return true;
    }
    return false;
}

int ShowBox(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType, std::vector<kavo::CBoxButtonText> buttons)
{
    kavo::CMessageBoxRequest request;
    request.owner = hWnd;
    request.text = lpText ? lpText : L"";
    // Windows captions a box without a caption "Error".
    request.caption = lpCaption ? lpCaption : L"Error";
    request.type = uType;
    if (TopmostWindowShown())
        request.type |= MB_TOPMOST;
    request.buttonTexts = std::move(buttons);
    kavo::IUiResponder& responder = kavo::CUiHook::Current();
    const kavo::win::detail::CModalScope open([&responder] { responder.CloseShown(); });
    return responder.ShowMessageBox(request);
}

} // namespace

int MessageBoxW(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType)
{
    return ShowBox(hWnd, lpText, lpCaption, uType, {});
}

int kavo::win::MessageBoxWithButtonTexts(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType,
                                         const std::vector<CBoxButtonText>& buttons)
{
    return ShowBox(hWnd, lpText, lpCaption, uType, buttons);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    return ::MessageBoxW(m_hWnd, lpszText, lpszCaption ? lpszCaption : AfxGetAppName(), nType);
}

namespace {

// The window a box without a named owner goes over: the active one, else the
// uppermost window the user can answer (a modal dialog shown before the main
// window, as the framework's last active pop-up), else the main window.
HWND SafeOwner()
{
    if (CWnd* active = CWnd::GetActiveWindow())
        return active->m_hWnd;
    for (HWND h : kavo::win::detail::TopLevelOrder()) {
        if (IsWindowVisible(h) && IsWindowEnabled(h))
            return h;
    }
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : HWND();
}

} // namespace

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    return ::MessageBoxW(SafeOwner(), lpszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    LPCTSTR text = FindResourceString(nIDPrompt);
    return AfxMessageBox(text ? text : L"", nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}
