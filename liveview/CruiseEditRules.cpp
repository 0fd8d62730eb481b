/*
 * Works out row moves and the number for a new cruise on plain values, so the editor only has to
 * apply the results.
 */
#include "liveview/CruiseEditRules.h"

#include "liveview/CruiseConfig.h"

#include <numeric>
#include <utility>

// With id 1 in use and a cruise named base followed by 2, the answer is 3.
int OfferCruiseId(const CCruiseConfig& config, const std::string& base)
{
    int id = 1;
    while (id <= kMaxCruiseId
           && (config.HasCruiseId(id) || config.HasCruiseName((base + std::to_string(id)).c_str())))
        ++id;
    return id;
}

tagRowMove MoveRowsUp(const std::vector<bool>& selected)
{
    tagRowMove move{std::vector<int>(selected.size()), selected};
    std::iota(move.order.begin(), move.order.end(), 0);
    // Going down the rows lets a selected block move as one: rows 1 and 2 of four give order 1, 2,
    // 0, 3.
    for (std::size_t row = 0; row < selected.size(); ++row) {
        if (!move.selected[row])
            continue;
        if (row == 0)
            break;
        std::swap(move.order[row], move.order[row - 1]);
        move.selected[row] = move.selected[row - 1];
        move.selected[row - 1] = true;
    }
    return move;
}

tagRowMove MoveRowsDown(const std::vector<bool>& selected)
{
    // Down is Up on the mirrored list, with row numbers mirrored back: the first of three rows
    // selected gives order 1, 0, 2.
    std::vector<bool> reversed(selected.rbegin(), selected.rend());
    tagRowMove up = MoveRowsUp(reversed);
    const int last = static_cast<int>(selected.size()) - 1;
    tagRowMove move;
    for (auto it = up.order.rbegin(); it != up.order.rend(); ++it)
        move.order.push_back(last - *it);
    move.selected.assign(up.selected.rbegin(), up.selected.rend());
    return move;
}
