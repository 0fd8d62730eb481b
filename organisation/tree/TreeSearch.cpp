/*
 * Implements find-next for the device tree panel and the search dialog. Both searches collect
 * matching items into a hit list when their criteria change, then step through that list on
 * repeated calls. The hit list does the wrapping and passes over repeats of the item given last.
 */
#include "organisation/tree/TreeSearch.h"

#include <algorithm>

void CSearchHits::Clear()
{
    Reset({});
}

void CSearchHits::Reset(std::vector<HTREEITEM> hits)
{
    // An entry without a tree item cannot be selected; left in, it would equal
    // the cleared last hit for ever and Next would never return.
    std::erase(hits, HTREEITEM());
    m_hits = std::move(hits);
    m_cursor = 0;
    m_lastHit = HTREEITEM();
}

HTREEITEM CSearchHits::Next()
{
    if (m_hits.empty())
        return HTREEITEM();
    // The last hit is cleared along with the cursor, so that a list with a single hit can give it
    // again.
    if (m_cursor >= m_hits.size()) {
        m_cursor = 0;
        m_lastHit = HTREEITEM();
    }
    HTREEITEM hit = m_hits[m_cursor];
    // An item can be listed several times in a row, once per matching text. With hits A, A, B the
    // calls give A, then B, then A again. Wrapping clears the last hit, which ends the loop
    // because no stored hit is null.
    while (hit == m_lastHit) {
        if (++m_cursor >= m_hits.size()) {
            m_cursor = 0;
            m_lastHit = HTREEITEM();
        }
        hit = m_hits[m_cursor];
    }
    ++m_cursor;
    m_lastHit = hit;
    return hit;
}

void CTreeSearch::Reset()
{
    m_lastText.Empty();
    m_hits.Clear();
}

HTREEITEM CTreeSearch::FindNext(const CString& text, const std::vector<tagSearchItem>& index,
                                const std::function<bool(const tagSearchItem&)>& skip)
{
    CString lowered = text;
    lowered.MakeLower();
    CString last = m_lastText;
    last.MakeLower();
    // An empty stored text counts as no search yet, so the call after Reset rebuilds the hits even
    // for the same text.
    if (lowered != last || m_lastText.IsEmpty()) {
        m_lastText = text;
        std::vector<HTREEITEM> hits;
        for (const tagSearchItem& entry : index) {
            CString entryText = entry.text;
            entryText.MakeLower();
            // skip is asked only while the hits are rebuilt; a later change in its answer shows
            // once the text changes or Reset is called.
            if (entryText.Find(lowered) >= 0 && !(skip && skip(entry)))
                hits.push_back(entry.item);
        }
        m_hits.Reset(std::move(hits));
    }
    return m_hits.Next();
}

void CTreeSearch::AddRecent(const CString& text)
{
    // A repeated text keeps its old place, so the list is ordered by first use.
    if (std::find(m_recent.begin(), m_recent.end(), text) != m_recent.end())
        return;
    m_recent.push_back(text);
    if (m_recent.size() > kMaxRecent)
        m_recent.erase(m_recent.begin());
}

HTREEITEM CKindSearch::FindNext(const CString& text, int kindMask, const std::vector<tagSearchItem>& list)
{
    // m_started is needed because an empty text with mask 0 equals the initial members. A change
    // in the list alone does not rebuild the hits.
    if (!m_started || text != m_lastText || kindMask != m_lastKinds) {
        m_started = true;
        m_lastText = text;
        m_lastKinds = kindMask;
        std::vector<HTREEITEM> hits;
        for (const tagSearchItem& entry : list) {
            // The range check keeps the shift valid; kind 3 tests 1 << 2, which is mask bit 4.
            const bool kindChosen = entry.kind >= 1 && entry.kind <= 3 && (kindMask & (1 << (entry.kind - 1))) != 0;
            if (kindChosen && entry.text.Find(text) >= 0)
                hits.push_back(entry.item);
        }
        m_hits.Reset(std::move(hits));
    }
    return m_hits.Next();
}
