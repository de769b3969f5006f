// The stores: SQLite's file and PostgreSQL's database, reopened, hold what the store in memory
// holds after the same changes; all refuse the same impossible changes; a group of writes is
// stored whole; and a writer killed at any moment leaves every turn it was told was stored.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "postgres_cluster.h"
#include "rules/global.h"
#include "server/memory_store.h"
#include "server/postgres_store.h"
#include "server/sqlite_store.h"
#include "store_place.h"

namespace Tolvane {
namespace {

// Runs each test once for every store kind listed at the end, against a database belonging to that
// test alone. Each open() gives a separate store on the same database, so a test can close one and
// read its work back through another, or hold two side by side as writer and reader. The first
// test sends one table of changes to a MemoryStore and to the store under test, comparing every
// answer and then the contents. The later ones cover failed opens, grouped writes, and a forked
// child that is killed while it writes.
constexpr Side BLACK = Side::Black;
constexpr Side WHITE = Side::White;
constexpr protocol::Offer DRAW = protocol::Offer::DRAW;
constexpr protocol::Offer TAKE_BACK = protocol::Offer::TAKE_BACK;

// A database of the store under test, SQLite's file or PostgreSQL's, removed afterwards.
class StoreTest : public ::testing::TestWithParam<testing::StoreKind> {
protected:
    // A failed open is recorded and null is handed back: the fatal ASSERT form returns without a
    // value, so it cannot be used in a function that returns one.
    std::unique_ptr<GameStore> open() {
        std::unique_ptr<GameStore> store = place_.open();
        EXPECT_TRUE(store);
        return store;
    }

