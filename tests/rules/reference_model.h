#pragma once

// A deliberately plain second implementation of the rules, used as an oracle for State. It keeps
// its own literal copies of the board tables, decides mills and removals by scanning every line,
// encodes with explicit powers of three and finds the canonical code by trying all eight images.
// It favours obviousness over speed: copies everywhere, no in-place trials.

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "rules/global.h"
#include "rules/state.h"

namespace Tolvane::model {

using Board = std::array<int, 24>;

inline const std::array<std::vector<int>, 24> kNeighbours{{
    {1, 9},      {0, 2, 4},        {1, 14},     {4, 10},     {1, 3, 5, 7},   {4, 13},
    {7, 11},     {4, 6, 8},        {7, 12},     {0, 10, 21}, {3, 9, 11, 18}, {6, 10, 15},
    {8, 13, 17}, {5, 12, 14, 20},  {2, 13, 23}, {11, 16},    {15, 17, 19},   {12, 16},
    {10, 19},    {16, 18, 20, 22}, {13, 19},    {9, 22},     {19, 21, 23},   {14, 22},
}};

inline const std::array<std::array<int, 3>, 16> kMills{{
    {0, 1, 2},
    {3, 4, 5},
    {6, 7, 8},
    {9, 10, 11},
    {12, 13, 14},
    {15, 16, 17},
    {18, 19, 20},
    {21, 22, 23},
    {0, 9, 21},
    {3, 10, 18},
    {6, 11, 15},
    {1, 4, 7},
    {16, 19, 22},
    {8, 12, 17},
    {5, 13, 20},
    {2, 14, 23},
}};

// Image k of a board holds on point p what the board holds on point kSymmetries[k][p].
inline const std::array<std::array<int, 24>, 8> kSymmetries{{
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
    {2, 14, 23, 5, 13, 20, 8, 12, 17, 1, 4, 7, 16, 19, 22, 6, 11, 15, 3, 10, 18, 0, 9, 21},
    {23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
    {21, 9, 0, 18, 10, 3, 15, 11, 6, 22, 19, 16, 7, 4, 1, 17, 12, 8, 20, 13, 5, 23, 14, 2},
    {2, 1, 0, 5, 4, 3, 8, 7, 6, 14, 13, 12, 11, 10, 9, 17, 16, 15, 20, 19, 18, 23, 22, 21},
    {23, 14, 2, 20, 13, 5, 17, 12, 8, 22, 19, 16, 7, 4, 1, 15, 11, 6, 18, 10, 3, 21, 9, 0},
    {21, 22, 23, 18, 19, 20, 15, 16, 17, 9, 10, 11, 12, 13, 14, 6, 7, 8, 3, 4, 5, 0, 1, 2},
    {0, 9, 21, 3, 10, 18, 6, 11, 15, 1, 4, 7, 16, 19, 22, 8, 12, 17, 5, 13, 20, 2, 14, 23},
}};

inline int opponentOf(int side) {
    return side == Global::WHITE ? Global::BLACK : Global::WHITE;
}

// A position at the start of a turn, as the model sees it.
struct Position {
    Board board{};
    int turn = Global::WHITE;
    int placed = 0;
    bool moving = false;
};

inline Position fromState(const State& state) {
    return Position{state.getBoardState(), pieceOf(state.getTurn()), state.getPiecesPlaced(),
                    state.isMovingPhase()};
}

inline int piecesOf(const Board& board, int color) {
    return static_cast<int>(std::count(board.begin(), board.end(), color));
}

inline bool inMillOf(const Board& board, int point, int color) {
    for (const auto& mill : kMills) {
        const bool through = mill[0] == point || mill[1] == point || mill[2] == point;
        if (through && board[mill[0]] == color && board[mill[1]] == color &&
            board[mill[2]] == color)
            return true;
    }
    return false;
}

// Pieces of `victim` that may be taken: those outside mills, or all when none is outside.
inline std::vector<int> removablePieces(const Board& board, int victim) {
    std::vector<int> free;
    std::vector<int> all;
    for (int p = 0; p < 24; ++p) {
        if (board[p] != victim) continue;
        all.push_back(p);
        if (!inMillOf(board, p, victim)) free.push_back(p);
    }
    return free.empty() ? all : free;
}

inline std::int64_t encode(const Board& board, int turn, int placed) {
    std::int64_t boardValue = 0;
    std::int64_t power = 1;
    for (int p = 23; p >= 0; --p) {
        boardValue += board[p] * power;
        power *= 3;
    }
    return (boardValue * 2 + (turn - 1)) * 10 + placed / 2;
}

inline Board image(const Board& board, int k) {
    Board result{};
    for (int p = 0; p < 24; ++p)
        result[p] = board[kSymmetries[k][p]];
    return result;
}

inline std::int64_t canonical(const Board& board, int turn, int placed) {
    std::int64_t best = encode(board, turn, placed);
    for (int k = 0; k < 8; ++k)
        best = std::min(best, encode(image(board, k), turn, placed));
    return best;
}

// One complete turn: the clicks that play it and the canonical code it leads to.
struct Turn {
    std::vector<int> move;
    std::int64_t code;
};

// Every turn of the side to move, in the order the game tries candidates: lowest point first,
// then lowest destination, then removals in ascending order.
inline std::vector<Turn> turns(const Position& pos) {
    std::vector<Turn> result;
    const int side = pos.turn;
    const int other = opponentOf(side);
    const int placedAfter = pos.moving ? pos.placed : pos.placed + 1;

    auto finish = [&](Board board, int to, std::vector<int> clicks) {
        if (!inMillOf(board, to, side)) {
            result.push_back({clicks, canonical(board, other, placedAfter)});
            return;
        }
        for (int r : removablePieces(board, other)) {
            Board taken = board;
            taken[r] = Global::EMPTY;
            std::vector<int> withRemoval = clicks;
            withRemoval.push_back(r);
            result.push_back({withRemoval, canonical(taken, other, placedAfter)});
        }
    };

    for (int p = 0; p < 24; ++p) {
        if (!pos.moving && pos.board[p] == Global::EMPTY) {
            Board board = pos.board;
            board[p] = side;
            finish(board, p, {p});
        } else if (pos.moving && pos.board[p] == side) {
            std::vector<int> targets = kNeighbours[p];
            if (piecesOf(pos.board, side) == 3) {
                targets.clear();
                for (int d = 0; d < 24; ++d)
                    targets.push_back(d);
            }
            for (int d : targets) {
                if (pos.board[d] != Global::EMPTY) continue;
                Board board = pos.board;
                board[p] = Global::EMPTY;
                board[d] = side;
                finish(board, d, {p, d});
            }
        }
    }
    return result;
}

inline std::set<std::int64_t> successors(const Position& pos) {
    std::set<std::int64_t> codes;
    for (const Turn& t : turns(pos))
        codes.insert(t.code);
    return codes;
}

// Whether the side to move has lost, given its turns from turns(pos).
inline bool lost(const Position& pos, const std::vector<Turn>& available) {
    if (pos.moving && piecesOf(pos.board, pos.turn) < 3) return true;
    return available.empty();
}

}  // namespace Tolvane::model
