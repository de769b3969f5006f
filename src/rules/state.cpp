#include "rules/state.h"

#include <algorithm>
#include <optional>

#include "rules/code_runs.h"
#include "rules/rules.h"

namespace Tolvane {

using Global::BLACK;
using Global::EMPTY;
using Global::WHITE;

// The derived tables are built at compile time; these pin them to the board as drawn.
static_assert(State::swaps_[1] == Permutation{2,  14, 23, 5, 13, 20, 8, 12, 17, 1, 4, 7,
                                              16, 19, 22, 6, 11, 15, 3, 10, 18, 0, 9, 21});
static_assert(State::swaps_[5] == Permutation{23, 14, 2, 20, 13, 5, 17, 12, 8, 22, 19, 16,
                                              7,  4,  1, 15, 11, 6, 18, 10, 3, 21, 9,  0});
static_assert(State::compactLines_[10][0] == Line{9, 10, 11} &&
              State::compactLines_[10][1] == Line{3, 10, 18});

State::State() : whiteCount_(0), blackCount_(0) {
    reset();
}

void State::reset() {
    board_.fill(EMPTY);
    turn_ = Side::White;
    phase_ = Phase::Placing;
    removeOpponent_ = false;
    piecesPlaced_ = 0;
}

int State::count(int color) const {
    return static_cast<int>(std::count(board_.begin(), board_.end(), color));
}

bool State::checkMill(int point) const {
    return rules::closesMill(*this, point);
}

std::vector<int> State::getRemovable() const {
    const PointList<POINT_COUNT> points = rules::removable(*this);
    return {points.begin(), points.end()};
}

void State::incPiecesPlaced() {
    ++piecesPlaced_;
    if (piecesPlaced_ == 18) incPhase();
}

namespace {

// Codes are made a run of six points at a time, as they are read (rules/code_runs.h).
constexpr int RUN = code_runs::LENGTH;
constexpr int RUNS = code_runs::COUNT;
constexpr int RUN_CONTENTS = code_runs::CONTENTS;

}  // namespace

std::int64_t State::encode(const Board& board, Side turn, int piecesPlaced) {
    std::int64_t code = 0;
    for (int content : board)
        code = code * 3 + content;
    code = code * 2 + (turn == Side::Black);
    return code * 10 + piecesPlaced / 2;
}

std::int64_t State::serialize() const {
    return encode(board_, turn_, piecesPlaced_);
}

void State::deserialize(std::int64_t code) {
    piecesPlaced_ = static_cast<int>(code % 10) * 2;
    code /= 10;
    turn_ = code % 2 == 0 ? Side::White : Side::Black;
    code /= 2;
    whiteCount_ = 0;
    blackCount_ = 0;
    for (int first = POINT_COUNT - RUN; first >= 0; first -= RUN) {
        const code_runs::Run& run = code_runs::lowestRun(code);
        std::copy(run.points.begin(), run.points.end(), board_.begin() + first);
        whiteCount_ += run.white;
        blackCount_ += run.black;
        code /= RUN_CONTENTS;
    }
    removeOpponent_ = false;
    phase_ = Phase::Placing;
    // White has placed as many pieces as Black when White is to move, one more otherwise.
    if (turn_ == Side::Black) ++piecesPlaced_;
    if (piecesPlaced_ > 17) phase_ = Phase::Moving;
}

namespace {

// Every successor the rules and the search make asks for its canonical code. An image's board
// digits are a sum of one term a point, so they are summed a run of six points at a time: the
// part of each image that a run adds is looked up by the run's contents (3^6 of them) in a
// table built once, when first asked for. Not at compile time: its 186 kB would go into every
// program, the page's wasm included, where the few microseconds of building it cost nothing.
using ImageParts = std::array<std::int64_t, 8>;
using RunTable = std::array<std::array<ImageParts, RUN_CONTENTS>, RUNS>;

// Grown a point at a time: the contents from 3^i up to 3^(i+1) are those of the run's first i
// points with a piece on its point i, so each is an entry made before plus that piece's digit.
RunTable deriveRunTable(const topology::ImageDigits& digits) {
    RunTable table{};
    for (int run = 0; run < RUNS; ++run) {
        for (int i = 0, power = 1; i < RUN; ++i, power *= 3) {
            for (int contents = power; contents < 3 * power; ++contents) {
                const int piece = contents / power;
                const ImageParts& before = table[run][contents - piece * power];
                const ImageParts& digit = digits[piece][run * RUN + i];
                for (std::size_t k = 0; k < 8; ++k)
                    table[run][contents][k] = before[k] + digit[k];
            }
        }
    }
    return table;
}

const RunTable& runTable() {
    static const RunTable table = deriveRunTable(State::imageDigits_);
    return table;
}

}  // namespace

std::int64_t State::getUniqueState() const {
    // Every image has the same side to move and placements, so the board digits decide.
    const RunTable& table = runTable();
    ImageParts boards{};
    for (int run = 0; run < RUNS; ++run) {
        const int* points = board_.data() + run * RUN;
        int contents = 0;
        for (int i = RUN - 1; i >= 0; --i)
            contents = contents * 3 + points[i];
        const ImageParts& parts = table[run][contents];
        for (std::size_t k = 0; k < boards.size(); ++k)
            boards[k] += parts[k];
    }
    const std::int64_t smallest = *std::min_element(boards.begin(), boards.end());
    return (smallest * 2 + (turn_ == Side::Black)) * 10 + piecesPlaced_ / 2;
}

std::set<std::int64_t> State::getNextStatesFromPosPlacing(int point) const {
    return rules::successorsFrom(*this, point);
}

std::set<std::int64_t> State::getNextStatesFromPosMoving(int point) const {
    return rules::successorsFrom(*this, point);
}

std::set<std::int64_t> State::getAllNextState() const {
    return rules::successors(*this);
}

bool State::isTerminal() const {
    return rules::isOver(*this);
}

namespace {

State::Move clicksOf(const std::optional<Turn>& turn) {
    return turn ? Tolvane::clicksOf(*turn) : State::Move{};
}

}  // namespace

State::Move State::getMove(std::int64_t code) const {
    return clicksOf(rules::turnTo(*this, code));
}

State::Move State::getMoveFromPosPlacing(int point, std::int64_t code) const {
    return clicksOf(rules::turnToFrom(*this, point, code));
}

State::Move State::getMoveFromPosMoving(int point, std::int64_t code) const {
    return clicksOf(rules::turnToFrom(*this, point, code));
}

int State::stateValue1(std::int64_t code) {
    deserialize(code);
    int value = blackCount_ - whiteCount_;
    if (phase_ == Phase::Moving) {
        if (whiteCount_ <= 2)
            value = 20;
        else if (blackCount_ <= 2)
            value = -20;
    }
    return value;
}

}  // namespace Tolvane
