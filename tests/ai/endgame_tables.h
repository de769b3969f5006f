#pragma once

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <vector>

#include "ai/endgame_tables.h"
#include "ai/position.h"
#include "rules/state.h"

namespace Tolvane::testing {

// The tables the suites read, made once per test program: three against three, quick enough
// for every build; NINEMEN_ENDGAME_GROUPS=2 (or more) adds four against three and three
// against four, and the larger groups, for a run by hand.
inline EndgameTables& testTables() {
    static EndgameTables* const tables = [] {
        const char* groups = std::getenv("NINEMEN_ENDGAME_GROUPS");
        auto* made = new EndgameTables(groups != nullptr ? std::atoi(groups) : 1);
        made->build();
        return made;
    }();
    return *tables;
}

// The value of the position `code` for its side to move: a side down to two has lost at once.
inline std::optional<TableValue> tableValueOf(const EndgameTables& tables, std::int64_t code) {
    const Position position = Position::fromCode(code);
    if (position.isDownToTwo()) return TableValue{TableResult::LOST, 0};
    return tables.probe(position);
}

// The plain code of the moving-stage position with `own` for the side to move `turn` and
// `other` for its opponent.
inline std::int64_t codeOfMasks(Mask own, Mask other, Side turn) {
    Position position;
    position.white = turn == Side::White ? own : other;
    position.black = turn == Side::White ? other : own;
    position.turn = turn;
    position.placed = turn == Side::White ? 18 : 19;
    return position.code();
}

// A position that a table tells apart, with its index.
struct TablePosition {
    std::size_t index;
    Mask own;
    Mask other;
};

// Every `stride`-th position of `table`, from the first, in the order of its index.
inline std::vector<TablePosition> everyNth(const EndgameTable& table, std::size_t stride) {
    std::vector<TablePosition> positions;
    std::size_t n = 0;
    table.forEach([&](std::size_t index, Mask own, Mask other) {
        if (n++ % stride == 0) positions.push_back({index, own, other});
    });
    return positions;
}

}  // namespace Tolvane::testing
