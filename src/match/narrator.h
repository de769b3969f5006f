#pragma once

#include <optional>
#include <string>

#include "match/game.h"

namespace Tolvane {

// Tells in words what has happened in a match since it last looked: each turn as the screen
// shows it (the change the match hands the screen for its motion), a take-back or redo, the
// removal a mill calls for, the winner, and a hint. Event thread only; one per match.
class Narrator {
public:
    // The words for what `view` shows that the last view did not; empty when nothing new.
    std::string follow(const MatchView& view);

private:
    BoardChange told_;
    int turns_ = 0;
    std::optional<Side> winner_;
    std::optional<Hint> hint_;
};

}  // namespace Tolvane
