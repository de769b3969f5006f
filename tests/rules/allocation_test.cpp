// Holds State to its promise that its codes and queries work on the board and the precomputed
// tables without touching the heap beyond the value they hand back: codes and queries allocate
// nothing, a successor set one node per code, a move or a list of removable points at most its own
// buffer.
//
// The computer player's search no longer runs on State below its root: it has its own form of
// a position (src/ai/position.h, held to State by tests/ai/position_test.cpp), and whether
// that search allocates is not this test's business. State still serves the search once at
// its root (the successor set) and once per computer turn (the move), and the match's turn
// rules call its queries for every click and its end-of-game test after every turn, all
// while they hold the lock that drawing waits for.
//
// This executable replaces the global allocation functions with counting ones; only
// allocations made while a Counting scope is open on the current thread are counted, so
// GoogleTest's own bookkeeping does not.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "rules/global.h"
#include "rules/state.h"
#include "test_support.h"

#ifdef _WIN32
#include <malloc.h>
#endif

namespace {

// Windows' C library has no aligned_alloc, and its free() cannot release an aligned block:
// those come from _aligned_malloc and go back through _aligned_free.
void* alignedBlock(std::size_t align, std::size_t size) {
#ifdef _WIN32
    return _aligned_malloc(size, align);
#else
    return std::aligned_alloc(align, size);
#endif
}

void freeAligned(void* p) {
#ifdef _WIN32
    _aligned_free(p);
#else
    std::free(p);
#endif
}

thread_local bool counting = false;
thread_local long allocations = 0;

void* allocate(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    if (counting) ++allocations;
    const auto align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = alignedBlock(align, rounded == 0 ? align : rounded)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    freeAligned(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    freeAligned(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    freeAligned(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    freeAligned(p);
}

namespace Tolvane {
namespace {

using testing_support::Arrangement;
using testing_support::makeState;

// Counts the allocations made on this thread while it is alive.
class Counting {
public:
    Counting() {
        allocations = 0;
        counting = true;
    }
    ~Counting() { counting = false; }
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;
    long count() const { return allocations; }
};

constexpr int kMoving = 18;

// Keeps the results of the calls under count observable.
volatile std::int64_t observed = 0;

struct Fixture {
    std::string name;
    Arrangement pieces;
};

// Positions that take every path of the walks: placements with and without mills, steps,
// flights, mills closed by a step and by a flight, and removals from mills.
const std::vector<Fixture>& fixtures() {
    static const std::vector<Fixture> all{
        {"new game", {}},
        {"placing, a mill to close",
         {.white = {0, 1, 9}, .black = {3, 4, 5, 22}, .turn = Global::WHITE, .placed = 7}},
        {"moving, steps and a mill",
         {.white = {0, 1, 5, 10, 14},
          .black = {3, 4, 20, 21, 22},
          .turn = Global::WHITE,
          .placed = kMoving}},
        {"moving, flying into a mill",
         {.white = {0, 1, 16},
          .black = {3, 4, 5, 8, 22},
          .turn = Global::WHITE,
          .placed = kMoving}},
        {"moving, two pieces", {.white = {0, 1}, .black = {3, 4, 5, 8}, .placed = kMoving}},
    };
    return all;
}

TEST(Allocation, QueriesAndCodesAllocateNothing) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        State state = makeState(f.pieces);
        State scratch;
        std::int64_t sink = 0;
        long made = 0;
        {
            Counting counter;
            const std::int64_t code = state.serialize();
            scratch.deserialize(code);
            sink += code + scratch.getUniqueState() + state.getUniqueState();
            for (int p = 0; p < POINT_COUNT; ++p) {
                sink += state.checkMill(p);
                sink += state.areAdjacent(p, (p + 1) % POINT_COUNT);
            }
            sink += state.count(Global::WHITE) + state.count(Global::EMPTY);
            sink += state.isTerminal();
            made = counter.count();
        }
        EXPECT_EQ(made, 0);
        observed = sink;
    }
}

TEST(Allocation, SuccessorSetsAllocateOneNodePerCode) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        State state = makeState(f.pieces);
        long made = 0;
        std::size_t size = 0;
        {
            Counting counter;
            const std::set<std::int64_t> codes = state.getAllNextState();
            made = counter.count();
            size = codes.size();
        }
        EXPECT_EQ(made, static_cast<long>(size));

        for (int p = 0; p < POINT_COUNT; ++p) {
            const bool mine =
                state.isMovingPhase() && state.getBoardAt(p) == pieceOf(state.getTurn());
            const bool open = state.isPlacingPhase() && state.getBoardAt(p) == Global::EMPTY;
            if (!mine && !open) continue;
            Counting counter;
            const std::set<std::int64_t> codes =
                mine ? state.getNextStatesFromPosMoving(p) : state.getNextStatesFromPosPlacing(p);
            EXPECT_EQ(counter.count(), static_cast<long>(codes.size())) << "point " << p;
        }
    }
}

TEST(Allocation, MovesAndRemovalsAllocateOnlyTheirResult) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        State state = makeState(f.pieces);
        const std::set<std::int64_t> codes = state.getAllNextState();
        std::set<std::int64_t> lookedFor = codes;
        lookedFor.insert(state.serialize());  // matches nothing: a full walk, no result
        for (std::int64_t code : lookedFor) {
            long made = 0;
            std::size_t length = 0;
            {
                Counting counter;
                const State::Move move = state.getMove(code);
                made = counter.count();
                length = move.size();
            }
            EXPECT_LE(made, 1) << "code " << code << ", move of " << length;
            EXPECT_EQ(length == 0, !codes.contains(code));
        }

        long made = 0;
        std::size_t removable = 0;
        {
            Counting counter;
            const std::vector<int> points = state.getRemovable();
            made = counter.count();
            removable = points.size();
        }
        EXPECT_LE(made, 1) << removable << " removable";
    }
}

}  // namespace
}  // namespace Tolvane
