#pragma once

// Find-next over the map tree's texts: a text not equal (case ignored) to
// the last one starts a new result list, each further search walks it and
// wraps around; the last ten searched texts are kept, oldest first.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

class CMapSearch
{
public:
    // The position of the next match of text among the entries' texts (in
    // their order), -1 when the text is empty or nothing matches. A text
    // that matches enters the history.
    int Next(const std::wstring& text, const std::vector<std::wstring>& entries);
    // Forgets the result list, so that the next search starts over.
    void Reset();
    const std::deque<std::wstring>& History() const { return m_history; }

    static constexpr size_t kHistory = 10;

private:
    void Remember(const std::wstring& text);

    std::wstring m_last;
    std::vector<int> m_found;
    size_t m_index = 0;
    int m_lastFound = -1;
    std::deque<std::wstring> m_history;
};
