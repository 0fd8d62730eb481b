/*
 * Keeps a fixed vector of pane states and the page, the run of positions that the split layout
 * currently shows. Changes of count, limit or selection keep the page within the limit and the
 * current pane within the page, which hit testing relies on. Rectangles come from the layout,
 * asked with the position relative to the page start.
 */
#include "platform/marlet/PaneGrid.h"

#include <algorithm>
#include <utility>

CPaneGrid::CPaneGrid() : m_panes(kMarletMaxPanes)
{
}

int CPaneGrid::IndexOf(uint32_t handle) const
{
    // Handle 0 marks an empty position, so a search for it would find one of those.
    if (handle == 0)
        return -1;
    for (int i = 0; i < m_maxCount; ++i)
        if (m_panes[static_cast<size_t>(i)].handle == handle)
            return i;
    return -1;
}

bool CPaneGrid::SetCount(int n)
{
    if (n < 1 || n > kMarletMaxPanes)
        return false;
    // Leaving the view of every pane, the new page begins at the current pane:
    // hosts page by showing all panes, selecting the start and setting the count.
    const bool wasWholeGrid = m_count >= m_maxCount;
    m_fullPane = false;
    m_count = std::min(n, m_maxCount);
    m_layout = CSplitLayout(m_count);
    // With all 100 shown and pane 10 current, a count of 4 gives page 10..13; a count of 9 after
    // that keeps the start at 10.
    if (wasWholeGrid || m_current < m_pageStart || m_current >= m_pageStart + m_count)
        m_pageStart = m_current;
    ClampPage();
    return true;
}

bool CPaneGrid::SetMaxCount(int n)
{
    if (n < 1 || n > kMarletMaxPanes)
        return false;
    m_maxCount = n;
    for (int i = n; i < kMarletMaxPanes; ++i)
        m_panes[static_cast<size_t>(i)] = tagPaneState{};
    // Lowered before the page is clamped, so that the page still holds the current pane.
    m_current = std::min(m_current, n - 1);
    if (m_count > n)
    {
        m_count = n;
        m_layout = CSplitLayout(n);
    }
    ClampPage();
    return true;
}

bool CPaneGrid::Select(int index)
{
    if (index < 0 || index >= m_maxCount)
        return false;
    m_current = index;
    if (index < m_pageStart || index >= m_pageStart + m_count)
    {
        // Near the end the clamp pulls the start back: selecting 99 with four panes shows 96..99.
        m_pageStart = index;
        ClampPage();
    }
    return true;
}

bool CPaneGrid::Exchange(int a, int b)
{
    if (a == b || !IsShown(a) || !IsShown(b))
        return false;
    // The current index is a position and does not follow the swapped contents.
    std::swap(m_panes[static_cast<size_t>(a)], m_panes[static_cast<size_t>(b)]);
    return true;
}

bool CPaneGrid::IsShown(int index) const
{
    if (m_fullPane)
        return index == m_current;
    return index >= m_pageStart && index < m_pageStart + m_count;
}

tagPaneRect CPaneGrid::PaneRect(int index, int clientWidth, int clientHeight) const
{
    if (!IsShown(index))
        return {};
    if (m_fullPane)
        return {0, 0, std::max(0, clientWidth), std::max(0, clientHeight)};
    return m_layout.PaneRect(index - m_pageStart, clientWidth, clientHeight);
}

int CPaneGrid::PaneAt(int x, int y, int clientWidth, int clientHeight) const
{
    // The current pane always lies in the page, so the page covers the full-pane mode too.
    for (int i = m_pageStart; i < m_pageStart + m_count; ++i)
    {
        if (!IsShown(i))
            continue;
        const tagPaneRect r = PaneRect(i, clientWidth, clientHeight);
        // Right and bottom edges are exclusive, so neighbouring panes never share a pixel.
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height)
            return i;
    }
    return -1;
}

void CPaneGrid::ClampPage()
{
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    m_pageStart = std::clamp(m_pageStart, 0, std::max(0, m_maxCount - m_count));
}
