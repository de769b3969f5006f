#include "ai/endgame_generator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace Tolvane {

namespace {

// A position's counter while the group is solved: how many of the positions that its turns
// into the group lead to are not yet known to be won for the opponent; it is lost once none
// is left. Positions are counted, not turns: the tables merge a position's images, and several
// turns may lead to one of them, or from images of one position to another. Two values above
// any count mark the positions that can no longer be lost.
constexpr std::uint8_t NO_LOSS = 254;     // a turn out of the group draws or wins
constexpr std::uint8_t WIN_QUEUED = 255;  // a turn into the group wins, queued at its distance

constexpr int NONE = std::numeric_limits<int>::max();
// Positions between two questions whether to go on: well under a millisecond's work.
constexpr std::size_t BATCH = 4096;
// The most turns that take nothing, or that led to a position: three flying pieces and 21
// free points.
constexpr int MOST_TURNS = 3 * 21;

// The distinct indices of a few positions, found one by one.
class Distinct {
public:
    void add(std::size_t index) { indices_[count_++] = index; }
    // Sorts them and drops the repeats; returns how many are left.
    int settle() {
        std::sort(indices_.begin(), indices_.begin() + count_);
        count_ = static_cast<int>(std::unique(indices_.begin(), indices_.begin() + count_) -
                                  indices_.begin());
        return count_;
    }
    const std::size_t* begin() const { return indices_.data(); }
    const std::size_t* end() const { return indices_.data() + count_; }

private:
    std::array<std::size_t, MOST_TURNS> indices_{};
    int count_ = 0;
};

// What a position's turns out of the group (those that take a piece) and into it come to.
struct Turns {
    bool any = false;        // the side to move has a turn at all
    int intoGroup = 0;       // positions that the turns taking nothing lead to
    int quickestWin = NONE;  // plies of the quickest win by taking a piece
    int slowestLoss = 0;     // plies of the slowest loss by taking a piece, when all lose
    bool drawOut = false;    // a turn that takes a piece draws
};

// Calls step(from, to, ownAfter) for every step or flight of the side on `own`.
template <class Step>
void forEachStep(Mask own, Mask other, Step&& step) {
    const Mask free = masks::ALL & ~(own | other);
    const bool flying = bitCount(own) == 3;
    for (Mask from = own; from != 0; from &= from - 1) {
        const int f = std::countr_zero(from);
        for (Mask to = flying ? free : masks::NEIGHBOURS[f] & free; to != 0; to &= to - 1)
            step(f, std::countr_zero(to), (own & ~bitOf(f)) | (to & (~to + 1)));
    }
}

// Calls visit(ownBefore) for every position of the other side to move from which a turn that
// took nothing led to this one (the side to move on `own`, the other on `other`): a piece of
// the other side went to its point without closing a mill there.
template <class Visit>
void forEachUnstep(Mask own, Mask other, Visit&& visit) {
    const Mask free = masks::ALL & ~(own | other);
    const bool flew = bitCount(other) == 3;
    for (Mask to = other; to != 0; to &= to - 1) {
        const int t = std::countr_zero(to);
        if (masks::closesMill(other, t)) continue;  // that turn would have taken a piece
        for (Mask from = flew ? free : masks::NEIGHBOURS[t] & free; from != 0; from &= from - 1)
            visit((other & ~bitOf(t)) | (from & (~from + 1)));
    }
}

class Solver {
public:
    Solver(std::span<EndgameTable* const> group, const SolvedTable& solved,
           const std::function<bool()>& goOn)
        : group_(group.begin(), group.end()), goOn_(goOn), queue_(EndgameTable::MAX_PLIES + 1) {
        for (std::size_t t = 0; t < group_.size(); ++t) {
            const int afterTaking = group_[t]->opponent() - 1;
            exits_[t] = afterTaking < 3 ? nullptr : solved(afterTaking, group_[t]->mover());
            if (afterTaking >= 3 && exits_[t] == nullptr)
                throw std::logic_error("an endgame table needs a smaller one not solved yet");
            counters_[t].assign(group_[t]->size(), 0);
        }
    }

    bool run() {
        // 1. Every position's turns: those decided at once, or by taking a piece, are queued
        // at their distance; the rest wait for their successors.
        bool going = true;
        for (std::size_t t = 0; t < group_.size() && going; ++t)
            group_[t]->forEach([&](std::size_t index, Mask own, Mask other) {
                if (index % BATCH == 0 && going) going = goOn_();
                if (going) start(t, index, own, other);
            });
        if (!going) return false;
        // 2. Distance by distance, each position queued there and not yet decided is decided,
        // and tells the positions one turn before it.
        for (int plies = 0; plies <= EndgameTable::MAX_PLIES; ++plies) {
            std::vector<std::uint32_t>& queued = queue_[static_cast<std::size_t>(plies)];
            for (std::size_t i = 0; i < queued.size(); ++i) {
                if (i % BATCH == 0 && !goOn_()) return false;
                decide(queued[i], plies);
            }
            std::vector<std::uint32_t>().swap(queued);
        }
        // 3. What was never decided is drawn: its entry stays 0.
        return true;
    }

private:
    std::size_t otherTable(std::size_t t) const { return group_.size() == 1 ? 0 : 1 - t; }

