// Makes the endgame tables and prints, per group, the time it took and, per table, its size and
// what its positions come to: endgame_tables [groups] (the game's own groups unless told).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/endgame_generator.h"
#include "ai/endgame_tables.h"

using namespace Tolvane;

namespace {

// Tallies the table in one pass over its positions. Draws are not counted but taken as the rest:
// of 1000 positions with 300 won and 200 lost, 50% print as drawn. A longest win or loss of 0 can
// mean that there was none.
void describe(const EndgameTable& table) {
    std::size_t won = 0;
    std::size_t lost = 0;
    int longestWin = 0;
    int longestLoss = 0;
    table.forEach([&](std::size_t index, Mask, Mask) {
        const TableValue value = table.at(index);
        if (value.result == TableResult::WON) {
            ++won;
            longestWin = std::max(longestWin, value.plies);
        } else if (value.result == TableResult::LOST) {
            ++lost;
            longestLoss = std::max(longestLoss, value.plies);
        }
    });
    const double all = static_cast<double>(table.positions());
    std::printf(
        "  %dv%d  %10zu positions  %6.1f MB  won %6.2f%%  drawn %6.2f%%  lost %6.2f%%  "
        "longest win %3d plies, longest loss %3d\n",
        table.mover(), table.opponent(), table.positions(), static_cast<double>(table.size()) / 1e6,
        100.0 * won / all, 100.0 * (table.positions() - won - lost) / all, 100.0 * lost / all,
        longestWin, longestLoss);
}

}  // namespace

int main(int argc, char** argv) {
    // An argument that is no number reads as 0, and no table is made; a count beyond GROUPS stops
    // at its last entry.
    const int groups = argc > 1 ? std::atoi(argv[1]) : EndgameTables::GAME_GROUPS;
    // The groups one after another, each timed alone, as EndgameTables makes them.
    std::vector<std::unique_ptr<EndgameTable>> tables;
    // Looks through tables by reference, so each solve can reach the groups made before it and
    // also its own tables, which are added before the solve starts. A pair not made yet gives
    // null.
    const SolvedTable solved = [&](int mover, int opponent) -> const EndgameTable* {
        for (const auto& table : tables)
            if (table->mover() == mover && table->opponent() == opponent) return table.get();
        return nullptr;
    };
    const std::function<bool()> always = [] { return true; };
    double total = 0;
    std::size_t bytes = 0;
    for (int g = 0; g < groups && g < static_cast<int>(EndgameTables::GROUPS.size()); ++g) {
        const EndgameTables::Group group = EndgameTables::GROUPS[static_cast<std::size_t>(g)];
        std::vector<EndgameTable*> members;
        const std::size_t first = tables.size();
        tables.push_back(std::make_unique<EndgameTable>(group.larger, group.smaller));
        // Unequal sizes need a table for each order, such as 4v3 and 3v4; for equal sizes the
        // second would be the same table again.
        if (group.larger != group.smaller)
            tables.push_back(std::make_unique<EndgameTable>(group.smaller, group.larger));
        // These plain pointers outlast later growth of tables, which moves the unique_ptrs but not
        // the tables they own.
        for (std::size_t t = first; t < tables.size(); ++t)
            members.push_back(tables[t].get());
        // Started after the tables are constructed, so the time covers the solving alone.
        const auto start = std::chrono::steady_clock::now();
        solveEndgame(members, solved, always);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        total += seconds;
        std::printf("group %dv%d: %.2f s\n", group.larger, group.smaller, seconds);
        for (EndgameTable* table : members) {
            describe(*table);
            bytes += table->size();
        }
        std::fflush(stdout);
    }
    std::printf("all: %.2f s, %.1f MB of entries\n", total, static_cast<double>(bytes) / 1e6);
}
