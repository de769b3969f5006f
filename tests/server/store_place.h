#pragma once

// Where one test keeps its games, for the tests that run over every store: nothing for the store
// in memory, a folder of its own for SQLite's file, a fresh database of the tests' cluster for
// PostgreSQL (postgres_cluster.h); removed afterwards.

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "server/game_store.h"

namespace Tolvane::testing {

enum class StoreKind { MEMORY, SQLITE, POSTGRES };

const char* nameOf(StoreKind kind);
inline std::ostream& operator<<(std::ostream& out, StoreKind kind) {
    return out << nameOf(kind);
}

class StorePlace {
public:
    // Fails the test when the place cannot be made (PostgreSQL missing, say).
    explicit StorePlace(StoreKind kind);
    ~StorePlace();
    StorePlace(const StorePlace&) = delete;
    StorePlace& operator=(const StorePlace&) = delete;

    StoreKind kind() const { return kind_; }
    // The store, opened anew on what the last one left; a new empty store in memory each time.
    // Null, and the test failed, when it cannot be opened.
    std::unique_ptr<GameStore> open() const;
    // SQLite's file or PostgreSQL's URI; empty in memory.
    const std::string& where() const { return where_; }

private:
    StoreKind kind_;
    std::filesystem::path folder_;
    std::string where_;
};

}  // namespace Tolvane::testing
