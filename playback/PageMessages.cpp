/*
 * Keeps recent lines for a page and shows them in a bar made on demand; a line is stored before
 * the bar is tried, so it is kept even when no bar can be shown.
 */
#include "playback/PageMessages.h"

#include "core/context/CommonData.h"

namespace {

constexpr size_t kKeptLines = 50;

} // namespace

void CPageMessages::Show(CWnd* page, int colour, LPCTSTR text)
{
    const CString line(text ? text : L"");
    m_lines.push_back(line);
    while (m_lines.size() > kKeptLines)
        m_lines.pop_front();
    // While no bar could be made, the next line tries again.
    if (!m_bar) {
        if (CCommonData* context = CCommonData::PeekInstance())
            m_bar = context->GetPeerWindows().CreateMessageBar();
    }
    if (!m_bar || !page || !page->GetSafeHwnd())
        return;
    if (!m_bar->IsOpen())
        m_bar->Start(page);
    m_bar->Reposition();
    m_bar->AddMessage(static_cast<COLORREF>(colour), line);
}

void CPageMessages::OnPageMoved()
{
    if (m_bar && m_bar->IsOpen())
        m_bar->Reposition();
}

void CPageMessages::CloseBar()
{
    if (m_bar && m_bar->IsOpen())
        m_bar->Close();
}

void CPageMessages::Reset()
{
    m_lines.clear();
    // The bar object stays, so the next line can start it again.
    if (m_bar)
        m_bar->Close();
}
