#pragma once

// Private: what the control wrappers share to talk to their window. A query of
// a const wrapper still sends a message, which changes nothing the caller sees.

#include "platform/win/CString.h"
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

// An item's text through its length and text messages (CB_GETLBTEXTLEN and
// CB_GETLBTEXT, LB_GETTEXTLEN and LB_GETTEXT); empty for a bad index.
inline void ItemText(const CWnd* control, UINT lengthMessage, UINT textMessage, int index, CString& text)
{
    const int len = static_cast<int>(Send(control, lengthMessage, Index(index)));
    if (len < 0) {
        text.Empty();
        return;
    }
    Send(control, textMessage, Index(index), reinterpret_cast<LPARAM>(text.GetBuffer(len)));
    text.ReleaseBuffer(len);
}

} // namespace kavo::win::detail
