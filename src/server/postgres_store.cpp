#include "server/postgres_store.h"

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <variant>

#include "rules/global.h"
#include "server/stored_columns.h"

namespace Tolvane {

namespace {

// The tables, as SQLite's store keeps them (a database made before the lobby's sought games
// has `sought` and the offer's columns added). An ending is kept as the side that won (0 for a
// draw) and the place of its reason in protocol::EndReason, whose order therefore never changes.
// Servers starting together make them one at a time, under a lock held to the end of the
// statements' one transaction, since CREATE ... IF NOT EXISTS run at once on two connections may
// both try.
constexpr const char* SCHEMA = R"(
SELECT pg_advisory_xact_lock(4242001);
CREATE TABLE IF NOT EXISTS games (
    code TEXT PRIMARY KEY,
    created BIGINT NOT NULL,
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
ALTER TABLE games ADD COLUMN IF NOT EXISTS sought INTEGER;
ALTER TABLE games ADD COLUMN IF NOT EXISTS offer INTEGER;
ALTER TABLE games ADD COLUMN IF NOT EXISTS offer_side INTEGER;
CREATE TABLE IF NOT EXISTS turns (
    code TEXT NOT NULL REFERENCES games (code) ON DELETE CASCADE,
    number INTEGER NOT NULL,
    turn TEXT NOT NULL,
    stored_ms BIGINT NOT NULL DEFAULT 0,
    white_ms BIGINT NOT NULL DEFAULT 0,
    black_ms BIGINT NOT NULL DEFAULT 0,
    PRIMARY KEY (code, number)
);
LISTEN ninemen_games;
LISTEN ninemen_presence;
)";

using stored_columns::hashValue;
using stored_columns::offerOf;
using stored_columns::offerValues;
using stored_columns::soughtOf;
using stored_columns::soughtValue;
using stored_columns::Value;
using stored_columns::winnerOf;

// One statement's result, cleared when it goes.
class Result {
public:
    explicit Result(PGresult* result) : result_(result) {}
    ~Result() { PQclear(result_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    bool ok() const {
        const ExecStatusType status = PQresultStatus(result_);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    int rows() const { return ok() ? PQntuples(result_) : 0; }
    bool isNull(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }
    std::string text(int row, int column) const { return PQgetvalue(result_, row, column); }
    std::int64_t number(int row, int column) const {
        return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
    }
    const char* error() const { return PQresultErrorMessage(result_); }

private:
    PGresult* result_;
};

// Runs `sql` with its parameters ($1, $2, ...) as text; a null for a NULL.
Result run(PGconn* db, const char* sql, std::initializer_list<Value> values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    std::vector<const char*> params;
    for (const Value& value : values) {
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            texts.push_back(std::to_string(*number));
            params.push_back(texts.back().c_str());
        } else if (const auto* text = std::get_if<std::string_view>(&value)) {
            texts.emplace_back(*text);
            params.push_back(texts.back().c_str());
        } else {
            params.push_back(nullptr);
        }
    }
    return Result(PQexecParams(db, sql, static_cast<int>(params.size()), nullptr, params.data(),
                               nullptr, nullptr, 0));
}

// Runs one change written to return a row per row it changed; true when it changed one.
bool change(PGconn* db, const char* sql, std::initializer_list<Value> values) {
    return run(db, sql, values).rows() > 0;
}

// The games of `code`, or every game for an empty code, with their turns.
std::vector<GameRecord> loadGames(PGconn* db, std::string_view code) {
    std::map<std::string, GameRecord> games;
    const Result game = run(db,
                            "SELECT code, created, white_hash, black_hash, winner, reason, "
                            "white_name, black_name, clock, sought, offer, offer_side FROM games "
                            "WHERE $1::text = '' OR code = $1",
                            {code});
    for (int row = 0; row < game.rows(); ++row) {
        GameRecord record;
        record.code = game.text(row, 0);
        record.created = game.number(row, 1);
        record.whiteHash = game.text(row, 2);
        record.blackHash = game.text(row, 3);
        if (!game.isNull(row, 4))
            record.ending = protocol::Ending{winnerOf(game.number(row, 4)),
                                             static_cast<protocol::EndReason>(game.number(row, 5))};
        record.whiteName = game.text(row, 6);
        record.blackName = game.text(row, 7);
        // A clock this server cannot read is played as none rather than lose the game.
        record.clock =
            protocol::readClock(game.text(row, 8)).clock.value_or(protocol::ClockSetting{});
        if (!game.isNull(row, 9)) record.sought = soughtOf(game.number(row, 9));
        if (!game.isNull(row, 10) && !game.isNull(row, 11))
            record.offer = offerOf(game.number(row, 10), game.number(row, 11));
        games.emplace(record.code, std::move(record));
    }
    const Result turn = run(db,
                            "SELECT code, number, turn, stored_ms, white_ms, black_ms FROM turns "
                            "WHERE $1::text = '' OR code = $1 ORDER BY code, number",
                            {code});
    for (int row = 0; row < turn.rows(); ++row) {
        const auto it = games.find(turn.text(row, 0));
        // A gap in the numbers would be a lost turn: the game keeps the turns before it.
        if (it == games.end() ||
            turn.number(row, 1) != static_cast<int>(it->second.turns.size()) + 1)
            continue;
        it->second.turns.push_back(turn.text(row, 2));
        it->second.times.push_back({turn.number(row, 3), turn.number(row, 4), turn.number(row, 5)});
    }
    std::vector<GameRecord> all;
    for (auto& entry : games)
        all.push_back(std::move(entry.second));
    return all;
}

}  // namespace

std::unique_ptr<PostgresStore> PostgresStore::open(const std::string& uri, std::string& error) {
    PGconn* db = PQconnectdb(uri.c_str());
    if (db == nullptr || PQstatus(db) != CONNECTION_OK) {
        error = db == nullptr ? "out of memory" : PQerrorMessage(db);
        // libpq's messages end with a newline.
        while (!error.empty() && error.back() == '\n')
            error.pop_back();
        PQfinish(db);
        return nullptr;
    }
    // The notices of CREATE ... IF NOT EXISTS are no news for whoever runs the server.
    PQsetNoticeProcessor(
        db, [](void*, const char*) {}, nullptr);
    const Result made(PQexec(db, SCHEMA));
    if (!made.ok()) {
        error = made.error();
        PQfinish(db);
        return nullptr;
    }
    return std::unique_ptr<PostgresStore>(new PostgresStore(db));
}

PostgresStore::~PostgresStore() {
    PQfinish(db_);
}

// Every change returns the codes it changed and announces them; NOTIFY is sent at the commit.
// An insert that meets a code or a turn number stored already does nothing, rather than fail,
// so that it does not abort the group around it. A game's row that another server's group is
// changing now is not waited for (SKIP LOCKED): the change is refused, as it would be once the
// other's is stored, and two servers' groups never wait for each other's rows in opposite
// orders, a deadlock that PostgreSQL would end by aborting one of the groups.

bool PostgresStore::addGame(const GameRecord& game) {
    const std::string clock = protocol::writeClock(game.clock);
    return change(
        db_,
        "WITH added AS (INSERT INTO games (code, created, white_hash, black_hash, "
        "white_name, black_name, clock, sought) VALUES ($1, $2, $3, $4, $5, $6, $7, "
        "$8::integer) ON CONFLICT DO NOTHING RETURNING code) "
        "SELECT pg_notify('ninemen_games', code) FROM added",
        {std::string_view(game.code), game.created, hashValue(game.whiteHash),
         hashValue(game.blackHash), std::string_view(game.whiteName),
         std::string_view(game.blackName), std::string_view(clock), soughtValue(game.sought)});
}

bool PostgresStore::seat(std::string_view code, Side side, std::string_view hash,
                         std::string_view name) {
    return change(db_,
                  side == Side::White
                      ? "WITH free AS (SELECT code FROM games WHERE code = $3 AND white_hash IS "
                        "NULL FOR UPDATE SKIP LOCKED), seated AS (UPDATE games SET white_hash = "
                        "$1, white_name = $2 FROM free WHERE games.code = free.code RETURNING "
                        "games.code) SELECT pg_notify('ninemen_games', code) FROM seated"
                      : "WITH free AS (SELECT code FROM games WHERE code = $3 AND black_hash IS "
                        "NULL FOR UPDATE SKIP LOCKED), seated AS (UPDATE games SET black_hash = "
                        "$1, black_name = $2 FROM free WHERE games.code = free.code RETURNING "
                        "games.code) SELECT pg_notify('ninemen_games', code) FROM seated",
                  {hash, name, code});
}

bool PostgresStore::addTurn(std::string_view code, int number, std::string_view turn,
                            const TurnTime& time) {
    return change(
        db_,
        "WITH added AS (INSERT INTO turns (code, number, turn, stored_ms, white_ms, "
        "black_ms) SELECT $1::text, $2::integer, $3::text, $4::bigint, $5::bigint, $6::bigint "
        "WHERE EXISTS (SELECT 1 FROM games WHERE code = $1) "
        "ON CONFLICT DO NOTHING RETURNING code) "
        "SELECT pg_notify('ninemen_games', code) FROM added",
        {code, std::int64_t{number}, turn, time.storedMs, time.whiteMs, time.blackMs});
}

bool PostgresStore::dropGame(std::string_view code) {
    return change(db_,
                  "WITH dropped AS (DELETE FROM games WHERE code IN (SELECT code FROM games "
                  "WHERE code = $1 FOR UPDATE SKIP LOCKED) RETURNING code) "
                  "SELECT pg_notify('ninemen_games', code) FROM dropped",
                  {code});
}

bool PostgresStore::dropTurns(std::string_view code, int number) {
    // Done when no turn was that far, as in the other stores.
    return run(db_,
               "WITH dropped AS (DELETE FROM turns WHERE code = $1 AND number >= $2) "
               "SELECT pg_notify('ninemen_games', $1)",
               {code, std::int64_t{number}})
        .ok();
}

bool PostgresStore::finish(std::string_view code, const protocol::Ending& ending) {
    return change(db_,
                  "WITH game AS (SELECT code FROM games WHERE code = $3 FOR UPDATE SKIP LOCKED), "
                  "ended AS (UPDATE games SET winner = $1, reason = $2 FROM game "
                  "WHERE games.code = game.code RETURNING games.code) "
                  "SELECT pg_notify('ninemen_games', code) FROM ended",
                  {std::int64_t{ending.winner ? pieceOf(*ending.winner) : 0},
                   static_cast<std::int64_t>(ending.reason), code});
}

bool PostgresStore::setOffer(std::string_view code, const std::optional<protocol::OpenOffer>& offer,
                             const std::optional<protocol::OpenOffer>& was) {
    const std::array<Value, 2> now = offerValues(offer);
    const std::array<Value, 2> before = offerValues(was);
    return change(db_,
                  "WITH game AS (SELECT code FROM games WHERE code = $3 AND offer IS NOT "
                  "DISTINCT FROM $4::integer AND offer_side IS NOT DISTINCT FROM $5::integer "
                  "FOR UPDATE SKIP LOCKED), offered AS (UPDATE games SET offer = $1::integer, "
                  "offer_side = $2::integer FROM game WHERE games.code = game.code RETURNING "
                  "games.code) SELECT pg_notify('ninemen_games', code) FROM offered",
                  {now[0], now[1], code, before[0], before[1]});
}

void PostgresStore::beginGroup() {
    // Should it fail to begin, every write commits on its own as outside a group.
    grouped_ = Result(PQexec(db_, "BEGIN")).ok();
}

bool PostgresStore::endGroup() {
    if (!grouped_) return true;
    grouped_ = false;
    // A statement that failed inside the transaction aborted it: COMMIT would roll it back.
    if (PQtransactionStatus(db_) != PQTRANS_INTRANS) {
        Result(PQexec(db_, "ROLLBACK"));
        return false;
    }
    const Result committed(PQexec(db_, "COMMIT"));
    return committed.ok() && PQtransactionStatus(db_) == PQTRANS_IDLE;
}

std::vector<GameRecord> PostgresStore::loadAll() {
    return loadGames(db_, {});
}

std::optional<GameRecord> PostgresStore::load(std::string_view code) {
    // An empty code would read every game.
    if (code.empty()) return std::nullopt;
    std::vector<GameRecord> games = loadGames(db_, code);
    if (games.empty()) return std::nullopt;
    return std::move(games.front());
}

int PostgresStore::expireUnjoined(Seconds before) {
    return run(db_,
               "WITH dropped AS (DELETE FROM games WHERE created < $1 AND "
               "(white_hash IS NULL OR black_hash IS NULL) RETURNING code) "
               "SELECT pg_notify('ninemen_games', code) FROM dropped",
               {before})
        .rows();
}

int PostgresStore::changeDescriptor() const {
    return PQsocket(db_);
}

bool PostgresStore::changes(std::vector<std::string>& codes, std::vector<PresenceNews>& presence) {
    if (PQconsumeInput(db_) == 0) return false;
    const int self = PQbackendPID(db_);
    while (PGnotify* notice = PQnotifies(db_)) {
        // This server's own changes come back to it too.
        if (notice->be_pid != self) {
            const std::string_view channel = notice->relname;
            const std::string_view payload = notice->extra;
            if (channel == CHANNEL) codes.emplace_back(payload);
            if (const std::size_t space = payload.find(' ');
                channel == PRESENCE_CHANNEL && space != std::string_view::npos) {
                PresenceNews news{notice->be_pid, std::string(payload.substr(0, space)), {}, false};
                const std::string_view word = payload.substr(space + 1);
                if (word.size() == 2) {
                    news.side = word[0] == 'W' ? Side::White : Side::Black;
                    news.present = word[1] == '+';
                }
                presence.push_back(std::move(news));
            }
        }
        PQfreemem(notice);
    }
    return PQstatus(db_) == CONNECTION_OK;
}

void PostgresStore::tellPresence(std::string_view code, std::optional<Side> side, bool present) {
    std::string payload(code);
    payload += !side ? " ?" : side == Side::White ? " W" : " B";
    if (side) payload += present ? '+' : '-';
    run(db_, "SELECT pg_notify('ninemen_presence', $1)", {std::string_view(payload)});
}

bool PostgresStore::servers(std::set<int>& live) {
    const Result found =
        run(db_, "SELECT pid FROM pg_stat_activity WHERE datname = current_database()", {});
    if (!found.ok()) return false;
    for (int row = 0; row < found.rows(); ++row)
        live.insert(static_cast<int>(found.number(row, 0)));
    return true;
}

}  // namespace Tolvane
