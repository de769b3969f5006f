/*
 * Keeps games and their turns in two SQLite tables and reads them back as GameRecord values.
 * Opening makes the tables, adds the columns an older file lacks, and only then hands out a store.
 * Most writes go through change(), which reports a write that touched no row as a failure, so the
 * WHERE clauses and keys double as the rules for what may be written. Between beginGroup() and
 * endGroup() the writes share one transaction, and their results are final only once endGroup()
 * returns true. Reading joins the two tables in memory, by game code.
 */
#include "server/sqlite_store.h"

#include <sqlite3.h>

#include <array>
#include <map>
#include <optional>
#include <variant>

#include "rules/global.h"
#include "server/stored_columns.h"

namespace Tolvane {

namespace {

// The tables. An open offer is kept as its place in protocol::Offer and the side that made it
// (pieceOf), both NULL for none. A game sought in the lobby keeps the side its creator asked for as
// its place in protocol::SideChoice (NULL for a game made otherwise), whose order therefore never
// changes too. An ending is kept as the side that won (0 for a draw) and the place of its reason in
// protocol::EndReason, whose order therefore never changes.
constexpr const char* SCHEMA = R"(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = FULL;
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS games (
    code TEXT PRIMARY KEY,
    created INTEGER NOT NULL,
    white_hash TEXT,
    black_hash TEXT,
    winner INTEGER,
    reason INTEGER,
    white_name TEXT NOT NULL DEFAULT '',
    black_name TEXT NOT NULL DEFAULT '',
    clock TEXT NOT NULL DEFAULT 'none',
    sought INTEGER,
    offer INTEGER,
    offer_side INTEGER
);
CREATE TABLE IF NOT EXISTS turns (
    code TEXT NOT NULL REFERENCES games (code) ON DELETE CASCADE,
    number INTEGER NOT NULL,
    turn TEXT NOT NULL,
    stored_ms INTEGER NOT NULL DEFAULT 0,
    white_ms INTEGER NOT NULL DEFAULT 0,
    black_ms INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (code, number)
) WITHOUT ROWID;
)";

// The columns a file made before names, clocks and the lobby's sought games lacks, added to it
// when it opens.
constexpr std::array<std::array<const char*, 3>, 9> LATER_COLUMNS{{
    {"games", "white_name", "TEXT NOT NULL DEFAULT ''"},
    {"games", "black_name", "TEXT NOT NULL DEFAULT ''"},
    {"games", "clock", "TEXT NOT NULL DEFAULT 'none'"},
    {"turns", "stored_ms", "INTEGER NOT NULL DEFAULT 0"},
    {"turns", "white_ms", "INTEGER NOT NULL DEFAULT 0"},
    {"turns", "black_ms", "INTEGER NOT NULL DEFAULT 0"},
    {"games", "sought", "INTEGER"},
    {"games", "offer", "INTEGER"},
    {"games", "offer_side", "INTEGER"},
}};

using stored_columns::hashValue;
using stored_columns::offerOf;
using stored_columns::offerValues;
using stored_columns::soughtOf;
using stored_columns::soughtValue;
using stored_columns::Value;
using stored_columns::winnerOf;

// One statement, prepared, bound and finalised in one go.
class Statement {
public:
    // The result is not checked here: when preparing fails, the statement stays null, bind() then
    // returns false and step() returns SQLITE_MISUSE, so callers see the failure there.
    Statement(sqlite3* db, const char* sql) {
        sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the values to the parameters in list order, counting from 1 as SQLite does, and stops
    // at the first that fails. SQLITE_TRANSIENT makes SQLite copy each text, so a view need not
    // outlive this call.
    bool bind(std::initializer_list<Value> values) {
        if (statement_ == nullptr) return false;
        int index = 1;
        for (const Value& value : values) {
            int rc = SQLITE_OK;
            if (const auto* number = std::get_if<std::int64_t>(&value))
                rc = sqlite3_bind_int64(statement_, index, *number);
            else if (const auto* text = std::get_if<std::string_view>(&value))
                // An empty view may point nowhere, which SQLite would bind as NULL.
                rc = sqlite3_bind_text(statement_, index, text->empty() ? "" : text->data(),
                                       static_cast<int>(text->size()), SQLITE_TRANSIENT);
            else
                rc = sqlite3_bind_null(statement_, index);
            if (rc != SQLITE_OK) return false;
            ++index;
        }
        return true;
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return statement_ == nullptr ? SQLITE_MISUSE : sqlite3_step(statement_); }

    // Columns count from 0, unlike bound parameters. A NULL reads as 0 here, so where 0 has a
    // meaning of its own, as in a draw's winner, isNull() has to be asked first.
    std::int64_t number(int column) { return sqlite3_column_int64(statement_, column); }
    bool isNull(int column) { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    // A NULL becomes an empty string, which is how a seat nobody has taken comes out of
    // loadGames() with an empty hash.
    std::string text(int column) {
        const unsigned char* text = sqlite3_column_text(statement_, column);
        return text == nullptr ? std::string() : reinterpret_cast<const char*>(text);
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so older files get their missing
// columns here. Columns already present are passed over, which lets this run at every opening.
bool addLaterColumns(sqlite3* db) {
    for (const auto& [table, column, type] : LATER_COLUMNS) {
        Statement has(db, "SELECT 1 FROM pragma_table_info(?) WHERE name = ?");
        if (!has.bind({std::string_view(table), std::string_view(column)})) return false;
        if (has.step() == SQLITE_ROW) continue;
        // Table and column names cannot be bound as parameters, so the text is put together from
        // the constants above. The NOT NULL columns carry a default because SQLite needs a value
        // for the rows already there.
        const std::string alter =
            std::string("ALTER TABLE ") + table + " ADD COLUMN " + column + " " + type;
        if (sqlite3_exec(db, alter.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    }
    return true;
}

// Runs one change; true when it is committed and changed at least one row.
bool change(sqlite3* db, const char* sql, std::initializer_list<Value> values) {
    // The count of changed rows is read only after SQLITE_DONE, since a failed statement would
    // leave the count of an earlier one. Inside a group, true means the change is part of the open
    // transaction, not yet committed.
    Statement statement(db, sql);
    return statement.bind(values) && statement.step() == SQLITE_DONE && sqlite3_changes(db) > 0;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite usually gives a handle even when opening fails. The message belongs to that
        // handle, so it is copied before the close.
        error = db == nullptr ? "out of memory" : sqlite3_errmsg(db);
        sqlite3_close(db);
        return nullptr;
    }
    // Waits up to five seconds for another connection's lock before giving up. It is set before
    // the schema runs, as that may already need the lock.
    sqlite3_busy_timeout(db, 5000);
    char* message = nullptr;
    if (sqlite3_exec(db, SCHEMA, nullptr, nullptr, &message) != SQLITE_OK) {
        error = message == nullptr ? "cannot make the tables" : message;
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    if (!addLaterColumns(db)) {
        error = sqlite3_errmsg(db);
        sqlite3_close(db);
        return nullptr;
    }
    // The constructor is private, so make_unique could not reach it. From here the store owns the
    // connection and closes it.
    return std::unique_ptr<SqliteStore>(new SqliteStore(db));
}

SqliteStore::~SqliteStore() {
    // sqlite3_close refuses while statements are unfinalised; every Statement here is local to one
    // call, so none is left by now.
    sqlite3_close(db_);
}

// A code already in use breaks the primary key, and the result is false. Turns, ending and offer
// are not written, even if the record has them.
bool SqliteStore::addGame(const GameRecord& game) {
    // Named so that the text outlives the view of it passed below.
    const std::string clock = protocol::writeClock(game.clock);
    return change(
        db_,
        "INSERT INTO games (code, created, white_hash, black_hash, white_name, "
        "black_name, clock, sought) VALUES (?,?,?,?,?,?,?,?)",
        {std::string_view(game.code), game.created, hashValue(game.whiteHash),
         hashValue(game.blackHash), std::string_view(game.whiteName),
         std::string_view(game.blackName), std::string_view(clock), soughtValue(game.sought)});
}

// The IS NULL test and the write are one statement, so a taken seat matches no row and its holder
// stays: the second of two calls for the same side returns false. So does an unknown code.
bool SqliteStore::seat(std::string_view code, Side side, std::string_view hash,
                       std::string_view name) {
    return change(db_,
                  side == Side::White ? "UPDATE games SET white_hash = ?, white_name = ? "
                                        "WHERE code = ? AND white_hash IS NULL"
                                      : "UPDATE games SET black_hash = ?, black_name = ? "
                                        "WHERE code = ? AND black_hash IS NULL",
                  {hash, name, code});
}

// The key on code and number refuses a second turn with the same number, and the foreign key
// refuses a turn for a game that is not stored.
bool SqliteStore::addTurn(std::string_view code, int number, std::string_view turn,
                          const TurnTime& time) {
    return change(db_,
                  "INSERT INTO turns (code, number, turn, stored_ms, white_ms, black_ms) "
                  "VALUES (?,?,?,?,?,?)",
                  {code, std::int64_t{number}, turn, time.storedMs, time.whiteMs, time.blackMs});
}

// The game's turns go with it through ON DELETE CASCADE, which works only because the schema turns
// foreign_keys on for this connection.
bool SqliteStore::dropGame(std::string_view code) {
    return change(db_, "DELETE FROM games WHERE code = ?", {code});
}

// Removes the turn `number` and those after it: with seven turns stored, 5 leaves turns 1 to 4. It
// does not use change(), because having nothing to remove counts as success.
bool SqliteStore::dropTurns(std::string_view code, int number) {
    Statement statement(db_, "DELETE FROM turns WHERE code = ? AND number >= ?");
    return statement.bind({code, std::int64_t{number}}) && statement.step() == SQLITE_DONE;
}

// Replaces the offer only if the stored one still equals `was`; otherwise no row matches and the
// result is false. The comparison uses IS because = is never true for NULL, so "no offer" could
// not be matched with it.
bool SqliteStore::setOffer(std::string_view code, const std::optional<protocol::OpenOffer>& offer,
                           const std::optional<protocol::OpenOffer>& was) {
    const std::array<Value, 2> now = offerValues(offer);
    const std::array<Value, 2> before = offerValues(was);
    return change(db_,
                  "UPDATE games SET offer = ?, offer_side = ? "
                  "WHERE code = ? AND offer IS ? AND offer_side IS ?",
                  {now[0], now[1], code, before[0], before[1]});
}

// Writes both columns together, since loadGames() reads the reason whenever the winner is set. A
// later call replaces the earlier ending.
bool SqliteStore::finish(std::string_view code, const protocol::Ending& ending) {
    return change(db_, "UPDATE games SET winner = ?, reason = ? WHERE code = ?",
                  {std::int64_t{ending.winner ? pieceOf(*ending.winner) : 0},
                   static_cast<std::int64_t>(ending.reason), code});
}

// IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not at
// the group's first write. SQLite's transactions do not nest: end one group before beginning the
// next.
void SqliteStore::beginGroup() {
    // Should it fail to begin, every write commits on its own as outside a group.
    grouped_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// False means that none of the group's writes were kept, even those that returned true. Without an
// open transaction it returns true, because each write has already committed and reported for
// itself.
bool SqliteStore::endGroup() {
    if (!grouped_) return true;
    grouped_ = false;
    // Out of the transaction already: an error inside it rolled the group back.
    if (sqlite3_get_autocommit(db_) != 0) return false;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    // A failed commit can leave the transaction open, and then the next BEGIN would fail too.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

std::vector<GameRecord> SqliteStore::loadAll() {
    return loadGames({});
}

std::optional<GameRecord> SqliteStore::load(std::string_view code) {
    // An empty code would read every game.
    if (code.empty()) return std::nullopt;
    std::vector<GameRecord> games = loadGames(code);
    if (games.empty()) return std::nullopt;
    return std::move(games.front());
}

// Reads the games first and then hands each turn to its game, found by code. The result is ordered
// by code, from the map.
std::vector<GameRecord> SqliteStore::loadGames(std::string_view code) {
    std::map<std::string, GameRecord> games;
    Statement game(db_,
                   "SELECT code, created, white_hash, black_hash, winner, reason, white_name, "
                   "black_name, clock, sought, offer, offer_side FROM games "
                   "WHERE ?1 = '' OR code = ?1");
    // ?1 appears twice but is bound once. An empty code must arrive as '' and not NULL: compared
    // with NULL, neither condition would hold and loadAll() would find nothing.
    game.bind({code});
    while (game.step() == SQLITE_ROW) {
        GameRecord record;
        record.code = game.text(0);
        record.created = game.number(1);
        record.whiteHash = game.text(2);
        record.blackHash = game.text(3);
        // A NULL winner marks a game still going on, whereas 0 is a draw, so the test is for NULL
        // and not for zero.
        if (!game.isNull(4))
            record.ending = protocol::Ending{winnerOf(game.number(4)),
                                             static_cast<protocol::EndReason>(game.number(5))};
        record.whiteName = game.text(6);
        record.blackName = game.text(7);
        // A clock this server cannot read is played as none rather than lose the game.
        record.clock = protocol::readClock(game.text(8)).clock.value_or(protocol::ClockSetting{});
        if (!game.isNull(9)) record.sought = soughtOf(game.number(9));
        if (!game.isNull(10) && !game.isNull(11))
            record.offer = offerOf(game.number(10), game.number(11));
        games.emplace(record.code, std::move(record));
    }
    Statement turn(db_,
                   "SELECT code, number, turn, stored_ms, white_ms, black_ms FROM turns "
                   "WHERE ?1 = '' OR code = ?1 ORDER BY code, number");
    turn.bind({code});
    // Relies on the ORDER BY: each turn must carry the number after those already taken. With 1,
    // 2, 4 and 5 stored, two turns are kept, 4 is not the expected 3, and 5 is skipped as well.
    while (turn.step() == SQLITE_ROW) {
        const auto it = games.find(turn.text(0));
        // A gap in the numbers would be a lost turn: the game keeps the turns before it.
        if (it == games.end() || turn.number(1) != static_cast<int>(it->second.turns.size()) + 1)
            continue;
        it->second.turns.push_back(turn.text(2));
        // Pushed together with the turn, so that times[i] belongs to turns[i].
        it->second.times.push_back({turn.number(3), turn.number(4), turn.number(5)});
    }
    std::vector<GameRecord> all;
    for (auto& entry : games)
        all.push_back(std::move(entry.second));
    return all;
}

// Deletes games created strictly before the given time that still have an empty seat; one created
// exactly then stays. A failure gives 0, as does finding none. Turns removed by the cascade are
// not in the count.
int SqliteStore::expireUnjoined(Seconds before) {
    Statement statement(db_,
                        "DELETE FROM games WHERE created < ? AND "
                        "(white_hash IS NULL OR black_hash IS NULL)");
    if (!statement.bind({before}) || statement.step() != SQLITE_DONE) return 0;
    return sqlite3_changes(db_);
}

}  // namespace Tolvane
