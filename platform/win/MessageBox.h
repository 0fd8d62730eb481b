#pragma once

// Message boxes. They pass through the layer's UI hook (UiHook.h): the program
// shows a real box, a test answers from its responder and reads what was asked.
// The answer is the id of the button pressed (IDOK, IDYES, ...).

#include "platform/win/CString.h"
#include "platform/win/WinUser.h"

#include <vector>

namespace kavo {
// A button of a message box shown with words of its own: the id it answers
// with (IDYES, IDNO, ...) and its caption.
struct CBoxButtonText
{
    int id = 0;
    CString text;
};
} // namespace kavo

int MessageBoxW(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType);
inline int MessageBox(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType)
{
    return MessageBoxW(hWnd, lpText, lpCaption, uType);
}
// Captioned with the application's name, owned by the active window.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text is the string resource nIDPrompt.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

namespace kavo::win {
// A message box of the type's buttons, those named in buttons showing their
// own words (a question answered by what each button does); the answer, Esc
// and the close box are those of the type.
int MessageBoxWithButtonTexts(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType,
                              const std::vector<CBoxButtonText>& buttons);
// Installs the presenter that shows real message boxes and file and folder
// dialogs (the program calls it at start; tests install responders instead).
void InstallUiPresenter();
} // namespace kavo::win
