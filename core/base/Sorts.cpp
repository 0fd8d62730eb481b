/*
 * Sorts integer and fixed-slot string arrays in place through one exchange sort. Each public sort
 * checks its arrays, then supplies a comparison by index and a swap that moves the key together
 * with its companion. The work grows with the square of the range, and the caller must keep last
 * inside the arrays.
 */
#include "core/base/Sorts.h"

#include <cstring>
#include <utility>

namespace {

bool ValidRange(int first, int last)
{
    return first >= 0 && first <= last;
}

// Every later element with a smaller key is exchanged into position i.
template <class Less, class Swap>
void ExchangeSort(int first, int last, Less less, Swap swap)
{
    if (!ValidRange(first, last))
        return;
    // After each pass position i holds the smallest key of i..last: 3, 1, 2 becomes 1, 3, 2 and
    // then 1, 2, 3.
    for (int i = first; i <= last; ++i) {
        for (int j = i + 1; j <= last; ++j) {
            // The comparison reads the live arrays, so swap has to move the key itself and not
            // only its companion.
            if (less(j, i))
                swap(i, j);
        }
    }
}

// Moves the full 256 bytes, so a slot needs no terminator to be exchanged.
void SwapSlots(String256* strings, int i, int j)
{
    char held[kString256];
    std::memcpy(held, strings[i], kString256);
    std::memcpy(strings[i], strings[j], kString256);
    std::memcpy(strings[j], held, kString256);
}

} // namespace

void SortInts(int* values, int first, int last)
{
    if (!values)
        return;
    ExchangeSort(
        first, last, [&](int j, int i) { return values[j] < values[i]; },
        [&](int i, int j) { std::swap(values[i], values[j]); });
}

void SortIntsWithIndex(int* keys, int first, int* parallel, int last)
{
    if (!keys || !parallel)
        return;
    ExchangeSort(
        first, last, [&](int j, int i) { return keys[j] < keys[i]; },
        [&](int i, int j) {
            std::swap(keys[i], keys[j]);
            std::swap(parallel[i], parallel[j]);
        });
}

void SortStrings256(int* parallel, String256* strings, int first, int last)
{
    if (!parallel || !strings)
        return;
    // A result of 2 means the later string sorts before the one at i; equal strings stay put.
    ExchangeSort(
        first, last, [&](int j, int i) { return CompareStrings256(strings[j], strings[i]) == 2; },
        [&](int i, int j) {
            SwapSlots(strings, i, j);
            std::swap(parallel[i], parallel[j]);
        });
}

void SortIntsWithStrings(String256* strings, int* keys, int first, int last)
{
    if (!strings || !keys)
        return;
    ExchangeSort(
        first, last, [&](int j, int i) { return keys[j] < keys[i]; },
        [&](int i, int j) {
            std::swap(keys[i], keys[j]);
            SwapSlots(strings, i, j);
        });
}

int CompareStrings256(const char* a, const char* b)
{
    if (!a || !b)
        return -1;
    for (int i = 0; i < kString256; ++i) {
        // Plain char may be signed, which would put bytes from 0x80 up before the ASCII letters.
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb)
            return ca > cb ? 1 : 2;
        // Reached only when both bytes match, so a zero here ends both strings.
        if (ca == 0)
            return 0;
    }
    return 0;
}