    // gtest builds a new fixture for each test, so the place lasts for one test and outlives the
    // stores held in the test body's locals.
    testing::StorePlace place_{GetParam()};
};

// An empty hash means that nobody holds that seat: with white "" and black "b2" the game has been
// opened by Black and waits for White.
GameRecord game(const char* code, Seconds created, const char* white, const char* black = "") {
    GameRecord record;
    record.code = code;
    record.created = created;
    record.whiteHash = white;
    record.blackHash = black;
    return record;
}

TEST_P(StoreTest, ReopenedHoldsWhatMemoryHolds) {
    // Each change with what both stores must answer.
    const struct {
        // The rows build on each other, so their order matters: "turn 2 again" is refused only
        // because turn 2 is stored by then, and "turn 2 anew" succeeds only because the take-back
        // removed it.
        const char* name;
        std::function<bool(GameStore&)> change;
        bool done;
    } changes[] = {
        {"a game", [](GameStore& s) { return s.addGame(game("AAAAAA", 100, "w1")); }, true},
        {"a game by Black", [](GameStore& s) { return s.addGame(game("CCCCCC", 100, "", "b2")); },
         true},
        {"an old lone game", [](GameStore& s) { return s.addGame(game("DDDDDD", 10, "w3")); },
         true},
        {"an old joined game",
         [](GameStore& s) { return s.addGame(game("EEEEEE", 10, "w4", "b4")); }, true},
        {"a game sought as Black",
         [](GameStore& s) {
             GameRecord sought = game("FFFFFF", 100, "", "b5");
             sought.sought = protocol::SideChoice::BLACK;
             return s.addGame(sought);
         },
         true},
        {"a game sought at either side",
         [](GameStore& s) {
             GameRecord sought = game("GGGGGG", 100, "w6");
             sought.sought = protocol::SideChoice::EITHER;
             return s.addGame(sought);
         },
         true},
        {"a draw offered",
         [](GameStore& s) {
             // The second argument is the offer to put in place, the third the one that must be
             // standing for the change to happen. Here none may stand, so the draw goes in; the
             // next row also expects none, finds the draw and is refused.
             return s.setOffer("GGGGGG", protocol::OpenOffer{DRAW, WHITE}, {});
         },
         true},
        {"another offer over it",
         [](GameStore& s) {
             return s.setOffer("GGGGGG", protocol::OpenOffer{TAKE_BACK, BLACK}, {});
         },
         false},
        {"a take-back asked",
         [](GameStore& s) {
             return s.setOffer("FFFFFF", protocol::OpenOffer{TAKE_BACK, BLACK}, {});
         },
         true},
        {"an answer to an offer not made",
         [](GameStore& s) {
             return s.setOffer("FFFFFF", {}, protocol::OpenOffer{TAKE_BACK, WHITE});
         },
         false},
        {"the take-back answered",
         [](GameStore& s) {
             // Kind and side must both match the standing offer: the row before named White and
             // was refused, this one names Black and clears it. The next row repeats it, finds
             // nothing standing and gets false.
             return s.setOffer("FFFFFF", {}, protocol::OpenOffer{TAKE_BACK, BLACK});
         },
         true},
        {"the same answer again",
         [](GameStore& s) {
             return s.setOffer("FFFFFF", {}, protocol::OpenOffer{TAKE_BACK, BLACK});
         },
         false},
        {"an offer in no game",
         [](GameStore& s) {
             return s.setOffer("XXXXXX", protocol::OpenOffer{DRAW, WHITE}, {});
         },
         false},
        {"a code taken", [](GameStore& s) { return s.addGame(game("AAAAAA", 100, "w9")); }, false},
        {"joined", [](GameStore& s) { return s.seat("AAAAAA", BLACK, "b1"); }, true},
        {"a seat taken", [](GameStore& s) { return s.seat("AAAAAA", WHITE, "w9"); }, false},
        {"a seat of no game", [](GameStore& s) { return s.seat("XXXXXX", BLACK, "b9"); }, false},
        {"turn 1", [](GameStore& s) { return s.addTurn("AAAAAA", 1, "d2"); }, true},
        {"turn 2", [](GameStore& s) { return s.addTurn("AAAAAA", 2, "d6"); }, true},
        {"turn 3", [](GameStore& s) { return s.addTurn("AAAAAA", 3, "a7"); }, true},
        {"turn 2 again", [](GameStore& s) { return s.addTurn("AAAAAA", 2, "g7"); }, false},
        {"a turn of no game", [](GameStore& s) { return s.addTurn("XXXXXX", 1, "d2"); }, false},
        {"taken back to 2", [](GameStore& s) { return s.dropTurns("AAAAAA", 2); }, true},
        {"turn 2 anew", [](GameStore& s) { return s.addTurn("AAAAAA", 2, "b6-a7xd7"); }, true},
        {"turns of another game", [](GameStore& s) { return s.addTurn("EEEEEE", 1, "g1"); }, true},
        {"resigned",
         [](GameStore& s) {
             return s.finish("EEEEEE", {WHITE, protocol::EndReason::RESIGNED});
         },
         true},
        {"a draw",
         [](GameStore& s) {
             // A draw has no side to name. The store takes the end as given, even though White's
             // seat in this game is still empty.
             return s.finish("CCCCCC", {std::nullopt, protocol::EndReason::AGREED});
         },
         true},
        {"the end of no game",
         [](GameStore& s) {
             return s.finish("XXXXXX", {WHITE, protocol::EndReason::RESIGNED});
         },
         false},
    };
    MemoryStore memory;
    {
        // The block closes this store before the reopening below, so what is read back comes from
        // the database and not from anything the object kept.
        const std::unique_ptr<GameStore> stored = open();
        ASSERT_TRUE(stored);
        for (const auto& c : changes) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.change(memory), c.done);
            EXPECT_EQ(c.change(*stored), c.done);
        }
    }
    const std::unique_ptr<GameStore> reopened = open();
    ASSERT_TRUE(reopened);
    // The lists are compared as vectors, so both stores must also give the games in the same
    // order.
    EXPECT_EQ(reopened->loadAll(), memory.loadAll());
    // Six additions succeeded; the second AAAAAA was refused and must not count. Fatal, because
    // the next line indexes the list.
    ASSERT_EQ(reopened->loadAll().size(), 6u);
    // Turns 1 to 3 were d2, d6 and a7; dropping from 2 on left d2, and the new turn 2 followed it.
    EXPECT_EQ(reopened->loadAll()[0].turns, (std::vector<std::string>{"d2", "b6-a7xd7"}));
    // One game alone, as a server reads the game another one changed.
    EXPECT_EQ(reopened->load("AAAAAA"), memory.load("AAAAAA"));
    EXPECT_EQ(reopened->load("CCCCCC"), memory.load("CCCCCC"));
    ASSERT_TRUE(reopened->load("FFFFFF"));
    EXPECT_EQ(reopened->load("FFFFFF")->sought, protocol::SideChoice::BLACK);
    EXPECT_EQ(reopened->load("AAAAAA")->sought, std::nullopt);
    EXPECT_EQ(reopened->load("GGGGGG")->offer, (protocol::OpenOffer{DRAW, WHITE}));
    EXPECT_EQ(reopened->load("FFFFFF")->offer, std::nullopt);
    EXPECT_EQ(reopened->load("XXXXXX"), std::nullopt);
    EXPECT_EQ(reopened->load(""), std::nullopt);

    // Only the lone game created before 50 goes.
    EXPECT_EQ(memory.expireUnjoined(50), 1);
    // DDDDDD and EEEEEE were both created at 10, but EEEEEE has both seats taken and stays. The
    // other games with an empty seat date from 100.
    EXPECT_EQ(reopened->expireUnjoined(50), 1);
    EXPECT_EQ(open()->loadAll(), memory.loadAll());
}

TEST_P(StoreTest, AnUnreachableDatabaseIsRefusedWithItsReason) {
    std::string error;
    if (GetParam() == testing::StoreKind::SQLITE) {
        // SQLite can create a missing file but not a missing folder, so the path runs through
        // folders that do not exist.
        const std::filesystem::path nowhere =
            std::filesystem::path(place_.where()).parent_path() / "no" / "such" / "folder.sqlite";
        EXPECT_FALSE(SqliteStore::open(nowhere.string(), error));
    } else {
        const std::string nowhere = testing::PostgresCluster::get().uri("no_such_database");
        EXPECT_FALSE(PostgresStore::open(nowhere, error));
        EXPECT_NE(error.find("no_such_database"), std::string::npos) << error;
    }
    EXPECT_NE(error, "");
}

