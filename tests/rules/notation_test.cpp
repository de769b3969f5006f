// The notation of turns and of whole games: written, read back, and bad text refused in words.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "rules/notation.h"
#include "rules/point_names.h"
#include "test_support.h"

namespace Tolvane {
namespace {

using testing_support::Arrangement;
using testing_support::makeState;

// Points by name, so that each case reads as a player would write it.
int at(const char* name) {
    // A name that is no point comes back as -1 instead of failing, and -1 is also how a turn says
    // that it has no point to leave. A mistyped name in a case would therefore pass on without
    // complaint.
    return pointFromName(name);
}

// Gives the raw point numbers for a failure message: d6-d7xb4 becomes "4,1,10". It does not go
// through writeTurn, so it still tells turns apart when the writing itself is at fault.
std::string describe(const Turn& turn) {
    return std::to_string(turn.from) + "," + std::to_string(turn.to) + "," +
           std::to_string(turn.removed);
}

// White to move with four pieces: d6-d7 closes the mill a7-d7-g7; Black's a1, d1 and g1 stand
// in a mill, b4 and f4 do not.
State millToClose() {
    // With 18 pieces placed the placing phase is over, and four white pieces are one too many to
    // fly, so White may only step to a neighbouring point.
    return makeState({.white = {at("a7"), at("g7"), at("d6"), at("b2")},
                      .black = {at("b4"), at("f4"), at("a1"), at("d1"), at("g1")},
                      .placed = 18});
}

// On an empty board in the placing phase any point may be taken, so a refusal here can only come
// from the name.
TEST(Notation, EveryPointIsWrittenAndReadByItsName) {
    const State empty;
    for (int p = 0; p < POINT_COUNT; ++p) {
        const std::string name(pointName(p));
        SCOPED_TRACE(name);
        EXPECT_EQ(writeTurn({-1, p}), name);
        const TurnReading reading = readTurn(name, empty);
        // This must be an ASSERT: the next line dereferences the optional turn, which is empty
        // when the reading failed.
        ASSERT_TRUE(reading.turn) << reading.error;
        EXPECT_EQ(*reading.turn, (Turn{-1, p}));
    }
}

// Reading needs the position as well as the text, since a turn that is not legal there is refused.
// Each case therefore carries a state in which its turn can be played.
TEST(Notation, EachFormIsWrittenAndReadBack) {
    State placingMill;  // White places d7 into a7-d7-g7
    // Two pieces each make four placed, so the turn is White's. Neither b6 nor f2 stands in a
    // mill, so either may be removed.
    placingMill =
        makeState({.white = {at("a7"), at("g7")}, .black = {at("b6"), at("f2")}, .placed = 4});
    const struct {
        const char* name;
        State state;
        Turn turn;
        const char* text;
    } cases[] = {
        {"placement", State(), {-1, at("d2")}, "d2"},
        {"placement and removal", placingMill, {-1, at("d7"), at("f2")}, "d7xf2"},
        {"step", millToClose(), {at("b2"), at("d2")}, "b2-d2"},
        {"step and removal", millToClose(), {at("d6"), at("d7"), at("b4")}, "d6-d7xb4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(writeTurn(c.turn), c.text);
        const TurnReading reading = readTurn(c.text, c.state);
        ASSERT_TRUE(reading.turn) << reading.error;
        EXPECT_EQ(*reading.turn, c.turn) << describe(*reading.turn);
    }
}

// Capitals, including the X of a removal, and spaces around the turn make no difference. A space
// followed by more text does, as the refusal of "d6-d7xb4 b2" in the next test shows.
TEST(Notation, ReadingForgivesCaseAndSpaces) {
    const TurnReading reading = readTurn("  D6-d7XB4 ", millToClose());
    ASSERT_TRUE(reading.turn) << reading.error;
    EXPECT_EQ(*reading.turn, (Turn{at("d6"), at("d7"), at("b4")}));
}

TEST(Notation, BadTextIsRefusedInWords) {
    // Black has a piece to place and d2 is the only point taken, so no placement here can close a
    // mill.
    const State placing =
        makeState({.white = {at("d2")}, .black = {}, .turn = Global::BLACK, .placed = 1});
    // White is down to two pieces with all 18 placed and has lost. The step a7-a4 would otherwise
    // be open, so only the end of the game can refuse it.
    const State over = makeState(
        {.white = {at("a7"), at("d7")}, .black = {at("b4"), at("f4"), at("a1")}, .placed = 18});
    const char* const forms = "a turn is written as d2, a7-d7 or b6-a7xd7";
    // The messages are compared word for word, so these rows also fix which check speaks first.
    // For example, d6xd2 is answered with "no mill" although d2 holds a white piece, which Black
    // could take if a mill were closed. In the refusal of d6-d7 the example is made from the turn
    // itself, completed with b4, a piece that may be taken.
    const struct {
        const char* text;
        State state;
        std::string error;
    } cases[] = {
        {"f3", millToClose(), "f3 is no point"},
        {"d6-d4", millToClose(), "d4 is no point"},
        {"d6-d7xh9", millToClose(), "h9 is no point"},
        {"b2-f2", millToClose(), "b2-f2 is not a legal step for White"},
        {"b4-b6", millToClose(), "b4-b6 is not a legal step for White"},
        {"d6-d7", millToClose(), "a mill: name the piece to remove, as d6-d7xb4"},
        {"b2-d2xb4", millToClose(), "no mill: nothing to remove"},
        {"d6-d7xa1", millToClose(), "a1 stands in a mill and cannot be removed"},
        {"d6-d7xb2", millToClose(), "b2 holds no Black piece"},
        {"d2", millToClose(), "White has placed every piece: move one, as a7-d7"},
        {"d2", placing, "d2 is taken"},
        {"d2-d3", placing, "Black is still placing: name one empty point, as d2"},
        {"d6xd2", placing, "no mill: nothing to remove"},
        {"a7-a4", over, "the game is over"},
        {"", millToClose(), std::string("cannot read \"\": ") + forms},
        {"d6-", millToClose(), std::string("cannot read \"d6-\": ") + forms},
        {"d6-d7xb4 b2", millToClose(), std::string("cannot read \"d6-d7xb4 b2\": ") + forms},
        {"7d", millToClose(), std::string("cannot read \"7d\": ") + forms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        const TurnReading reading = readTurn(c.text, c.state);
        // A refusal gives no turn at all, not a half-read one.
        EXPECT_FALSE(reading.turn);
        EXPECT_EQ(reading.error, c.error);
    }
}

TEST(Notation, RecordsAreNumberedInPairsWithWhiteFirst) {
    const std::vector<Turn> turns = {
        {-1, at("d2")}, {-1, at("d6")}, {-1, at("a7")}, {-1, at("b4")}};
    // There are three marks for four turns: an empty mark writes nothing, and a turn beyond the
    // end of the list gets none.
    const std::vector<std::string> marks = {"?", "", "??"};
    const struct {
        const char* name;
        // How many of the four turns, counted from the first, go into the record.
        std::size_t count;
        // When Black begins, its turn takes number 1 with three dots and the next turn, White's,
        // opens number 2. Three turns then read "1... d2 2. d6 a7".
        Side firstSide;
        bool marked;
        const char* text;
    } cases[] = {
        {"no turn", 0, Side::White, false, ""},
        {"White's first turn", 1, Side::White, false, "1. d2"},
        {"one pair", 2, Side::White, false, "1. d2 d6"},
        {"a pair and White's turn", 3, Side::White, false, "1. d2 d6 2. a7"},
        {"Black begins", 3, Side::Black, false, "1... d2 2. d6 a7"},
        {"marks", 4, Side::White, true, "1. d2? d6 2. a7?? b4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::span<const Turn> played(turns.data(), c.count);
        EXPECT_EQ(writeRecord(played, c.firstSide,
                              c.marked ? std::span<const std::string>(marks)
                                       : std::span<const std::string>()),
                  c.text);
    }
}

// White's seventh turn overall, d7, closes a7-d7-g7 and takes d6, so the record holds both plain
// placements and one removal.
TEST(Notation, AKnownGameIsWrittenAndReadBack) {
    const std::vector<Turn> turns = {{-1, at("d2")},          {-1, at("d6")}, {-1, at("a7")},
                                     {-1, at("b4")},          {-1, at("g7")}, {-1, at("f4")},
                                     {-1, at("d7"), at("d6")}};
    const std::string text = "1. d2 d6 2. a7 b4 3. g7 f4 4. d7xd6";
    EXPECT_EQ(writeRecord(turns), text);

    // The added "?" marks the last turn. Reading must accept it and still give the same turns.
    const RecordReading reading = readRecord(text + "?", State());
    EXPECT_EQ(reading.error, "");
    EXPECT_EQ(reading.turns, turns);
    State state;
    for (const Turn& turn : turns)
        state = rules::apply(state, turn);
    // Seven pieces count as placed though six are on the board: the removal of d6 does not lower
    // the count.
    EXPECT_EQ(state, makeState({.white = {at("d2"), at("a7"), at("g7"), at("d7")},
                                .black = {at("b4"), at("f4")},
                                .turn = Global::BLACK,
                                .placed = 7}));
}

// Random whole games, placements, steps, flights and removals: each turn is written, read back
// where it stands and played by afterTurn to the position the rules' successors reach; the
// whole record then reads back to the same turns.
TEST(Notation, RandomGamesSurviveTheRoundTrip) {
    std::mt19937 rng(31);
    for (int game = 0; game < 40; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        State state;
        std::vector<Turn> turns;
        // The limit is needed because random play may go on without end. The terminal test also
        // guards the draw below, where an empty set would make next.size() - 1 wrap round.
        while (!state.isTerminal() && turns.size() < 150) {
            const std::set<std::int64_t> next = state.getAllNextState();
            auto chosen = next.begin();
            std::advance(chosen,
                         std::uniform_int_distribution<std::size_t>(0, next.size() - 1)(rng));
            // The phase is needed to understand the clicks: two of them are a placement and a
            // removal while placing, but a start and a destination afterwards.
            const Turn turn = turnOfClicks(state.getMove(*chosen), state.isPlacingPhase());
            const TurnReading reading = readTurn(writeTurn(turn), state);
            ASSERT_TRUE(reading.turn) << writeTurn(turn) << ": " << reading.error;
            ASSERT_EQ(*reading.turn, turn);
            state = rules::apply(state, turn);
            // Successors are listed by canonical code, so the played position is compared by its
            // canonical code too, not by serialize().
            ASSERT_EQ(state.getUniqueState(), *chosen) << writeTurn(turn);
            turns.push_back(turn);
        }
        const RecordReading reading = readRecord(writeRecord(turns), State());
        EXPECT_EQ(reading.error, "");
        EXPECT_EQ(reading.turns, turns);
    }
}

// The error counts single turns, not the record's pairs: the second d2 stands under number 2 but
// is turn 3. The two turns before it are kept, and b4 after it is not read.
TEST(Notation, ARecordStopsAtItsFirstBadTurn) {
    const RecordReading reading = readRecord("1. d2 d6 2. d2 b4", State());
    EXPECT_EQ(reading.error, "turn 3: d2 is taken");
    EXPECT_EQ(reading.turns, (std::vector<Turn>{{-1, at("d2")}, {-1, at("d6")}}));
}

}  // namespace
}  // namespace Tolvane
