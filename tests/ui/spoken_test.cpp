// The match in words: each kind of turn, the board piece by piece, and the status.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/point_names.h"
#include "ui/spoken.h"

namespace Tolvane {
namespace {

using Global::BLACK;
using Global::EMPTY;
using Global::WHITE;

// Gives the index of a named point, so the cases can be written in the notation the sentences use.
int at(const char* name) {
    return pointFromName(name);
}

TEST(Spoken, EachKindOfTurnInOneSentence) {
    struct Case {
        Side side;
        int from, to, removed;
        std::string words;
    };
    // A -1 marks a part the turn lacks. Without `from` the turn is a placement, without `removed`
    // nothing is taken, and with only `removed` set it is a removal by itself, as in the last
    // case.
    const std::vector<Case> cases{
        {Side::White, -1, at("d2"), -1, "White places a piece on d2."},
        {Side::Black, -1, at("a1"), at("g7"),
         "Black places a piece on a1 and removes the piece on g7."},
        {Side::Black, at("a7"), at("d7"), -1, "Black moves from a7 to d7."},
        {Side::Black, at("a7"), at("d7"), at("g4"),
         "Black moves from a7 to d7 and removes the piece on g4."},
        {Side::White, at("b6"), at("f2"), -1, "White moves from b6 to f2."},
        {Side::White, -1, -1, at("g4"), "White removes the piece on g4."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        EXPECT_EQ(Spoken::turn(c.side, c.from, c.to, c.removed), c.words);
    }
}

// Sets pieces straight on the board and nothing else: the count of pieces placed and the side to
// move stay as a new State has them. A test that depends on either must advance it itself, as the
// status test does with incPiecesPlaced and incTurn.
State withPieces(const std::vector<const char*>& white, const std::vector<const char*>& black) {
    State state;
    for (const char* p : white)
        state.setBoard(at(p), WHITE);
    for (const char* p : black)
        state.setBoard(at(p), BLACK);
    return state;
}

TEST(Spoken, TheBoardPieceByPieceInTheOrderOfTheNames) {
    struct Case {
        const char* name;
        State state;
        std::string words;
    };
    // The pieces are handed over out of order on purpose: g7, a1, d2, a7 must be read out as a1,
    // a7, d2, g7, so the order of setting them cannot show. The first two cases cover the wording
    // for no piece and the singular for one.
    const std::vector<Case> cases{
        {"empty", State{}, "White has no piece on the board. Black has no piece on the board."},
        {"one each", withPieces({"g1"}, {"d7"}), "White has 1 piece: g1. Black has 1 piece: d7."},
        {"sorted by column, then row", withPieces({"g7", "a1", "d2", "a7"}, {"b4", "b2"}),
         "White has 4 pieces: a1, a7, d2, g7. Black has 2 pieces: b2, b4."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Spoken::board(c.state), c.words);
    }
}

TEST(Spoken, StatusTellsTurnPhaseAndEachSidesPieces) {
    State opening;
    State afterThree = withPieces({"a7", "d2"}, {"g1"});
    // Three placements in turn are two of White's and one of Black's, which matches the board
    // above and leaves 9 - 2 = 7 and 9 - 1 = 8 in hand.
    for (int i = 0; i < 3; ++i)
        afterThree.incPiecesPlaced();
    afterThree.incTurn();  // Black to move after White, Black, White
    // Copied only after the counts and the turn are set, so it differs from `afterThree` in
    // nothing but the removal due.
    State mill = afterThree;
    mill.setRemoveOpponent(true);
    State moving = withPieces({"a7", "d7", "g7"}, {"a1", "g1", "d2", "b4"});
    // All 18 pieces, nine a side, have been placed, so both hands must read 0 although only 3 and
    // 4 pieces are left on the board. A hand reckoned as nine less the pieces on the board would
    // give 6 and 5 here.
    for (int i = 0; i < 18; ++i)
        moving.incPiecesPlaced();
    // `state` points at the locals above, which therefore have to outlive the cases. `winner` is
    // passed apart from the state; when it is set, the result takes the place of the sentence
    // about the turn.
    struct Case {
        const char* name;
        const State* state;
        std::optional<Side> winner;
        std::string words;
    };
    const std::vector<Case> cases{
        {"the opening", &opening, std::nullopt,
         "White's turn. Placing phase. White: 9 in hand, 0 on the board. Black: 9 in hand, 0 on "
         "the board."},
        {"White has placed one more than Black", &afterThree, std::nullopt,
         "Black's turn. Placing phase. White: 7 in hand, 2 on the board. Black: 8 in hand, 1 on "
         "the board."},
        {"a removal due", &mill, std::nullopt,
         "Black's turn: remove a piece of White's. Placing phase. White: 7 in hand, 2 on the "
         "board. Black: 8 in hand, 1 on the board."},
        {"moving, decided", &moving, Side::Black,
         "Black won. Moving phase. White: 0 in hand, 3 on the board. Black: 0 in hand, 4 on the "
         "board."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Spoken::status(*c.state, c.winner), c.words);
    }
}

}  // namespace
}  // namespace Tolvane
