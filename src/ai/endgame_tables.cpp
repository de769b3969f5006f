/*
 * Solves the groups of tables one after another and hands each finished table to the searches
 * through an atomic pointer, so probing takes no lock. A group is published before the next one
 * starts, because the next looks up its smaller tables through the same table(). The solver calls
 * goOn() between batches, where it sleeps while searching_ is above zero and learns of stopping_.
 */
#include "ai/endgame_tables.h"

#include <algorithm>

#include "ai/endgame_generator.h"

namespace Tolvane {

EndgameTables::EndgameTables(int groups)
    : groups_(std::clamp(groups, 0, static_cast<int>(GROUPS.size()))) {}

EndgameTables::~EndgameTables() {
    {
        std::lock_guard lock(lock_);
        // Set under the lock, or the maker could test the flag, miss the notification and then
        // sleep for good.
        stopping_ = true;
    }
    idle_.notify_all();
    // The maker still uses the members, so they may go only after it has ended.
    if (maker_.joinable()) maker_.join();
}

EndgameTables::Searching::Searching(EndgameTables* tables) : tables_(tables) {
    if (tables_ == nullptr) return;
    std::lock_guard lock(tables_->lock_);
    ++tables_->searching_;
}

EndgameTables::Searching::~Searching() {
    if (tables_ == nullptr) return;
    {
        std::lock_guard lock(tables_->lock_);
        --tables_->searching_;
    }
    tables_->idle_.notify_all();
}

bool EndgameTables::goOn() {
    std::unique_lock lock(lock_);
    idle_.wait(lock, [this] { return stopping_ || searching_ == 0; });
    return !stopping_;
}

EndgameTables& EndgameTables::shared() {
    static EndgameTables* const tables = new EndgameTables();
    return *tables;
}

void EndgameTables::startBuilding() {
    if (groups_ == 0) return;
    // build() shares this flag, so make() runs at most once per object.
    std::call_once(started_, [this] { maker_ = std::thread([this] { make(); }); });
}

void EndgameTables::needed() {
    if (STARTED_FROM_SEARCH)
        startBuilding();
    else
        needed_.store(true, std::memory_order_relaxed);
}

void EndgameTables::startIfNeeded() {
    if (needed_.load(std::memory_order_relaxed)) startBuilding();
}

bool EndgameTables::build() {
    bool made = false;
    // Skipped when a maker thread was started before; finished() then reports the state at that
    // moment, without waiting for the thread.
    std::call_once(started_, [&] { made = make(); });
    return made || finished();
}

bool EndgameTables::make() {
    const SolvedTable solved = [this](int mover, int opponent) { return table(mover, opponent); };
    const std::function<bool()> goOn = [this] { return this->goOn(); };
    for (int g = 0; g < groups_; ++g) {
        const Group group = GROUPS[static_cast<std::size_t>(g)];
        std::vector<std::unique_ptr<EndgameTable>> made;
        made.push_back(std::make_unique<EndgameTable>(group.larger, group.smaller));
        if (group.larger != group.smaller)
            made.push_back(std::make_unique<EndgameTable>(group.smaller, group.larger));
        std::vector<EndgameTable*> members;
        for (const auto& table : made)
            members.push_back(table.get());
        if (!solveEndgame(members, solved, goOn)) return false;
        for (auto& table : made) {
            // Pairs with the acquire in table(): a reader that sees the pointer also sees every
            // entry written before. The move below leaves the table at its address.
            ready_[slot(table->mover(), table->opponent())].store(table.get(),
                                                                  std::memory_order_release);
            tables_.push_back(std::move(table));
        }
    }
    return true;
}

const EndgameTable* EndgameTables::table(int mover, int opponent) const {
    if (mover < 0 || opponent < 0 || mover > MAX_PIECES || opponent > MAX_PIECES) return nullptr;
    return ready_[slot(mover, opponent)].load(std::memory_order_acquire);
}

std::optional<TableValue> EndgameTables::probe(const Position& position) const {
    if (!position.isMoving()) return std::nullopt;
    const EndgameTable* found = table(position.ownCount(), bitCount(position.opponent()));
    if (found == nullptr) return std::nullopt;
    return found->valueOf(position);
}

bool EndgameTables::finished() const {
    // The table stored last stands for all: for the group of 4 and 3 that is 3 against 4.
    const Group last = GROUPS[static_cast<std::size_t>(std::max(groups_ - 1, 0))];
    return groups_ == 0 || table(last.smaller, last.larger) != nullptr;
}

}  // namespace Tolvane
