#include "match/typed_turn.h"

#include "rules/notation.h"
#include "rules/point_names.h"
#include "rules/rules.h"

namespace Tolvane {

TypedTurn readTypedTurn(std::string_view text, const State& position) {
    if (position.getRemoveOpponent()) {
        // Half a turn played on the board: only its removal is left.
        const int point = pointFromName(text);
        if (rules::mayRemove(position, point)) return {{point}, {}};
        return {{},
                "A mill: name a piece of " + std::string(nameOf(position.getNextTurn())) +
                    "'s to remove, as " +
                    std::string(pointName(*rules::removable(position).begin())) + "."};
    }
    const TurnReading reading = readTurn(text, position);
    if (!reading.turn) return {{}, reading.error};
    return {clicksOf(*reading.turn), {}};
}

}  // namespace Tolvane
