#pragma once

// Private: what the control wrappers share to talk to their window. A query of
// a const wrapper still sends a message, which changes nothing the caller sees.

#include "platform/win/Wnd.h"

namespace kavo::win::detail {

inline LRESULT Send(const CWnd* control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return const_cast<CWnd*>(control)->SendMessage(message, wParam, lParam);
}

// A text parameter; null is sent as the empty text.
inline LPARAM Text(LPCTSTR text)
{
    return reinterpret_cast<LPARAM>(text ? text : L"");
}

// An index parameter; -1 keeps all its bits.
inline WPARAM Index(int index)
{
    return static_cast<WPARAM>(static_cast<LONG_PTR>(index));
}

} // namespace kavo::win::detail
