#pragma once

// Rows kept where they were made and reached in list order through an array
// of their places: an order moves the places, never the rows. A large grid's
// rows are megabytes that no cache holds, its places a few hundred kilobytes,
// so ordering them costs what sorting the places costs. The rows of one group
// were made together and stay together, so a walk in list order still reads
// memory in runs.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

template <class Row>
class OrderedRows
{
public:
    template <bool Const>
    class Iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = Row;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const Row*, Row*>;
        using reference = std::conditional_t<Const, const Row&, Row&>;
        using Owner = std::conditional_t<Const, const OrderedRows, OrderedRows>;

        Iterator() = default;
        Iterator(Owner* owner, difference_type at) : m_owner(owner), m_at(at) {}
        operator Iterator<true>() const
            requires(!Const)
        {
            return {m_owner, m_at};
        }

        reference operator*() const { return (*m_owner)[static_cast<size_t>(m_at)]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }
        Iterator& operator+=(difference_type n)
        {
            m_at += n;
            return *this;
        }
        Iterator& operator-=(difference_type n) { return *this += -n; }
        Iterator& operator++() { return *this += 1; }
        Iterator& operator--() { return *this -= 1; }
        Iterator operator++(int)
        {
            Iterator was = *this;
            ++*this;
            return was;
        }
        Iterator operator--(int)
        {
            Iterator was = *this;
            --*this;
            return was;
        }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.m_at - b.m_at; }
        bool operator==(const Iterator& other) const { return m_at == other.m_at; }
        auto operator<=>(const Iterator& other) const { return m_at <=> other.m_at; }

    private:
        Owner* m_owner = nullptr;
        difference_type m_at = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    size_t size() const { return m_places.size(); }
    bool empty() const { return m_places.empty(); }
    void clear()
    {
        m_rows.clear();
        m_places.clear();
    }
    void reserve(size_t count)
    {
        m_rows.reserve(count);
        m_places.reserve(count);
    }

    Row& operator[](size_t at) { return m_rows[m_places[at]]; }
    const Row& operator[](size_t at) const { return m_rows[m_places[at]]; }
    Row& front() { return (*this)[0]; }
    const Row& front() const { return (*this)[0]; }
    Row& back() { return (*this)[size() - 1]; }
    const Row& back() const { return (*this)[size() - 1]; }
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, static_cast<std::ptrdiff_t>(size())}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, static_cast<std::ptrdiff_t>(size())}; }

    // Appends a row at the end of the list; the rows already made stay where
    // they are (a pointer to one stays good until the rows are cleared).
    void push_back(Row row)
    {
        m_places.push_back(static_cast<uint32_t>(m_rows.size()));
        m_rows.push_back(std::move(row));
    }
    // Takes the last row of the list away; after an order that row may lie
    // anywhere, and the last made row takes its place.
    void pop_back()
    {
        const uint32_t place = m_places.back();
        m_places.pop_back();
        const auto last = static_cast<uint32_t>(m_rows.size() - 1);
        if (place != last) {
            m_rows[place] = std::move(m_rows[last]);
            for (uint32_t& other : m_places)
                if (other == last)
                    other = place;
        }
        m_rows.pop_back();
    }

    // Puts the groups of rows (each from its start to the next one's, in list
    // positions; the last start is the size) in that order of groups.
    void Arrange(const std::vector<size_t>& groupStarts, const std::vector<size_t>& order)
    {
        std::vector<uint32_t> arranged;
        arranged.reserve(m_places.size());
        for (size_t group : order)
            arranged.insert(arranged.end(), m_places.begin() + static_cast<std::ptrdiff_t>(groupStarts[group]),
                            m_places.begin() + static_cast<std::ptrdiff_t>(groupStarts[group + 1]));
        m_places = std::move(arranged);
    }

private:
    std::vector<Row> m_rows;
    // List position -> index into m_rows.
    std::vector<uint32_t> m_places;
};
