#include "server/sqlite_store.h"

#include <sqlite3.h>

#include <map>
#include <optional>
#include <variant>

#include "rules/global.h"

namespace Tolvane {

namespace {

// The tables. An ending is kept as the side that won (0 for a draw) and the place of its reason
// in protocol::EndReason, whose order therefore never changes.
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
    reason INTEGER
);
CREATE TABLE IF NOT EXISTS turns (
    code TEXT NOT NULL REFERENCES games (code) ON DELETE CASCADE,
    number INTEGER NOT NULL,
    turn TEXT NOT NULL,
    PRIMARY KEY (code, number)
) WITHOUT ROWID;
)";

using Value = std::variant<std::int64_t, std::string_view, std::nullptr_t>;

// One statement, prepared, bound and finalised in one go.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool bind(std::initializer_list<Value> values) {
        if (statement_ == nullptr) return false;
        int index = 1;
        for (const Value& value : values) {
            int rc = SQLITE_OK;
            if (const auto* number = std::get_if<std::int64_t>(&value))
                rc = sqlite3_bind_int64(statement_, index, *number);
            else if (const auto* text = std::get_if<std::string_view>(&value))
                rc = sqlite3_bind_text(statement_, index, text->data(),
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

    std::int64_t number(int column) { return sqlite3_column_int64(statement_, column); }
    bool isNull(int column) { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    std::string text(int column) {
        const unsigned char* text = sqlite3_column_text(statement_, column);
        return text == nullptr ? std::string() : reinterpret_cast<const char*>(text);
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// The winner as the table keeps it: 1 for White, 2 for Black (pieceOf), 0 for a draw.
std::optional<Side> winnerOf(std::int64_t kept) {
    if (kept == pieceOf(Side::White)) return Side::White;
    if (kept == pieceOf(Side::Black)) return Side::Black;
    return std::nullopt;
}

// Runs one change; true when it is committed and changed at least one row.
bool change(sqlite3* db, const char* sql, std::initializer_list<Value> values) {
    Statement statement(db, sql);
    return statement.bind(values) && statement.step() == SQLITE_DONE && sqlite3_changes(db) > 0;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        error = db == nullptr ? "out of memory" : sqlite3_errmsg(db);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    char* message = nullptr;
    if (sqlite3_exec(db, SCHEMA, nullptr, nullptr, &message) != SQLITE_OK) {
        error = message == nullptr ? "cannot make the tables" : message;
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<SqliteStore>(new SqliteStore(db));
}

SqliteStore::~SqliteStore() {
    sqlite3_close(db_);
}

bool SqliteStore::addGame(const GameRecord& game) {
    const auto hash = [](const std::string& h) -> Value {
        if (h.empty()) return nullptr;
        return std::string_view(h);
    };
    return change(
        db_, "INSERT INTO games (code, created, white_hash, black_hash) VALUES (?,?,?,?)",
        {std::string_view(game.code), game.created, hash(game.whiteHash), hash(game.blackHash)});
}

bool SqliteStore::seat(std::string_view code, Side side, std::string_view hash) {
    return change(db_,
                  side == Side::White
                      ? "UPDATE games SET white_hash = ? WHERE code = ? AND white_hash IS NULL"
                      : "UPDATE games SET black_hash = ? WHERE code = ? AND black_hash IS NULL",
                  {hash, code});
}

bool SqliteStore::addTurn(std::string_view code, int number, std::string_view turn) {
    return change(db_, "INSERT INTO turns (code, number, turn) VALUES (?,?,?)",
                  {code, std::int64_t{number}, turn});
}

bool SqliteStore::dropTurns(std::string_view code, int number) {
    Statement statement(db_, "DELETE FROM turns WHERE code = ? AND number >= ?");
    return statement.bind({code, std::int64_t{number}}) && statement.step() == SQLITE_DONE;
}

bool SqliteStore::finish(std::string_view code, const protocol::Ending& ending) {
    return change(db_, "UPDATE games SET winner = ?, reason = ? WHERE code = ?",
                  {std::int64_t{ending.winner ? pieceOf(*ending.winner) : 0},
                   static_cast<std::int64_t>(ending.reason), code});
}

void SqliteStore::beginGroup() {
    // Should it fail to begin, every write commits on its own as outside a group.
    grouped_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteStore::endGroup() {
    if (!grouped_) return true;
    grouped_ = false;
    // Out of the transaction already: an error inside it rolled the group back.
    if (sqlite3_get_autocommit(db_) != 0) return false;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

std::vector<GameRecord> SqliteStore::loadAll() {
    std::map<std::string, GameRecord> games;
    Statement game(db_, "SELECT code, created, white_hash, black_hash, winner, reason FROM games");
    while (game.step() == SQLITE_ROW) {
        GameRecord record;
        record.code = game.text(0);
        record.created = game.number(1);
        record.whiteHash = game.text(2);
        record.blackHash = game.text(3);
        if (!game.isNull(4))
            record.ending = protocol::Ending{winnerOf(game.number(4)),
                                             static_cast<protocol::EndReason>(game.number(5))};
        games.emplace(record.code, std::move(record));
    }
    Statement turn(db_, "SELECT code, number, turn FROM turns ORDER BY code, number");
    while (turn.step() == SQLITE_ROW) {
        const auto it = games.find(turn.text(0));
        // A gap in the numbers would be a lost turn: the game keeps the turns before it.
        if (it == games.end() || turn.number(1) != static_cast<int>(it->second.turns.size()) + 1)
            continue;
        it->second.turns.push_back(turn.text(2));
    }
    std::vector<GameRecord> all;
    for (auto& [code, record] : games)
        all.push_back(std::move(record));
    return all;
}

int SqliteStore::expireUnjoined(Seconds before) {
    Statement statement(db_,
                        "DELETE FROM games WHERE created < ? AND "
                        "(white_hash IS NULL OR black_hash IS NULL)");
    if (!statement.bind({before}) || statement.step() != SQLITE_DONE) return 0;
    return sqlite3_changes(db_);
}

}  // namespace Tolvane
