#pragma once

// Private: what the controls of the layer share for text: the window's font
// (WM_SETFONT) as a QFont, the window text, wide/Qt conversions and copying
// into a caller's buffer within its size.

#include "platform/win/WinUser.h"

#include <QFont>
#include <QString>

#include <string>

class QWidget;

namespace kavo::win {

// The font set on the window, else the widget's own.
QFont ControlFont(HWND hWnd, const QWidget* widget);
// The font handle of the window (WM_SETFONT), or a null handle.
HFONT ControlFontHandle(HWND hWnd);
QString WindowQText(HWND hWnd);

inline QString ToQ(const std::wstring& s) { return QString::fromStdWString(s); }
inline std::wstring ToW(const QString& s) { return s.toStdWString(); }
inline QString ParamText(LPARAM lParam)
{
    const auto* s = reinterpret_cast<const wchar_t*>(lParam);
    return s ? QString::fromWCharArray(s) : QString();
}

// Copies text into buffer[room] with its terminating zero; the characters copied.
int CopyToBuffer(const std::wstring& text, wchar_t* buffer, int room);

} // namespace kavo::win
