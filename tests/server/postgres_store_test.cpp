// PostgreSQL's store shared by two servers: the database refuses the second writer of a turn
// without spoiling the group around it, and each store hears of the other's changes, and of
// its own never, once they are committed.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "postgres_cluster.h"
#include "rules/global.h"
#include "server/postgres_store.h"
#include "store_place.h"

namespace Tolvane {
namespace {

using testing::StoreKind;
using testing::StorePlace;

GameRecord joinedGame(const char* code) {
    GameRecord record;
    record.code = code;
    record.created = 100;
    record.whiteHash = "w";
    record.blackHash = "b";
    return record;
}

// What `store` hears of within two seconds, waiting on its descriptor as a server does, until
// it has heard `atLeast` codes and seats.
struct Heard {
    std::vector<std::string> codes;
    std::vector<PresenceNews> presence;
};
Heard heard(GameStore& store, std::size_t atLeast) {
    Heard told;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (told.codes.size() + told.presence.size() < atLeast &&
           std::chrono::steady_clock::now() < until) {
        pollfd ready{store.changeDescriptor(), POLLIN, 0};
        poll(&ready, 1, 100);
        EXPECT_TRUE(store.changes(told.codes, told.presence));
    }
    return told;
}

// What `store` has heard already, waiting for nothing.
Heard already(GameStore& store) {
    Heard told;
    EXPECT_TRUE(store.changes(told.codes, told.presence));
    return told;
}

class TwoServers : public ::testing::Test {
protected:
    void SetUp() override {
        first_ = place_.open();
        // A statement of the second that waits for the first's rows, which the first's thread
        // never lets go while it waits too, fails after two seconds rather than hang the test.
        std::string error;
        second_ =
            PostgresStore::open(place_.where() + "?options=-c%20statement_timeout%3D2000", error);
        EXPECT_TRUE(second_) << error;
        ASSERT_TRUE(first_ && second_);
        ASSERT_TRUE(first_->addGame(joinedGame("AAAAAA")));
        // What setting up told the second is not what the tests look at.
        heard(*second_, 1);
    }

