/*
 * Finds tree items by a part of their name and steps through the hits, one per call. IndexItem
 * collects the names; FindNext builds the hit list when the text changes, otherwise moves on in it
 * and wraps at the end. Index and hits hold tree handles, so they must be cleared whenever the
 * tree is refilled.
 */
#include "playback/TreeNameSearch.h"

#include <algorithm>

namespace {

CString Upper(const CString& text)
{
    CString upper = text;
    upper.MakeUpper();
    return upper;
}

} // namespace

void CTreeNameSearch::ClearIndex()
{
    m_lastText.Empty();
    m_hits.clear();
    m_hitIndex = 0;
    m_lastHit = nullptr;
    m_index.clear();
    m_stale = false;
}

void CTreeNameSearch::MarkStale()
{
    // ClearIndex resets m_stale, so the flag has to be set after it.
    ClearIndex();
    m_stale = true;
}

void CTreeNameSearch::IndexItem(HTREEITEM item, const CString& name)
{
    m_index.push_back({2, item, name});
}

HTREEITEM CTreeNameSearch::FindNext(const CString& text)
{
    if (text.IsEmpty())
        return nullptr;
    const CString upper = Upper(text);
    // A change of case alone keeps the place in the hits.
    if (upper != Upper(m_lastText)) {
        m_lastText = text;
        m_hitIndex = 0;
        m_lastHit = nullptr;
        m_hits.clear();
        for (const tagPbSearchItem& record : m_index) {
            if (Upper(record.name).Find(upper) >= 0)
                m_hits.push_back(record.item);
        }
    }
    if (m_hits.empty())
        return nullptr;
    // Forgetting the last hit lets the round begin again: A, B, C, A.
    if (m_hitIndex >= m_hits.size()) {
        m_hitIndex = 0;
        m_lastHit = nullptr;
    }
    // A single hit is the last hit too: it is shown again rather than skipped forever.
    for (size_t guard = 0; m_hits[m_hitIndex] == m_lastHit && guard < m_hits.size(); ++guard) {
        if (++m_hitIndex >= m_hits.size()) {
            m_hitIndex = 0;
            m_lastHit = nullptr;
        }
    }
    HTREEITEM hit = m_hits[m_hitIndex++];
    m_lastHit = hit;
    Remember(text);
    return hit;
}

void CTreeNameSearch::Remember(const CString& text)
{
    // Compared with case, so Gate and gate are both kept.
    if (std::find(m_history.begin(), m_history.end(), text) != m_history.end())
        return;
    m_history.push_back(text);
    while (m_history.size() > kHistorySize)
        m_history.pop_front();
}
