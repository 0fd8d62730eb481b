#pragma once

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <functional>
#include <vector>

// A search entry of the device tree panel and of the search dialog.
struct tagSearchItem
{
    enum Kind : int { KIND_ID = 1, KIND_NAME = 2, KIND_ADDRESS = 3 };
    int kind = KIND_NAME;
    HTREEITEM item;
    CString text;
};

// Find-next over a list of hits: each call gives the next hit after the one
// given last, wrapping at the end; a single hit is given again and again.
class CSearchHits
{
public:
    void Clear();
    void Reset(std::vector<HTREEITEM> hits);
    bool IsEmpty() const { return m_hits.empty(); }
    const std::vector<HTREEITEM>& Hits() const { return m_hits; }
    HTREEITEM Next();

private:
    std::vector<HTREEITEM> m_hits;
    size_t m_cursor = 0;
    HTREEITEM m_lastHit;
};

// The panel's search box: letter case ignored, hits rebuilt only when the
// text changes; skip leaves out entries (channels of offline devices).
class CTreeSearch
{
public:
    static constexpr size_t kMaxRecent = 10;

    // Forgets the text the hits belong to (the index changed).
    void Reset();
    // The item to select next, 0 when nothing matches.
    HTREEITEM FindNext(const CString& text, const std::vector<tagSearchItem>& index,
                       const std::function<bool(const tagSearchItem&)>& skip);
    // Appends a text not yet among the recent ones, dropping the oldest past ten.
    void AddRecent(const CString& text);
    const std::vector<CString>& Recent() const { return m_recent; }

private:
    CString m_lastText;
    CSearchHits m_hits;
    std::vector<CString> m_recent;
};

// The search dialog's find: letter case counts, only entries of the chosen
// kinds (mask 1 id, 2 name, 4 address) match.
class CKindSearch
{
public:
    HTREEITEM FindNext(const CString& text, int kindMask, const std::vector<tagSearchItem>& list);

private:
    CString m_lastText;
    int m_lastKinds = 0;
    bool m_started = false;
    CSearchHits m_hits;
};
