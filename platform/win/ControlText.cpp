/*
 * Gives control widgets the font and text kept in their window's record, and copies text out to
 * caller buffers. A window without a record yields an empty font or string.
 */
#include "platform/win/detail/ControlText.h"

#include "platform/win/Wnd.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/WndRecord.h"

#include <QWidget>

#include <algorithm>

namespace kavo::win {

HFONT ControlFontHandle(HWND hWnd)
{
    const detail::WndRecord* rec = detail::Record(hWnd);
    return rec ? rec->font : HFONT();
}

// Without a font set on the window, the widget's own is used, so widget must not be null.
QFont ControlFont(HWND hWnd, const QWidget* widget)
{
    const HFONT font = ControlFontHandle(hWnd);
    return font ? FontOf(font) : widget->font();
}

QString WindowQText(HWND hWnd)
{
    const detail::WndRecord* rec = detail::Record(hWnd);
    return rec ? QString::fromStdWString(rec->text) : QString();
}

// Truncates to fit and always terminates: "Hello" with room 4 stores "Hel" and returns 3, the
// terminator not counted.
int CopyToBuffer(const std::wstring& text, wchar_t* buffer, int room)
{
    if (!buffer || room <= 0)
        return 0;
    const auto n = std::min(static_cast<std::size_t>(room - 1), text.size());
    std::copy_n(text.c_str(), n, buffer);
    buffer[n] = L'\0';
    return static_cast<int>(n);
}

} // namespace kavo::win