// A group's writes reach the file together when it ends, the ones refused in it aside; a
// reader on another connection sees none of them before.
TEST_P(StoreTest, AGroupIsStoredWhole) {
    const std::unique_ptr<GameStore> writer = open();
    const std::unique_ptr<GameStore> reader = open();
    ASSERT_TRUE(writer && reader);
    ASSERT_TRUE(writer->addGame(game("AAAAAA", 1, "w")));
    writer->beginGroup();
    EXPECT_TRUE(writer->seat("AAAAAA", BLACK, "b"));
    EXPECT_TRUE(writer->addTurn("AAAAAA", 1, "d2"));
    // In PostgreSQL a failed statement spoils the rest of its transaction, so a refusal must not
    // cost the group its earlier or later writes.
    EXPECT_FALSE(writer->addTurn("AAAAAA", 1, "d6"));  // refused: the group goes on
    EXPECT_TRUE(writer->addGame(game("CCCCCC", 2, "w")));
    // Only the game added before the group is visible, still without Black or a turn.
    EXPECT_EQ(reader->loadAll(), std::vector<GameRecord>{game("AAAAAA", 1, "w")});
    EXPECT_TRUE(writer->endGroup());

    GameRecord played = game("AAAAAA", 1, "w", "b");
    played.turns = {"d2"};
    // A turn added without a time still has an entry here, so times keeps step with turns.
    played.times = {TurnTime{}};
    EXPECT_EQ(reader->loadAll(), (std::vector<GameRecord>{played, game("CCCCCC", 2, "w")}));
    // Outside a group each write is stored at once again.
    EXPECT_TRUE(writer->addTurn("AAAAAA", 2, "d6"));
    EXPECT_EQ(reader->loadAll().at(0).turns, (std::vector<std::string>{"d2", "d6"}));
}

// A child process stores turns as fast as it can and tells each one stored through a pipe; it is
// killed after some, and the reopened file must hold every one it told, in order. Three rounds
// on one file, each going on where the last one's file stands.
TEST_P(StoreTest, EveryAcknowledgedTurnSurvivesSigkill) {
    ASSERT_TRUE(open()->addGame(game("AAAAAA", 1, "w", "b")));
    int told = 0;
    for (const int killAfter : {7, 40, 23}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        // This store is a temporary, closed before the fork: a database connection must not be
        // carried into a child process.
        const int first = static_cast<int>(open()->loadAll().at(0).turns.size()) + 1;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            // Opened without the fixture's check, which would record a failure only in the child's
            // copy of the test. A null store ends the loop at once, and the parent then reads end
            // of file.
            std::unique_ptr<GameStore> store = place_.open();
            for (int number = first; store && number < first + 100000; ++number) {
                if (!store->addTurn("AAAAAA", number, "t" + std::to_string(number))) break;
                // Told only after addTurn has returned true. A write this small to a pipe is
                // atomic, so the kill cannot leave half a number behind.
                if (write(pipeFds[1], &number, sizeof number) != sizeof number) break;
            }
            // Leaves without running destructors or exit handlers, which would otherwise clean up
            // the parent's fixture from the child.
            _exit(0);
        }
        // While the parent held this end open, the draining loop below would never meet end of
        // file and would hang.
        close(pipeFds[1]);
        int number = 0;
        for (int acks = 0; acks < killAfter; ++acks)
            ASSERT_EQ(read(pipeFds[0], &number, sizeof number),
                      static_cast<ssize_t>(sizeof number));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Shows that the child was killed at work and had not left its loop by itself.
        EXPECT_TRUE(WIFSIGNALED(status));
        // Acknowledgements already in the pipe count too.
        while (read(pipeFds[0], &number, sizeof number) == static_cast<ssize_t>(sizeof number)) {
        }
        close(pipeFds[0]);
        // A read at end of file leaves number alone, so it still holds the last turn told.
        told = number;

        const std::vector<std::string> turns = open()->loadAll().at(0).turns;
        // There may be more turns than were told, as the kill can fall between storing a turn and
        // telling it.
        ASSERT_GE(static_cast<int>(turns.size()), told);
        for (int i = 1; i <= static_cast<int>(turns.size()); ++i)
            ASSERT_EQ(turns[i - 1], "t" + std::to_string(i));
    }
    // Each round starts after all turns stored so far and hears at least killAfter more: 7 + 40 +
    // 23 = 70.
    EXPECT_GE(told, 70);
}

// The memory store is not listed, since it serves as the yardstick in the first test. The last
// argument names each run after its store instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest,
                         ::testing::Values(testing::StoreKind::SQLITE,
                                           testing::StoreKind::POSTGRES),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

}  // namespace
}  // namespace Tolvane
