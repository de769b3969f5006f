/*
 * Gives a test a place for its games that outlasts the stores opened on it. The constructor makes
 * the folder or database, each later opening starts a store on it, and the destructor removes the
 * folder. In memory there is no place, so each store starts empty.
 */
#include "store_place.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "postgres_cluster.h"
#include "server/memory_store.h"
#include "server/postgres_store.h"
#include "server/sqlite_store.h"

namespace Tolvane::testing {

const char* nameOf(StoreKind kind) {
    switch (kind) {
        case StoreKind::MEMORY:
            return "memory";
        case StoreKind::SQLITE:
            return "sqlite";
        case StoreKind::POSTGRES:
            return "postgres";
    }
    return "?";
}

StorePlace::StorePlace(StoreKind kind) : kind_(kind) {
    if (kind == StoreKind::SQLITE) {
        // The process id keeps test programs apart and the counter keeps places within one program
        // apart, as in ninemen-place-71-1 and ninemen-place-71-2.
        static int made = 0;
        folder_ = std::filesystem::temp_directory_path() /
                  ("ninemen-place-" + std::to_string(getpid()) + "-" + std::to_string(++made));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        where_ = (folder_ / "games.sqlite").string();
    }
    if (kind == StoreKind::POSTGRES) {
        PostgresCluster& cluster = PostgresCluster::get();
        if (!cluster.ready()) {
            ADD_FAILURE() << cluster.error();
            return;
        }
        where_ = cluster.freshDatabase();
    }
}

StorePlace::~StorePlace() {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
}

std::unique_ptr<GameStore> StorePlace::open() const {
    if (kind_ == StoreKind::MEMORY) return std::make_unique<MemoryStore>();
    // When the cluster was not ready the constructor has already failed the test, so null is
    // returned without a second failure.
    if (where_.empty()) return nullptr;
    std::string error;
    std::unique_ptr<GameStore> store;
    if (kind_ == StoreKind::SQLITE) store = SqliteStore::open(where_, error);
    if (kind_ == StoreKind::POSTGRES) store = PostgresStore::open(where_, error);
    if (!store) ADD_FAILURE() << "cannot open " << where_ << ": " << error;
    return store;
}

}  // namespace Tolvane::testing
