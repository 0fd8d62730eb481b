#pragma once

#include "core/roles/MessageBarRole.h"
#include "platform/win/Wnd.h"

#include <deque>
#include <memory>

// The message-bar lines of a record page: the last 50 are kept for the page,
// and the bar is made through the peer registry on the first line shown.
class CPageMessages
{
public:
    // Keeps the line and hands it to the bar over the page (started again
    // whenever it has closed); without a bar or a page window only keeps it.
    void Show(CWnd* page, int colour, LPCTSTR text);
    // Follows the page when it moves.
    void OnPageMoved();
    void CloseBar();
    // Forgets the lines and closes the bar.
    void Reset();

    const std::deque<CString>& Lines() const { return m_lines; }
    // The bar, once the first line has made it.
    IMessageBarRole* Bar() const { return m_bar.get(); }

private:
    std::deque<CString> m_lines;
    std::unique_ptr<IMessageBarRole> m_bar;
};
