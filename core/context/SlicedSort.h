#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// A stable sort done a piece at a time, so that a slice of a fill (a
// department of 100,000 devices sorted by name) holds the interface thread
// only for a bounded piece: runs of kPiece items are sorted one per step,
// then merged pairwise, each step moving at most kPiece items. Equal items
// keep their order.
template <class T, class Less>
class CSlicedSort
{
public:
    static constexpr size_t kPiece = 4096;

    CSlicedSort(std::vector<T> items, Less less) : m_items(std::move(items)), m_less(std::move(less)) {}

    bool Done() const { return m_sorted >= m_items.size() && m_width >= m_items.size(); }

    // Sorts a run or merges a piece; the items it sorted or moved (0 when done).
    size_t Step()
    {
        if (m_sorted < m_items.size())
            return SortRun();
        if (Done())
            return 0;
        return MergePiece();
    }

    // The items, sorted once Done.
    std::vector<T> Take() { return std::move(m_items); }

private:
    size_t SortRun()
    {
        const size_t end = std::min(m_sorted + kPiece, m_items.size());
        std::stable_sort(m_items.begin() + static_cast<std::ptrdiff_t>(m_sorted),
                         m_items.begin() + static_cast<std::ptrdiff_t>(end), m_less);
        const size_t sorted = end - m_sorted;
        m_sorted = end;
        return sorted;
    }

    // Merges runs of m_width into m_merged, pair by pair from m_out on; a
    // pass done, the merged runs are twice as wide.
    size_t MergePiece()
    {
        const size_t n = m_items.size();
        if (m_merged.size() != n)
            m_merged.resize(n);
        size_t moved = 0;
        while (moved < kPiece && m_out < n) {
            if (m_left == m_leftEnd && m_right == m_rightEnd) {
                m_left = m_out;
                m_leftEnd = std::min(m_out + m_width, n);
                m_right = m_leftEnd;
                m_rightEnd = std::min(m_out + 2 * m_width, n);
            }
            const bool fromLeft =
                m_left < m_leftEnd && (m_right == m_rightEnd || !m_less(m_items[m_right], m_items[m_left]));
            m_merged[m_out++] = std::move(fromLeft ? m_items[m_left++] : m_items[m_right++]);
            ++moved;
        }
        if (m_out == n) {
            m_items.swap(m_merged);
            m_width *= 2;
            m_out = 0;
            m_left = m_leftEnd = m_right = m_rightEnd = 0;
        }
        return moved;
    }

    std::vector<T> m_items;
    Less m_less;
    std::vector<T> m_merged;
    // Items before this are sorted in runs of kPiece.
    size_t m_sorted = 0;
    // The width of the sorted runs being merged.
    size_t m_width = kPiece;
    size_t m_out = 0;
    size_t m_left = 0;
    size_t m_leftEnd = 0;
    size_t m_right = 0;
    size_t m_rightEnd = 0;
};
