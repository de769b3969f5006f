#include "rules/turn.h"

#include "rules/point_names.h"

namespace Tolvane {

std::string writeTurn(const Turn& turn) {
    std::string text;
    if (!turn.isPlacement()) (text += pointName(turn.from)) += '-';
    text += pointName(turn.to);
    if (turn.removed != -1) (text += 'x') += pointName(turn.removed);
    return text;
}

std::vector<int> clicksOf(const Turn& turn) {
    // Room for the longest turn up front, so that the returned list is the only allocation.
    std::vector<int> clicks;
    clicks.reserve(3);
    if (!turn.isPlacement()) clicks.push_back(turn.from);
    clicks.push_back(turn.to);
    if (turn.removed != -1) clicks.push_back(turn.removed);
    return clicks;
}

Turn turnOfClicks(const std::vector<int>& clicks, bool placing) {
    const auto at = [&](std::size_t i) { return i < clicks.size() ? clicks[i] : -1; };
    return placing ? Turn{-1, at(0), at(1)} : Turn{at(0), at(1), at(2)};
}

}  // namespace Tolvane
