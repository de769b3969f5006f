#pragma once

#include <string>
#include <vector>

// One whole turn: a placement "d2", a step or flight "a7-d7", each with the removal its mill
// earns ("b6xf2", "b6-a7xd7").
namespace Tolvane {

// A turn by its points; `from` is -1 for a placement, `removed` -1 when no mill closed.
struct Turn {
    int from = -1;
    int to = -1;
    int removed = -1;

    bool isPlacement() const { return from == -1; }
    friend bool operator==(const Turn&, const Turn&) = default;
};

// The turn as a player writes it.
std::string writeTurn(const Turn& turn);

// The points a player clicks to play `turn`, in order, and back: `placing` says whether the
// clicks were made in the placing phase.
std::vector<int> clicksOf(const Turn& turn);
Turn turnOfClicks(const std::vector<int>& clicks, bool placing);

}  // namespace Tolvane
