#include "ai/advisor.h"

#include <algorithm>

#include "rules/rules.h"

namespace Tolvane {

namespace {

// A fixed seed: the advice on one position is the same every time it is asked.
constexpr std::uint32_t SEED = 5;

}  // namespace

Advisor::Advisor(int fixedDepth, EndgameTables* tables)
    : agent_(SEED, 0), fixedDepth_(std::clamp(fixedDepth, 0, Agent::MAX_DEPTH)) {
    agent_.setEndgameTables(tables);
}

StrengthSettings Advisor::hintSettings() {
    // Strength 5's settings, its evaluation, so that every value compares with PIECE_VALUE, and
    // its tables, so that every table position has its exact value, but no side hemmed in is
    // searched deeper: the judge's searches to the hint's depth, fifteen turns and more, could
    // then run for minutes and hold back the endgame tables.
    StrengthSettings hint = strengthSettings(MAX_STRENGTH);
    hint.extendHemmed = false;
    return hint;
}

StrengthSettings Advisor::settings(int depth) {
    // The hint's rule at a fixed depth, so that a turn is valued as the best turn was found.
    // Valued with extensions where the best was found without, the best turn itself could be a
    // blunder.
    StrengthSettings fixed = hintSettings();
    fixed.depth = depth;
    fixed.budget = std::chrono::milliseconds{0};
    fixed.randomPercent = 0;
    return fixed;
}

std::optional<Advisor::Advice> Advisor::best(const State& position) {
    const StrengthSettings search = fixedDepth_ > 0 ? settings(fixedDepth_) : hintSettings();
    const std::int64_t chosen = agent_.choose(position.serialize(), search);
    if (chosen == -1 || agent_.depthReached() == 0) return std::nullopt;
    State start = position;
    const State::Move clicks = start.getMove(chosen);
    if (clicks.empty()) return std::nullopt;
    return Advice{turnOfClicks(clicks, position.isPlacingPhase()), agent_.rootValue(),
                  agent_.depthReached()};
}

std::optional<int> Advisor::valueOf(const State& position, const Turn& turn, int depth) {
    State after = rules::apply(position, turn);
    if (after.isTerminal()) return Agent::WON - 1;  // the opponent has lost one turn down
    if (agent_.choose(after.serialize(), settings(std::max(1, depth - 1))) == -1)
        return std::nullopt;
    // The opponent's value one turn below: a decided game is decided one turn later from here.
    const int value = -agent_.rootValue();
    if (value >= PROVEN) return value - 1;
    if (value <= -PROVEN) return value + 1;
    return value;
}

std::optional<Advisor::Mark> Advisor::judge(const State& position, const Turn& turn) {
    const std::optional<Advice> advice = best(position);
    if (!advice) return std::nullopt;
    return judge(position, turn, *advice);
}

std::optional<Advisor::Mark> Advisor::judge(const State& position, const Turn& turn,
                                            const Advice& best) {
    // 1. The best turn itself, or one that reaches the same position by a symmetry, is
    // unmarked; any other is valued as deep as the best was.
    if (rules::apply(position, turn).getUniqueState() ==
        rules::apply(position, best.turn).getUniqueState())
        return Mark::NONE;
    const std::optional<int> played = valueOf(position, turn, best.depth);
    if (!played) return std::nullopt;
    const Mark mark = markOf(best.value, *played);
    if (mark != Mark::DUBIOUS || best.depth <= 1) return mark;

    // 2. A "?" rests on the evaluation, which swings from one depth to the next as the side with
    // the last turn changes: it stands only where the search one turn shallower finds the turn
    // a piece worse too. Over the self-played games' positions, a search with four times the
    // time then agrees with 94 to 96 % of the marks, against 87 to 90 % on the one depth
    // (bench/judge_agreement.cpp).
    const int shallower = best.depth - 1;
    if (agent_.choose(position.serialize(), settings(shallower)) == -1) return std::nullopt;
    const int bestThere = agent_.rootValue();
    const std::optional<int> playedThere = valueOf(position, turn, shallower);
    if (!playedThere) return std::nullopt;
    return markOf(bestThere, *playedThere) == Mark::NONE ? Mark::NONE : Mark::DUBIOUS;
}

Advisor::Mark Advisor::markOf(int bestValue, int playedValue) {
    const bool winLetGo = bestValue >= PROVEN && playedValue < PROVEN;
    const bool intoLoss = bestValue > -PROVEN && playedValue <= -PROVEN;
    if (winLetGo || intoLoss) return Mark::BLUNDER;
    // Among proven values only the blunders above count: a slower win or a quicker loss is no
    // lost piece.
    if (!proven(bestValue) && !proven(playedValue) && bestValue - playedValue >= Agent::PIECE_VALUE)
        return Mark::DUBIOUS;
    return Mark::NONE;
}

std::string_view Advisor::text(Mark mark) {
    switch (mark) {
        case Mark::DUBIOUS:
            return "?";
        case Mark::BLUNDER:
            return "??";
        case Mark::NONE:
            break;
    }
    return "";
}

int Advisor::turnsToEnd(int value) {
    if (!proven(value)) return 0;
    // A game decided `plies` turns of both sides down: the winner's last turn is the deciding
    // one, the loser has played every turn before it.
    const int plies = Agent::WON - std::abs(value);
    return value > 0 ? (plies + 1) / 2 : -(plies / 2);
}

std::string Advisor::verdict(int value) {
    const int turns = turnsToEnd(value);
    if (turns == 0) return "";
    return turns > 0 ? "wins in " + std::to_string(turns) : "loses in " + std::to_string(-turns);
}

}  // namespace Tolvane
