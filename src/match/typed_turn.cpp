#include "match/typed_turn.h"

#include "language/translate.h"
#include "rules/notation.h"
#include "rules/point_names.h"
#include "rules/rules.h"

namespace Tolvane {

TypedTurn readTypedTurn(std::string_view text, const State& position) {
    if (position.getRemoveOpponent()) {
        // Half a turn played on the board: only its removal is left.
        const int point = pointFromName(text);
        if (rules::mayRemove(position, point)) return {{point}, {}};
        const std::string example(pointName(*rules::removable(position).begin()));
        // TRANSLATORS: %s is a point whose piece may be removed, as "g4".
        return {{},
                compose(position.getNextTurn() == Side::White
                            ? tr("A mill: name a piece of White's to remove, as %s.")
                            : tr("A mill: name a piece of Black's to remove, as %s."),
                        example)};
    }
    const TurnReading reading = readTurn(text, position);
    if (!reading.turn) return {{}, trFilled(reading.why.pattern, reading.why.parts)};
    return {clicksOf(*reading.turn), {}};
}

}  // namespace Tolvane
