#pragma once

#include <algorithm>
#include <array>
#include <chrono>

#include "ai/evaluation_weights.h"

// The computer's strengths: how deep and how long each one searches, and how often it plays a
// turn at random instead.
namespace Tolvane {

inline constexpr int MIN_STRENGTH = 1;
inline constexpr int MAX_STRENGTH = 5;
inline constexpr int DEFAULT_STRENGTH = 3;

// What a position at the depth limit is worth.
enum class Evaluation {
    MATERIAL,     // the pieces on the board alone
    WHOLE_BOARD,  // every term of evaluation.h: mobility, mills, twos, pieces in hand
};

// How the computer chooses a turn at one strength.
struct StrengthSettings {
    // The depth limit, in turns of both sides. With a budget, the deepest search it may start.
    int depth;
    // Zero: one search to `depth`. Otherwise searches one turn deeper after another, from one
    // turn on, until `depth` or the budget ends, starting a deeper search whenever time is left;
    // plays the best turn of the deepest search that finished, or a turn that the search cut
    // short by the budget had already proved better than that one. The budget counts from the
    // start of the turn.
    std::chrono::milliseconds budget;
    // Turns in a hundred that are played uniformly at random among all of the position's turns.
    int randomPercent;
    Evaluation evaluation = Evaluation::MATERIAL;
    // Whether the search reads the endgame tables (endgame_tables.h): a position in a finished
    // table is played from it, and is worth its exact value wherever the search meets it.
    bool endgameTables = false;
    // Whether, with the whole board, a side hemmed in is searched deeper (Agent::HEMMED_TURNS).
    // Off for the hint and the judge (advisor.h).
    bool extendHemmed = true;
    // The whole board's weights: the program's own, fitted for the deep search, unless the
    // strength has a table of its own.
    const EvaluationWeights* weights = &EVALUATION_WEIGHTS;
};

// Each strength wins most games against the one below it (bench/strength_ladder.cpp measures
// it). The budgets end well inside the shortest pause before a computer's turn is shown, half
// a second, which starts with the search, so no strength shows its turn later than another.
inline constexpr std::array<StrengthSettings, MAX_STRENGTH> STRENGTHS = {{
    {2, std::chrono::milliseconds{0}, 25},  // blunders, so that a beginner can win
    {3, std::chrono::milliseconds{0}, 0},   // four turns would score too close to six
    {6, std::chrono::milliseconds{0}, 0},   // the six-turn search the program always played
    // The two strongest see the whole board and play the endgame tables; 4 stops at six turns (at
    // eight it draws too many games against 5), 5 goes as deep as its time allows.
    {.depth = 6,
     .budget = std::chrono::milliseconds{150},
     .randomPercent = 0,
     .evaluation = Evaluation::WHOLE_BOARD,
     .endgameTables = true,
     .weights = &SIX_TURN_WEIGHTS},
    {.depth = 30,
     .budget = std::chrono::milliseconds{250},
     .randomPercent = 0,
     .evaluation = Evaluation::WHOLE_BOARD,
     .endgameTables = true},
}};

// The settings of `strength`; a value below 1 plays as 1, above 5 as 5.
constexpr const StrengthSettings& strengthSettings(int strength) {
    return STRENGTHS[static_cast<std::size_t>(std::clamp(strength, MIN_STRENGTH, MAX_STRENGTH) -
                                              MIN_STRENGTH)];
}

}  // namespace Tolvane