    static std::uint32_t key(std::size_t t, std::size_t index) {
        return static_cast<std::uint32_t>(t << 31 | index);
    }

    void enqueue(std::size_t t, std::size_t index, int plies) {
        if (plies > EndgameTable::MAX_PLIES)
            throw std::length_error("an endgame distance outgrows its entry");
        queue_[static_cast<std::size_t>(plies)].push_back(key(t, index));
    }

    Turns turnsOf(std::size_t t, Mask own, Mask other) const {
        Turns turns;
        const EndgameTable* exit = exits_[t];
        const EndgameTable& next = *group_[otherTable(t)];
        const Mask takeable = masks::removableOf(other);
        Distinct intoGroup;
        forEachStep(own, other, [&](int, int to, Mask ownAfter) {
            turns.any = true;
            if (!masks::closesMill(ownAfter, to)) {
                intoGroup.add(next.index(other, ownAfter));
                return;
            }
            // The opponent, one piece down, moves next.
            for (Mask r = takeable; r != 0; r &= r - 1) {
                if (exit == nullptr) {
                    turns.quickestWin = 1;  // down to two
                    continue;
                }
                const TableValue out = exit->at(exit->index(other & ~(r & (~r + 1)), ownAfter));
                if (out.result == TableResult::LOST)
                    turns.quickestWin = std::min(turns.quickestWin, out.plies + 1);
                else if (out.result == TableResult::WON)
                    turns.slowestLoss = std::max(turns.slowestLoss, out.plies + 1);
                else
                    turns.drawOut = true;
            }
        });
        turns.intoGroup = intoGroup.settle();
        return turns;
    }

    void start(std::size_t t, std::size_t index, Mask own, Mask other) {
        const Turns turns = turnsOf(t, own, other);
        std::uint8_t& counter = counters_[t][index];
        if (!turns.any) {
            enqueue(t, index, 0);  // no step: lost
        } else if (turns.quickestWin != NONE) {
            counter = NO_LOSS;
            enqueue(t, index, turns.quickestWin);  // a turn into the group may win sooner
        } else if (turns.drawOut) {
            counter = NO_LOSS;
        } else {
            counter = static_cast<std::uint8_t>(turns.intoGroup);
            if (turns.intoGroup == 0) enqueue(t, index, turns.slowestLoss);
        }
    }

    void decide(std::uint32_t queued, int plies) {
        const std::size_t t = queued >> 31;
        const std::size_t index = queued & 0x7FFFFFFFu;
        EndgameTable& table = *group_[t];
        if (table.entry(index) != 0) return;  // decided at a smaller distance
        table.setEntry(index, static_cast<std::uint8_t>(plies + 1));

        const bool lost = plies % 2 == 0;
        const std::size_t before = otherTable(t);
        EndgameTable& previous = *group_[before];
        // Each position before it once, however many turns led from its images to this one.
        const EndgameTable::Points points = table.pointsAt(index);
        Distinct positionsBefore;
        forEachUnstep(points.own, points.other, [&](Mask ownBefore) {
            positionsBefore.add(previous.index(ownBefore, points.own));
        });
        positionsBefore.settle();
        for (const std::size_t at : positionsBefore) {
            if (previous.entry(at) != 0) continue;
            std::uint8_t& counter = counters_[before][at];
            if (lost) {
                // A turn into a lost position wins; the first found is the quickest.
                if (counter == WIN_QUEUED) continue;
                counter = WIN_QUEUED;
                enqueue(before, at, plies + 1);
            } else if (counter < NO_LOSS && --counter == 0) {
                // Every turn loses: as slowly as the slowest, into the group or out of it.
                const EndgameTable::Points was = previous.pointsAt(at);
                const Turns turns = turnsOf(before, was.own, was.other);
                enqueue(before, at, std::max(plies + 1, turns.slowestLoss));
            }
        }
    }

    std::vector<EndgameTable*> group_;
    const std::function<bool()>& goOn_;
    std::array<const EndgameTable*, 2> exits_{};
    std::array<std::vector<std::uint8_t>, 2> counters_;
    // Per distance in plies, the positions queued to be decided there.
    std::vector<std::vector<std::uint32_t>> queue_;
};

}  // namespace

bool solveEndgame(std::span<EndgameTable* const> group, const SolvedTable& solved,
                  const std::function<bool()>& goOn) {
    if (group.size() != 1 && group.size() != 2)
        throw std::invalid_argument("an endgame group holds one table or two");
    return Solver(group, solved, goOn).run();
}

}  // namespace Tolvane
