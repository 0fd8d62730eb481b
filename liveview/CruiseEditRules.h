#pragma once

// What the cruise editor decides without a window: the number offered to a
// new cruise and the rows after "Up" and "Down".

#include <string>
#include <vector>

class CCruiseConfig;

inline constexpr int kMaxCruiseId = 128;
inline constexpr int kMinCruiseStay = 3;
inline constexpr int kMaxCruiseStay = 6000;
inline constexpr int kMaxCruiseNameChars = 15;

// From 1 upwards the first n that no cruise has as id and no cruise is
// named base followed by n (129 when 1..128 are all taken).
int OfferCruiseId(const CCruiseConfig& config, const std::string& base);

// The rows after moving the selected ones one place: order[i] is the old row
// now at i, selected the new selection. A selected first row (last row for
// Down) stops the walk where it is.
struct tagRowMove
{
    std::vector<int> order;
    std::vector<bool> selected;
};
tagRowMove MoveRowsUp(const std::vector<bool>& selected);
tagRowMove MoveRowsDown(const std::vector<bool>& selected);
