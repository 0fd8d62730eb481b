/*
 * Keeps the positions of the matching entries between calls and hands out one per call. The
 * positions belong to the entries passed when the list was built, so if the entries change while
 * the text stays the same, Reset must come first.
 */
#include "emap/MapSearch.h"

#include <cwctype>

namespace {

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

} // namespace

void CMapSearch::Reset()
{
    m_last.clear();
    m_found.clear();
    m_index = 0;
    m_lastFound = -1;
}

int CMapSearch::Next(const std::wstring& text, const std::vector<std::wstring>& entries)
{
    if (text.empty())
        return -1;
    const std::wstring lower = Lower(text);
    if (lower != Lower(m_last)) {
        m_last = text;
        m_lastFound = -1;
        m_index = 0;
        m_found.clear();
        for (size_t i = 0; i < entries.size(); ++i)
            if (Lower(entries[i]).find(lower) != std::wstring::npos)
                m_found.push_back(static_cast<int>(i));
    }
    if (m_found.empty())
        return -1;
    // Clearing m_lastFound as well lets the first match be shown again: matches 4 and 9 come out
    // as 4, 9, 4.
    if (m_index >= m_found.size()) {
        m_index = 0;
        m_lastFound = -1;
    }
    // Step over the item shown last; with one match only it is shown again.
    for (size_t tries = 0; m_found[m_index] == m_lastFound && tries < m_found.size(); ++tries) {
        if (++m_index >= m_found.size()) {
            m_index = 0;
            m_lastFound = -1;
        }
    }
    const int item = m_found[m_index];
    ++m_index;
    m_lastFound = item;
    Remember(text);
    return item;
}

void CMapSearch::Remember(const std::wstring& text)
{
    // Compared with case, so "gate" and "Gate" are kept separately; a repeated text keeps its old
    // place.
    for (const std::wstring& old : m_history)
        if (old == text)
            return;
    m_history.push_back(text);
    if (m_history.size() > kHistory)
        m_history.pop_front();
}
