#pragma once

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <deque>
#include <vector>

// The name search of a page's device tree: an index of department, device and
// channel names in tree order, the items whose name holds the searched text
// (ignoring case) shown one after the other, and the page's last ten texts.
// Window-free: the page indexes its tree and selects what comes back.
struct tagPbSearchItem
{
    int kind = 2;
    HTREEITEM item = nullptr;
    CString name;
};

class CTreeNameSearch
{
public:
    static constexpr size_t kHistorySize = 10;

    // Empties the index and forgets the hits, so a reload never shows a stale item.
    void ClearIndex();
    void IndexItem(HTREEITEM item, const CString& name);
    // Empties the index and leaves it to be made anew before the next search
    // (the tree refilled); ClearIndex begins the making.
    void MarkStale();
    bool IsStale() const { return m_stale; }

    // The next hit for text, or null when the text is empty or no name holds it
    // (the page then says "Can't find next!"). A found text enters the history.
    HTREEITEM FindNext(const CString& text);

    const std::deque<CString>& History() const { return m_history; }
    const std::vector<tagPbSearchItem>& Index() const { return m_index; }

private:
    void Remember(const CString& text);

    std::vector<tagPbSearchItem> m_index;
    std::vector<HTREEITEM> m_hits;
    size_t m_hitIndex = 0;
    HTREEITEM m_lastHit = nullptr;
    CString m_lastText;
    std::deque<CString> m_history;
    bool m_stale = false;
};
