// The rules of a turn: the sides, every kind of legal turn and what it does, every refusal
// with its words, the questions a turn played click by click asks, and the replay of a record.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "rules/notation.h"
#include "rules/point_names.h"
#include "rules/replay.h"
#include "rules/rules.h"
#include "test_support.h"

namespace Tolvane {
namespace {

using testing_support::Arrangement;
using testing_support::makeState;

// Gives -1 for a name that is no point, so the tables below rely on correct names.
int at(const char* name) {
    return pointFromName(name);
}

// Keeps the order in which the names are given, which need not be the order of the points. Lists
// made here are sorted before they are compared with a scan of the board.
std::vector<int> atAll(std::initializer_list<const char*> names) {
    std::vector<int> points;
    for (const char* name : names)
        points.push_back(at(name));
    return points;
}

// Scans the points upwards, so the result is in ascending order and can be compared directly with
// a sorted list.
std::vector<int> piecesOf(const State& state, int piece) {
    std::vector<int> points;
    for (int p = 0; p < POINT_COUNT; ++p)
        if (state.getBoardAt(p) == piece) points.push_back(p);
    return points;
}

// The whole turn must match, removal included: d6-d7 is not found in a list that holds only
// d6-d7xb4.
bool contains(const std::vector<Turn>& turns, const Turn& turn) {
    return std::find(turns.begin(), turns.end(), turn) != turns.end();
}

// Splits the text without asking whether the turn is legal, which readTurn would not allow, so the
// refusal tests can build illegal turns. The text must be well formed, since the lengths are not
// checked. For "d6-d7xb4", to is first d6, then d6 moves to from and d7 becomes to, leaving "xb4"
// for the removal.
Turn turnOf(const char* text) {
    Turn turn;
    std::string_view rest = text;
    turn.to = pointFromName(rest.substr(0, 2));
    rest.remove_prefix(2);
    // The first name turns out to be the start once a dash follows. Without one, from keeps the
    // default that marks a placement.
    if (!rest.empty() && rest.front() == '-') {
        turn.from = turn.to;
        turn.to = pointFromName(rest.substr(1, 2));
        rest.remove_prefix(3);
    }
    if (!rest.empty() && rest.front() == 'x') turn.removed = pointFromName(rest.substr(1, 2));
    return turn;
}

// White to place with a7 and g7 down: d7 closes the top row. Black's b6 and f2 stand in no
// mill, its a1, d1 and g1 in one.
const Arrangement PLACING_MILL{
    .white = atAll({"a7", "g7"}), .black = atAll({"b6", "f2", "a1", "d1", "g1"}), .placed = 7};
// White to move with four pieces: d6-d7 closes a7-d7-g7; b2 steps freely.
const Arrangement STEPPING{.white = atAll({"a7", "g7", "d6", "b2"}),
                           .black = atAll({"b4", "f4", "a1", "d1", "g1"}),
                           .placed = 18};
// White to move with three pieces, so it flies: anywhere to d7 closes a7-d7-g7.
const Arrangement FLYING{.white = atAll({"a7", "g7", "b2"}),
                         .black = atAll({"b4", "f4", "a1", "d1", "g1"}),
                         .placed = 18};
// White to move; every Black piece stands in a mill, so any of them may go.
const Arrangement ALL_IN_MILLS{
    .white = atAll({"a7", "g7", "d6", "b2"}), .black = atAll({"a1", "d1", "g1"}), .placed = 18};

// Also fixes the link between a side and the value that marks its pieces on the board, which the
// other tests use to read positions.
TEST(Sides, EachHasAnOpponentANameAndAPiece) {
    const struct {
        Side side;
        Side opponent;
        const char* name;
        int piece;
    } cases[] = {
        {Side::White, Side::Black, "White", Global::WHITE},
        {Side::Black, Side::White, "Black", Global::BLACK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(opponent(c.side), c.opponent);
        EXPECT_EQ(opponent(opponent(c.side)), c.side);
        EXPECT_EQ(nameOf(c.side), c.name);
        EXPECT_EQ(pieceOf(c.side), c.piece);
    }
    // Only the difference matters here: two sides with one index would share an entry in anything
    // indexed by side.
    EXPECT_NE(indexOf(Side::White), indexOf(Side::Black));
    // White begins: it plays the odd turns of a game.
    const struct {
        int number;
        Side side;
    } turns[] = {{1, Side::White}, {2, Side::Black}, {9, Side::White}, {10, Side::Black}};
    for (const auto& t : turns) {
        SCOPED_TRACE("turn " + std::to_string(t.number));
        EXPECT_EQ(sideOfTurn(t.number), t.side);
    }
}

// Each case goes through three doors that must agree: refusal has nothing to say, legalTurns lists
// the turn, and apply leads to the pieces written in the table. White moves in all of them.
TEST(Rules, EveryKindOfTurnIsLegalAndDoesWhatItSays) {
    const struct {
        const char* name;
        Arrangement start;
        const char* turn;
        std::vector<int> white;  // after the turn
        std::vector<int> black;
    } cases[] = {
        {"placement", PLACING_MILL, "d2", atAll({"a7", "g7", "d2"}),
         atAll({"b6", "f2", "a1", "d1", "g1"})},
        {"placement and removal", PLACING_MILL, "d7xb6", atAll({"a7", "g7", "d7"}),
         atAll({"f2", "a1", "d1", "g1"})},
        {"step", STEPPING, "b2-d2", atAll({"a7", "g7", "d6", "d2"}),
         atAll({"b4", "f4", "a1", "d1", "g1"})},
        {"step and removal", STEPPING, "d6-d7xf4", atAll({"a7", "g7", "d7", "b2"}),
         atAll({"b4", "a1", "d1", "g1"})},
        {"flight", FLYING, "b2-e3", atAll({"a7", "g7", "e3"}),
         atAll({"b4", "f4", "a1", "d1", "g1"})},
        {"flight and removal", FLYING, "b2-d7xb4", atAll({"a7", "g7", "d7"}),
         atAll({"f4", "a1", "d1", "g1"})},
        {"removal from a mill when every piece stands in one", ALL_IN_MILLS, "d6-d7xd1",
         atAll({"a7", "g7", "d7", "b2"}), atAll({"a1", "g1"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const State start = makeState(c.start);
        const Turn turn = turnOf(c.turn);
        // An empty reason is how refusal says that a turn is legal.
        EXPECT_EQ(rules::refusal(start, turn), "");
        EXPECT_TRUE(contains(rules::legalTurns(start), turn));
        const State after = rules::apply(start, turn);
        // The table lists points in reading order, such as a7, g7, d7, while piecesOf gives them
        // ascending, so copies are sorted first.
        std::vector<int> white = c.white;
        std::vector<int> black = c.black;
        std::sort(white.begin(), white.end());
        std::sort(black.begin(), black.end());
        EXPECT_EQ(piecesOf(after, Global::WHITE), white);
        EXPECT_EQ(piecesOf(after, Global::BLACK), black);
        EXPECT_EQ(after.getTurn(), Side::Black);
        // apply plays a turn to its end, removal included, so no removal may still be due
        // afterwards.
        EXPECT_FALSE(after.getRemoveOpponent());
        // The count of placed pieces is not the count on the board: d7xb6 starts at 7 and ends at
        // 8 although a black piece has left.
        EXPECT_EQ(after.getPiecesPlaced(), start.getPiecesPlaced() + (turn.isPlacement() ? 1 : 0));
    }
}

// The reasons are compared word for word, as they are shown to a player. Several rows differ in
// just one respect, such as a start that is empty, a start that holds the opponent's piece, or a
// destination that is taken.
TEST(Rules, EveryRefusalSaysWhy) {
    const Arrangement blackPlacing{.white = {at("d2")}, .turn = Global::BLACK, .placed = 1};
    // Two pieces with placing over is a loss, although a7-a4 would be an open step.
    const Arrangement twoPieces{
        .white = atAll({"a7", "d7"}), .black = atAll({"b4", "f4", "a1"}), .placed = 18};
    // Every piece of White's is hemmed in.
    const Arrangement blocked{.white = atAll({"a7", "d7", "g7", "a4"}),
                              .black = atAll({"b6", "d6", "f6", "b4", "a1", "g4"}),
                              .placed = 18};
    // White closes a mill on a board where Black has no piece left.
    const Arrangement nothingToTake{.white = atAll({"a7", "g7"}), .placed = 6};
    // Points run from 0 to 23, so the last three rows use 24 and 30 as numbers off the board. The
    // value -1 may stand for no start or no removal, but a turn without a destination is refused.
    // These rows give the numbers directly because turnOf starts from a name.
    const struct {
        Arrangement start;
        Turn turn;
        std::string reason;
    } cases[] = {
        {blackPlacing, turnOf("d6-d5"), "Black is still placing: name one empty point, as d2"},
        {blackPlacing, turnOf("d2"), "d2 is taken"},
        {STEPPING, turnOf("d2"), "White has placed every piece: move one, as a7-d7"},
        {STEPPING, turnOf("b2-f2"), "b2-f2 is not a legal step for White"},
        {STEPPING, turnOf("b4-b6"), "b4-b6 is not a legal step for White"},
        {STEPPING, turnOf("d2-b2"), "d2-b2 is not a legal step for White"},
        {STEPPING, turnOf("b2-b4"), "b2-b4 is not a legal step for White"},
        {FLYING, turnOf("b2-f4"), "b2-f4 is not a legal step for White"},
        {STEPPING, turnOf("d6-d7"), "a mill: name the piece to remove, as d6-d7xb4"},
        {STEPPING, turnOf("b2-d2xb4"), "no mill: nothing to remove"},
        {PLACING_MILL, turnOf("d2xb6"), "no mill: nothing to remove"},
        {STEPPING, turnOf("d6-d7xa1"), "a1 stands in a mill and cannot be removed"},
        {PLACING_MILL, turnOf("d7xd1"), "d1 stands in a mill and cannot be removed"},
        {STEPPING, turnOf("d6-d7xb2"), "b2 holds no Black piece"},
        {STEPPING, turnOf("d6-d7xe3"), "e3 holds no Black piece"},
        {nothingToTake, turnOf("d7"), "a mill, but Black has no piece on the board to remove"},
        {twoPieces, turnOf("a7-a4"), "the game is over"},
        {blocked, turnOf("a4-a1"), "the game is over"},
        {STEPPING, {-1, 24, -1}, "a turn names points of the board"},
        {STEPPING, {at("b2"), -1, -1}, "a turn names points of the board"},
        {STEPPING, {at("d6"), at("d7"), 30}, "a turn names points of the board"},
    };
    // The position is built anew for each row, so the rows do not influence one another.
    for (const auto& c : cases) {
        const State start = makeState(c.start);
        SCOPED_TRACE(c.reason);
        // Checked for finished games as well: there refusal must say that the game is over,
        // whatever the turn.
        EXPECT_EQ(rules::refusal(start, c.turn), c.reason);
        // A side down to two pieces has lost, though its pieces could still move.
        if (!rules::isOver(start)) {
            EXPECT_FALSE(contains(rules::legalTurns(start), c.turn));
        }
    }
}

// The three cases are the three outcomes of the rule: some pieces stand free and only those may
// go, none stands free and all may go, or there is no piece and the list is empty.
TEST(Rules, PiecesInAMillAreSparedWhileAnyOtherStands) {
    const struct {
        const char* name;
        Arrangement start;
        std::vector<int> removable;
    } cases[] = {
        {"those outside the mill", STEPPING, atAll({"b4", "f4"})},
        {"every piece when all stand in mills", ALL_IN_MILLS, atAll({"a1", "d1", "g1"})},
        {"none on an empty side", {.white = atAll({"a7", "g7"}), .placed = 6}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The position is asked directly, without a mill having been closed, so removable answers
        // for the opponent's pieces even when no removal is due.
        const PointList<POINT_COUNT> removable = rules::removable(makeState(c.start));
        std::vector<int> expected = c.removable;
        std::sort(expected.begin(), expected.end());
        // Copied into a vector to compare it with the table, which also checks that the points
        // come in ascending order.
        EXPECT_EQ(std::vector<int>(removable.begin(), removable.end()), expected);
    }
}

// A turn of a match is played click by click: first its piece, which leaves the position
// halfway when it closes a mill, then the removal.
TEST(Rules, AMillLeavesTheTurnHalfwayUntilItsRemoval) {
    const State start = makeState(STEPPING);
    // d6-d7 closes a7-d7-g7 without naming a removal. refusal would reject that as a whole turn,
    // but move plays it as the first part of one.
    const State halfway = rules::move(start, turnOf("d6-d7"));
    EXPECT_TRUE(halfway.getRemoveOpponent());
    // The turn does not pass to Black until the removal is made.
    EXPECT_EQ(halfway.getTurn(), Side::White);
    EXPECT_TRUE(rules::mayRemove(halfway, at("b4")));
    // a1 stands in the mill a1-d1-g1 while b4 and f4 stand outside any, so it is spared.
    EXPECT_FALSE(rules::mayRemove(halfway, at("a1")));
    EXPECT_FALSE(rules::mayRemove(start, at("b4"))) << "no removal is due between turns";
    // Playing the two parts one after the other must give the same state as the whole turn in one
    // call.
    EXPECT_EQ(rules::remove(halfway, at("b4")), rules::apply(start, turnOf("d6-d7xb4")));

    // A step that closes no mill completes the turn at once, so move alone already equals apply.
    const State plain = rules::move(start, turnOf("b2-d2"));
    EXPECT_FALSE(plain.getRemoveOpponent());
    EXPECT_EQ(plain, rules::apply(start, turnOf("b2-d2")));
}

// The positions before each turn of seeded random games through all three phases.
std::vector<State> randomPositions(std::uint32_t seed, int games) {
    // One generator serves all the games, so each game continues its sequence and differs from the
    // one before, while the seed alone fixes the whole list.
    std::mt19937 rng(seed);
    std::vector<State> positions;
    for (int game = 0; game < games; ++game) {
        State state;
        // The limit keeps a game from running on without end. The isOver test also makes sure that
        // legalTurns has something to draw from, because an empty list would make turns.size() - 1
        // wrap round.
        for (int turn = 0; turn < 120 && !rules::isOver(state); ++turn) {
            // Stored before the turn is played, so a finished position never enters the list and
            // the callers may rely on every position having a legal turn.
            positions.push_back(state);
            const std::vector<Turn> turns = rules::legalTurns(state);
            state = rules::apply(
                state, turns[std::uniform_int_distribution<std::size_t>(0, turns.size() - 1)(rng)]);
        }
    }
    return positions;
}

// The single check, the click questions and the list of legal turns are one rule: whatever
// the list holds the others accept, and nothing else.
TEST(Rules, TheCheckAndTheClickQuestionsAgreeWithTheLegalTurns) {
    // Takes the list of legal turns as the measure and tries every start, destination and removal
    // against it, legal or not. A turn that one of the functions accepts and the list lacks, or
    // the reverse, stops the test.
    int flights = 0;
    for (const State& position : randomPositions(7, 6)) {
        SCOPED_TRACE("code " + std::to_string(position.serialize()));
        const std::vector<Turn> legal = rules::legalTurns(position);
        // The start -1 stands for a placement, so both kinds of turn are tried in both phases and
        // the wrong kind must be refused.
        for (int from = -1; from < POINT_COUNT; ++from) {
            for (int to = 0; to < POINT_COUNT; ++to) {
                const Turn movement{from, to, -1};
                // The removal is left out of this comparison: d6-d7 counts as listed when only
                // d6-d7xb4 and d6-d7xf4 are, because mayMove and mayPlace ask about the first part
                // of a turn only.
                const bool listed = std::any_of(legal.begin(), legal.end(), [&](const Turn& t) {
                    return t.from == from && t.to == to;
                });
                ASSERT_EQ(
                    from == -1 ? rules::mayPlace(position, to) : rules::mayMove(position, from, to),
                    listed)
                    << writeTurn(movement);
                if (!listed) {
                    ASSERT_NE(rules::refusal(position, movement), "") << writeTurn(movement);
                    // move needs a movement that may be played, so pairs that are not listed go no
                    // further.
                    continue;
                }
                const State halfway = rules::move(position, movement);
                // The value -1 means no removal. It must be legal exactly when the movement closes
                // no mill, and a removal only when it closes one and the piece may go.
                for (int removed = -1; removed < POINT_COUNT; ++removed) {
                    const Turn turn{from, to, removed};
                    const bool legalTurn = contains(legal, turn);
                    ASSERT_EQ(rules::refusal(position, turn).empty(), legalTurn)
                        << writeTurn(turn) << ": " << rules::refusal(position, turn);
                    if (removed >= 0) {
                        // Where no mill was closed, halfway is already the next position with no
                        // removal due, so mayRemove must say no for every point.
                        ASSERT_EQ(rules::mayRemove(halfway, removed), legalTurn);
                    }
                }
                // Counts listed moves between points that are not neighbours. The phase is tested
                // first, so areAdjacent is not asked about the start -1 of a placement.
                flights += position.isMovingPhase() && !position.areAdjacent(from, to);
            }
        }
    }
    // Without a flight the agreement would have been shown for placing and stepping only.
    EXPECT_GT(flights, 0) << "the games reach flying";
}

// A refused turn ends the replay but does not undo it: the turns before it, the position each
// began from and the position reached are all kept.
TEST(Replay, PlaysARecordToItsEndOrToItsFirstIllegalTurn) {
    // White holds d2, a7 and g7 after these six turns, so d7 next closes the top row. That makes
    // it a fit start for the cases with a mill.
    const std::vector<Turn> opening{turnOf("d2"), turnOf("d6"), turnOf("a7"),
                                    turnOf("b4"), turnOf("g7"), turnOf("f4")};
    const struct {
        const char* name;
        std::vector<Turn> turns;
        // How many turns are accepted before the replay stops.
        std::size_t played;
        // Counts from 1, with 0 for a record without a refusal. A refusal at turn 3 therefore goes
        // with 2 turns played.
        int refusedTurn;
        std::string reason;
    } cases[] = {
        {"nothing", {}, 0, 0, ""},
        {"a whole record", opening, 6, 0, ""},
        {"a mill and its removal",
         {turnOf("d2"), turnOf("d6"), turnOf("a7"), turnOf("b4"), turnOf("g7"), turnOf("f4"),
          turnOf("d7xd6")},
         7,
         0,
         ""},
        {"a point taken twice",
         {turnOf("d2"), turnOf("d6"), turnOf("d2"), turnOf("b4")},
         2,
         3,
         "d2 is taken"},
        {"a mill without its removal",
         {turnOf("d2"), turnOf("d6"), turnOf("a7"), turnOf("b4"), turnOf("g7"), turnOf("f4"),
          turnOf("d7")},
         6,
         7,
         "a mill: name the piece to remove, as d7xd6"},
        {"a step while placing",
         {turnOf("d2"), turnOf("d6-d5")},
         1,
         2,
         "Black is still placing: name one empty point, as d2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const rules::Replay replayed = rules::replay(c.turns);
        // The expected turns are the first ones of the input, as many as were played, so the
        // refused turn and whatever follows it must be missing.
        EXPECT_EQ(replayed.turns, std::vector<Turn>(c.turns.begin(),
                                                    c.turns.begin() + static_cast<long>(c.played)));
        EXPECT_EQ(replayed.refusedTurn, c.refusedTurn);
        // whole() must agree with refusedTurn: true exactly when nothing was refused, which
        // includes the empty record.
        EXPECT_EQ(replayed.whole(), c.refusedTurn == 0);
        EXPECT_EQ(replayed.reason, c.reason);
        // Each turn played began where the one before it left the game.
        ASSERT_EQ(replayed.starts.size(), c.played);
        // Starts as a new game and is moved on with apply, giving the positions to compare with
        // independently of what the replay stored.
        State position;
        for (std::size_t i = 0; i < c.played; ++i) {
            EXPECT_EQ(replayed.starts[i], position) << "turn " << i + 1;
            position = rules::apply(position, c.turns[i]);
        }
        // After a refusal this is the position before the refused turn, and for an empty record it
        // is the starting position.
        EXPECT_EQ(replayed.position, position);
    }
}

// Text that cannot be read and a turn that breaks a rule are reported in the same way, by number
// and reason, so a caller need not tell them apart.
TEST(Replay, WrittenTurnsStopAtTheFirstThatDoesNotReadOrIsNotLegal) {
    const struct {
        const char* name;
        // Each entry holds one turn without its number. "D6 " shows that capitals and a trailing
        // space are accepted here as well.
        std::vector<std::string> written;
        std::size_t played;
        int refusedTurn;
        std::string reason;
    } cases[] = {
        {"a whole record", {"d2", "D6 ", "a7"}, 3, 0, ""},
        {"a turn that does not read",
         {"d2", "d6", "a7-"},
         2,
         3,
         "cannot read \"a7-\": a turn is written as d2, a7-d7 or b6-a7xd7"},
        {"a turn that is not legal", {"d2", "d2"}, 1, 2, "d2 is taken"},
        {"a point that is no point", {"h9"}, 0, 1, "h9 is no point"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const rules::Replay replayed = rules::replay(c.written);
        EXPECT_EQ(replayed.turns.size(), c.played);
        EXPECT_EQ(replayed.refusedTurn, c.refusedTurn);
        EXPECT_EQ(replayed.reason, c.reason);
        // Replaying the accepted turns as turns, not as text, must reach the same position, so the
        // two forms of replay are checked against each other. With "h9" nothing was accepted and
        // both stay at the start.
        EXPECT_EQ(replayed.position, rules::replay(replayed.turns).position);
    }
}

}  // namespace
}  // namespace Tolvane
