#include "platform/win/MessageBox.h"

#include "platform/win/Resource.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinApp.h"
#include "platform/win/Wnd.h"

int MessageBoxW(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType)
{
    kavo::CMessageBoxRequest request;
    request.owner = hWnd;
    request.text = lpText ? lpText : L"";
    // Windows captions a box without a caption "Error".
    request.caption = lpCaption ? lpCaption : L"Error";
    request.type = uType;
    return kavo::CUiHook::Current().ShowMessageBox(request);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    return ::MessageBoxW(m_hWnd, lpszText, lpszCaption ? lpszCaption : AfxGetAppName(), nType);
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    CWnd* owner = CWnd::GetActiveWindow();
    if (!owner)
        owner = AfxGetMainWnd();
    return ::MessageBoxW(owner ? owner->m_hWnd : HWND(), lpszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    LPCTSTR text = FindResourceString(nIDPrompt);
    return AfxMessageBox(text ? text : L"", nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}
