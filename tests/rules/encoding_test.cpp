// The 64-bit position code, its decoding and the canonical code over the board's symmetries.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rules/global.h"
#include "rules/state.h"
#include "test_support.h"

namespace Tolvane {
namespace {

using Global::BLACK;
using Global::EMPTY;
using Global::WHITE;
using testing_support::Arrangement;
using testing_support::makeState;

// The code is the board times 20, plus 10 if Black is to move, plus a placement digit from 0 to 9.
// The board is a base-3 number with point 0 as its highest digit and point 23 as its lowest: empty
// 0, White 1, Black 2. Here all 24 digits are 2, so (3^24 - 1) * 20 + 10 + 9 gives this value.
constexpr std::int64_t kLargestCode = 5'648'590'729'619;

std::vector<int> allPoints() {
    std::vector<int> points;
    for (int p = 0; p < POINT_COUNT; ++p)
        points.push_back(p);
    return points;
}

// `canonical` is the smallest code among the position's images under the board's symmetries, so it
// equals `code` when no image has a smaller one.
struct CodeCase {
    std::string name;
    Arrangement setup;
    std::int64_t code;
    std::int64_t canonical;
};

// In the worked example the board is 3^23 + 3^19 + 2 * 3^14 = 95'315'006'232. Times 20, plus 10
// for Black to move and 1 for three placements halved, that is 1'906'300'124'651.
TEST(Encoding, KnownPositionsHaveKnownCodes) {
    const std::vector<CodeCase> cases{
        {"new game", {}, 0, 0},
        {"White on 23", {.white = {23}, .turn = BLACK, .placed = 1}, 30, 30},
        {"White on 0, the half turn of 23",
         {.white = {0}, .turn = BLACK, .placed = 1},
         1'882'863'576'550,
         30},
        {"worked example",
         {.white = {0, 4}, .black = {9}, .turn = BLACK, .placed = 3},
         1'906'300'124'651,
         788'971},
        {"every digit at its largest",
         {.black = allPoints(), .turn = BLACK, .placed = 18},
         kLargestCode,
         kLargestCode},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const State state = makeState(c.setup);
        EXPECT_EQ(state.serialize(), c.code);
        EXPECT_EQ(state.getUniqueState(), c.canonical);
    }
}

TEST(Encoding, AllEightImagesShareOneCanonicalCode) {
    // White on 0 and 4, Black on 9, Black to move, three placed; image k holds on p what the
    // position holds on swaps_[k][p].
    const State state = makeState({.white = {0, 4}, .black = {9}, .turn = BLACK, .placed = 3});
    // Listed in the order of the rows of swaps_, so reordering that table means reordering these.
    // The smallest, at index 2, is the canonical code expected of every image.
    const std::vector<std::int64_t> imageCodes{1'906'300'124'651, 31'886'771,       788'971,
                                               1'464'450'629'411, 232'453'080'731,  1'181'131,
                                               191'320'571,       3'138'137'847'371};
    for (std::size_t k = 0; k < State::swaps_.size(); ++k) {
        SCOPED_TRACE("image " + std::to_string(k));
        // The copy keeps the side to move and the placements. The loop then overwrites every
        // point, reading from `state` and not from `image`, so no point is read after it was
        // replaced.
        State image = state;
        for (int p = 0; p < POINT_COUNT; ++p)
            image.setBoard(p, state.getBoardAt(State::swaps_[k][p]));
        EXPECT_EQ(image.serialize(), imageCodes[k]);
        EXPECT_EQ(image.getUniqueState(), 788'971);
    }
}

struct DecodeCase {
    std::string name;
    std::int64_t code;
    std::vector<int> white;
    std::vector<int> black;
    int turn;
    int placed;
    bool moving;
};

TEST(Encoding, DecodingRebuildsThePosition) {
    // Taking 10 from the largest code clears only the side to move, so the same full board decodes
    // with White to move.
    const std::vector<DecodeCase> cases{
        {"new game", 0, {}, {}, WHITE, 0, false},
        {"one White piece", 30, {23}, {}, BLACK, 1, false},
        {"canonical worked example", 788'971, {19, 23}, {14}, BLACK, 3, false},
        {"moving, Black to move", kLargestCode, {}, allPoints(), BLACK, 19, true},
        {"moving, White to move", kLargestCode - 10, {}, allPoints(), WHITE, 18, true},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Start from a position whose every field differs, so that stale values show.
        State state = makeState({.white = {0, 1, 2, 3}, .turn = BLACK, .placed = 18});
        state.setRemoveOpponent(true);
        state.deserialize(c.code);

        // Points named in neither list stay zero, the value the comparison needs for EMPTY.
        State::Board board{};
        for (int p : c.white)
            board[p] = WHITE;
        for (int p : c.black)
            board[p] = BLACK;
        EXPECT_EQ(state.getBoardState(), board);
        EXPECT_EQ(pieceOf(state.getTurn()), c.turn);
        EXPECT_EQ(state.getPiecesPlaced(), c.placed);
        EXPECT_EQ(state.isMovingPhase(), c.moving);
        // The pending removal has no place in the code, so decoding has to clear the flag set
        // above.
        EXPECT_FALSE(state.getRemoveOpponent());
        EXPECT_EQ(state.getWhiteCount(), static_cast<int>(c.white.size()));
        EXPECT_EQ(state.getBlackCount(), static_cast<int>(c.black.size()));
        EXPECT_EQ(state.serialize(), c.code);
    }
}

// Placing alternates from White, so the digit and the side to move together give the exact count:
// 15 placed with Black to move is stored as 7 and comes back as 2 * 7 + 1.
TEST(Encoding, PlacementDigitIsHalfThePlacementsAndNineWhenMoving) {
    struct Case {
        int placed;
        int turn;
        int digit;
        bool moving;
    };
    const std::vector<Case> cases{
        {0, WHITE, 0, false},  {1, BLACK, 0, false},  {2, WHITE, 1, false}, {15, BLACK, 7, false},
        {16, WHITE, 8, false}, {17, BLACK, 8, false}, {18, WHITE, 9, true}, {18, BLACK, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("placed " + std::to_string(c.placed));
        const State state =
            makeState({.white = {4}, .black = {19}, .turn = c.turn, .placed = c.placed});
        ASSERT_EQ(state.isMovingPhase(), c.moving);
        const std::int64_t code = state.serialize();
        EXPECT_EQ(code % 10, c.digit);
        // Dividing by 10 leaves twice the board plus the side bit, so the remainder by 2 is 0 for
        // White and 1 for Black.
        EXPECT_EQ(code / 10 % 2, c.turn - 1);

        State decoded;
        decoded.deserialize(code);
        EXPECT_EQ(decoded.isMovingPhase(), c.moving);
        EXPECT_EQ(pieceOf(decoded.getTurn()), c.turn);
        // Placements are exact while placing; moving decodes to 18 or 19 by the side to move.
        EXPECT_EQ(decoded.getPiecesPlaced(), c.moving ? 17 + c.turn : c.placed);
        EXPECT_EQ(decoded.getBoardState(), state.getBoardState());
    }
}

TEST(Encoding, CanonicalCodeLeavesThePositionAlone) {
    State state;
    state.deserialize(1'906'300'124'651);
    // Set after decoding, which would clear it.
    state.setRemoveOpponent(true);
    const State before = state;
    EXPECT_EQ(state.getUniqueState(), 788'971);
    EXPECT_EQ(state, before);
    EXPECT_EQ(state.getWhiteCount(), 2);
    EXPECT_EQ(state.getBlackCount(), 1);
    EXPECT_EQ(state.serialize(), 1'906'300'124'651);
}

TEST(Encoding, CanonicalCodeNeverExchangesColoursOrSquares) {
    // Swapping colours or the inner and outer square would give a smaller code here; neither is
    // a symmetry of the game.
    const State blackOnly = makeState({.black = {0}, .turn = WHITE, .placed = 2});
    // With point 0 turned onto 23, the lone white piece gives 1 * 20 + 1 = 21 and the black one 2
    // * 20 + 1 = 41.
    const State whiteOnly = makeState({.white = {0}, .turn = WHITE, .placed = 2});
    EXPECT_NE(blackOnly.getUniqueState(), whiteOnly.getUniqueState());
    const State outer = makeState({.white = {0}, .turn = BLACK, .placed = 1});
    const State inner = makeState({.white = {6}, .turn = BLACK, .placed = 1});
    // A lone white piece that could reach point 23 would also get 30, so this holds only while no
    // symmetry takes point 6 there.
    EXPECT_NE(outer.getUniqueState(), inner.getUniqueState());
    EXPECT_EQ(outer.getUniqueState(), 30);
}

}  // namespace
}  // namespace Tolvane
