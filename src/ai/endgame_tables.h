#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "ai/endgame_table.h"
#include "ai/position.h"

// The endgame tables the computer plays by: made by the program itself on first need, on a
// thread of their own, and read by any search once each one is finished. A table not yet
// finished is simply not there; no reader ever waits for one. The maker stands aside while
// any search that reads them runs, so that making them never slows the computer down.
namespace Tolvane {

class EndgameTables {
public:
    // The groups of tables, in the order they are made (each needs the ones before it): three
    // against three; four against three and three against four; five against three and three
    // against five; four against four. Each group is its larger count against its smaller.
    struct Group {
        int larger;
        int smaller;
    };
    static constexpr std::array<Group, 4> GROUPS{{{3, 3}, {4, 3}, {5, 3}, {4, 4}}};
    // The groups the game makes for itself, once a search nears them: all of them, every
    // position of eight pieces or fewer, 22 MB of one-byte entries and some 12 s of one core
    // natively (bench/endgame_tables times them). On a page its main thread starts their
    // maker: a page's threads come from a pool whose next thread a search's worker could not
    // start while the main thread waits for that search.
    static constexpr int GAME_GROUPS = static_cast<int>(GROUPS.size());
#ifdef __EMSCRIPTEN__
    static constexpr bool STARTED_FROM_SEARCH = false;
#else
    static constexpr bool STARTED_FROM_SEARCH = true;
#endif

    // Tables of the first `groups` groups, none made yet.
    explicit EndgameTables(int groups = GAME_GROUPS);
    // Stops the thread that makes them, if any, and joins it.
    ~EndgameTables();
    EndgameTables(const EndgameTables&) = delete;
    EndgameTables& operator=(const EndgameTables&) = delete;

    // The program's own tables, shared by every search. Never destroyed: a search on another
    // thread may read them until the process ends.
    static EndgameTables& shared();

    // Starts making the tables on a thread of their own, unless already started or there are
    // none to make; returns at once.
    void startBuilding();
    // Asked by a search as a game nears the tables: starts making them, or where the main
    // thread starts them (STARTED_FROM_SEARCH false), marks them needed for startIfNeeded.
    void needed();
    // Called from the main thread's tick: starts making the tables once a search needs them.
    void startIfNeeded();
    // Makes the tables on this thread, unless another has started; returns whether every one
    // is finished. For tests and the benchmark.
    bool build();

    // The finished table of `mover` against `opponent` pieces, or nullptr.
    const EndgameTable* table(int mover, int opponent) const;
    // The value of `position` from a finished table; empty outside the tables, or before the
    // one it needs is finished.
    std::optional<TableValue> probe(const Position& position) const;
    // Whether every table is finished.
    bool finished() const;

    // Marks a search that reads the tables for as long as it lives: the maker waits meanwhile.
    class Searching {
    public:
        explicit Searching(EndgameTables* tables);  // nullptr marks nothing
        ~Searching();
        Searching(const Searching&) = delete;
        Searching& operator=(const Searching&) = delete;

    private:
        EndgameTables* tables_;
    };

private:
    static constexpr int MAX_PIECES = 9;
    static std::size_t slot(int mover, int opponent) {
        return static_cast<std::size_t>(mover * (MAX_PIECES + 1) + opponent);
    }
    // Makes the groups in order; stops early once stopping_ is set.
    bool make();
    // Waits while a search runs; false once stopping.
    bool goOn();

    int groups_;
    // The finished tables, by counts; each written once, with release, after it is finished.
    std::array<std::atomic<const EndgameTable*>, (MAX_PIECES + 1) * (MAX_PIECES + 1)> ready_{};
    // Owned by the maker until finished, then only read.
    std::vector<std::unique_ptr<EndgameTable>> tables_;
    std::once_flag started_;
    // Guards the two below; the maker waits on `idle_` for no search to run, or for stopping.
    std::mutex lock_;
    std::condition_variable idle_;
    int searching_ = 0;
    bool stopping_ = false;
    std::atomic<bool> needed_{false};
    std::thread maker_;
};

}  // namespace Tolvane