    StorePlace place_{StoreKind::POSTGRES};
    std::unique_ptr<GameStore> first_;
    std::unique_ptr<GameStore> second_;
};

TEST_F(TwoServers, TheSecondWriterOfATurnIsRefusedAndItsGroupGoesOn) {
    ASSERT_TRUE(first_->addTurn("AAAAAA", 1, "d2"));
    second_->beginGroup();
    EXPECT_FALSE(second_->addTurn("AAAAAA", 1, "g7"));
    EXPECT_TRUE(second_->addTurn("AAAAAA", 2, "d6"));
    EXPECT_TRUE(second_->endGroup());
    EXPECT_EQ(first_->load("AAAAAA")->turns, (std::vector<std::string>{"d2", "d6"}));
    // Two writers of a new game's code, and of a seat, the same.
    EXPECT_FALSE(second_->addGame(joinedGame("AAAAAA")));
    GameRecord lone = joinedGame("CCCCCC");
    lone.blackHash.clear();
    ASSERT_TRUE(first_->addGame(lone));
    EXPECT_TRUE(first_->seat("CCCCCC", Side::Black, "b1"));
    EXPECT_FALSE(second_->seat("CCCCCC", Side::Black, "b2"));
    EXPECT_EQ(second_->load("CCCCCC")->blackHash, "b1");

    // A game the first is ending in a group still open: the second's end of it, in a group of
    // its own, is refused without waiting for the first, which would fail the statement and so
    // the second's group; and the first's end is the one stored.
    first_->beginGroup();
    ASSERT_TRUE(first_->finish("AAAAAA", {Side::White, protocol::EndReason::TIME}));
    second_->beginGroup();
    EXPECT_FALSE(second_->finish("AAAAAA", {Side::Black, protocol::EndReason::RESIGNED}));
    EXPECT_FALSE(second_->dropGame("AAAAAA"));
    EXPECT_TRUE(second_->addTurn("CCCCCC", 1, "d2"));
    ASSERT_TRUE(first_->endGroup());
    EXPECT_TRUE(second_->endGroup());
    EXPECT_EQ(second_->load("CCCCCC")->turns, std::vector<std::string>{"d2"});
    EXPECT_EQ(second_->load("AAAAAA")->ending,
              (protocol::Ending{Side::White, protocol::EndReason::TIME}));
}

TEST_F(TwoServers, EachHearsOfTheOthersChangesOnceCommitted) {
    first_->beginGroup();
    ASSERT_TRUE(first_->addTurn("AAAAAA", 1, "d2"));
    ASSERT_TRUE(first_->addTurn("AAAAAA", 2, "d6"));
    EXPECT_EQ(already(*second_).codes, std::vector<std::string>{});  // nothing before the commit
    ASSERT_TRUE(first_->endGroup());
    EXPECT_EQ(heard(*second_, 1).codes, std::vector<std::string>{"AAAAAA"});  // once for the group

    // Every kind of change is told, to the other alone.
    GameRecord lone = joinedGame("CCCCCC");
    lone.blackHash.clear();
    const struct {
        const char* name;
        std::function<bool(GameStore&)> change;
        const char* code;
    } changes[] = {
        {"a game", [&](GameStore& s) { return s.addGame(lone); }, "CCCCCC"},
        {"a seat", [](GameStore& s) { return s.seat("CCCCCC", Side::Black, "b"); }, "CCCCCC"},
        {"a take-back", [](GameStore& s) { return s.dropTurns("AAAAAA", 2); }, "AAAAAA"},
        {"an end",
         [](GameStore& s) {
             return s.finish("AAAAAA", {Side::White, protocol::EndReason::RESIGNED});
         },
         "AAAAAA"},
        {"a game dropped", [](GameStore& s) { return s.dropGame("CCCCCC"); }, "CCCCCC"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.change(*second_));
        EXPECT_EQ(heard(*first_, 1).codes, std::vector<std::string>{c.code});
        EXPECT_EQ(already(*second_).codes, std::vector<std::string>{});
    }
}

// Seats come and go, and questions, from the server named as PostgreSQL names its connection,
// which is among the servers while it is connected.
TEST_F(TwoServers, SeatsAreToldWithTheServerThatHoldsThem) {
    std::set<int> live;
    ASSERT_TRUE(first_->servers(live));
    EXPECT_EQ(live.size(), 2u);
    second_->tellPresence("AAAAAA", Side::White, true);
    second_->tellPresence("AAAAAA", Side::Black, false);
    second_->tellPresence("*", std::nullopt, false);
    const Heard told = heard(*first_, 3);
    ASSERT_EQ(told.presence.size(), 3u);
    const int server = told.presence[0].server;
    EXPECT_TRUE(live.contains(server));
    EXPECT_EQ(told.presence, (std::vector<PresenceNews>{{server, "AAAAAA", Side::White, true},
                                                        {server, "AAAAAA", Side::Black, false},
                                                        {server, "*", std::nullopt, false}}));
    EXPECT_EQ(already(*second_).presence, std::vector<PresenceNews>{});  // none of its own

    second_.reset();
    std::set<int> after;
    // The server's session ends a moment after its connection closes.
    for (int tries = 0; tries < 50; ++tries) {
        after.clear();
        ASSERT_TRUE(first_->servers(after));
        if (!after.contains(server)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(after.contains(server));
}

TEST_F(TwoServers, ALostLinkIsToldAsSuch) {
    // The database ends the first store's session, as a restart of PostgreSQL would.
    PGconn* admin = PQconnectdb(place_.where().c_str());
    PGresult* ended = PQexec(admin,
                             "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                             "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    EXPECT_EQ(PQresultStatus(ended), PGRES_TUPLES_OK);
    PQclear(ended);
    PQfinish(admin);
    Heard told;
    bool linked = true;
    for (int tries = 0; tries < 20 && linked; ++tries) {
        pollfd ready{first_->changeDescriptor(), POLLIN, 0};
        poll(&ready, 1, 100);
        linked = first_->changes(told.codes, told.presence);
    }
    EXPECT_FALSE(linked);
    EXPECT_FALSE(first_->addTurn("AAAAAA", 1, "d2"));
}

}  // namespace
}  // namespace Tolvane
