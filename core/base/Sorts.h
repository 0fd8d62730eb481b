#pragma once

// In-place range sorts over first..last (inclusive), ascending by key; the
// parallel array moves with its key. Equal keys end in no particular order.
// A missing array or an empty range does nothing. The string arrays hold
// fixed 256-byte slots, each a zero-terminated byte string.

inline constexpr int kString256 = 256;
using String256 = char[kString256];

void SortInts(int* values, int first, int last);
void SortIntsWithIndex(int* keys, int first, int* parallel, int last);
void SortStrings256(int* parallel, String256* strings, int first, int last);
void SortIntsWithStrings(String256* strings, int* keys, int first, int last);

// 0 when equal, 1 when a sorts after b, 2 when a sorts before b, -1 when
// either is missing. Bytes compare unsigned; a prefix sorts first. At most
// 256 bytes are read, so an unterminated slot still compares safely.
int CompareStrings256(const char* a, const char* b);
