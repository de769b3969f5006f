#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ai/agent.h"
#include "rules/notation.h"
#include "rules/state.h"

namespace Tolvane {

// The strongest search's view of a person's turn: the best turn of a position with its
// verdict, and how a turn played compares with it. One thread at a time searches; stop() may
// come from another.
class Advisor {
public:
    // The best turn for the side to move and its value from that side's view, found by a search
    // to `depth` turns.
    struct Advice {
        Turn turn;
        int value = 0;
        int depth = 0;
    };

    // How a turn played compares with the best: "" fine, "?" a clear loss of value (at least one
    // piece, at the search's depth and one turn shallower alike), "??" a position not proven lost
    // turned into a proven loss, or a proven win let go.
    enum class Mark { NONE, DUBIOUS, BLUNDER };

    // `fixedDepth` 0 searches with strength 5's budget (hintSettings()); 1 to Agent::MAX_DEPTH one
    // search to that depth, for tests that need the same answer on any machine.
    // `tables` are the endgame tables read, as for Agent::setEndgameTables.
    explicit Advisor(int fixedDepth = 0, EndgameTables* tables = nullptr);

    // The best turn of `position` (between turns, its side to move not lost); empty once stopped.
    std::optional<Advice> best(const State& position);
    // The value of `turn`, legal in `position`, from the side to move of `position`, searched as
    // deep as `depth` turns from `position`; empty once stopped.
    std::optional<int> valueOf(const State& position, const Turn& turn, int depth);
    // The mark of `turn` played in `position`; empty once stopped.
    std::optional<Mark> judge(const State& position, const Turn& turn);
    // The same against `best`, this advisor's best(position), for judging many turns of one
    // position.
    std::optional<Mark> judge(const State& position, const Turn& turn, const Advice& best);

    // "wins in 3" or "loses in 5", in turns of the side whose value it is; "" for a value that
    // proves nothing.
    static std::string verdict(int value);
    // The same as a number: n for "wins in n", -n for "loses in n", 0 for a value that proves
    // nothing.
    static int turnsToEnd(int value);
    static Mark markOf(int bestValue, int playedValue);
    static std::string_view text(Mark mark);
    static bool proven(int value) { return value >= PROVEN || value <= -PROVEN; }
    // How the hint searches: as strength 5, but without searching a side hemmed in deeper.
    static StrengthSettings hintSettings();

    void stop() { agent_.stop(); }
    // Only while no search runs.
    void resume() { agent_.resume(); }

private:
    static constexpr int PROVEN = Agent::DECIDED;

    // One search to `depth` by the hint's rule.
    static StrengthSettings settings(int depth);

    Agent agent_;
    int fixedDepth_;
};

}  // namespace Tolvane
