// A storm of hostile messages at a lobby with games in progress: random bytes, random JSON and
// mutations of every kind of request, each with a wrong, missing or borrowed token, a wrong
// code, a number off by one or an illegal turn. Nothing may throw, no game may change, no seat's
// token may reach an attacker, and the players play on afterwards. Seeded, so a failure repeats.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "protocol/client_message.h"
#include "protocol/seat_token.h"
#include "protocol/server_message.h"
#include "rules/global.h"
#include "rules/notation.h"
#include "server/lobby.h"
#include "server/memory_store.h"
#include "store_place.h"

namespace Tolvane {
namespace {

using Json = nlohmann::json;
using protocol::ClientKind;
using protocol::ClientMessage;
using protocol::ServerKind;
using protocol::ServerMessage;
using Random = std::mt19937_64;

constexpr Seconds NOW = 1'800'000'000;
// The attackers' connections; the players' and the observer's are below them.
constexpr ConnectionId FIRST_ATTACKER = 100, ATTACKERS = 4, OBSERVER = 50;

// Codes and tokens from a seeded generator, so that every run builds the same games.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : random_(seed) {}
    void fill(std::span<std::uint8_t> bytes) override {
        for (std::uint8_t& b : bytes)
            b = static_cast<std::uint8_t>(random_());
    }

private:
    Random random_;
};

// A game: its code, the seats' tokens and their connections, and what a watcher sees of it: how
// many turns were played and the legal turns now.
struct Game {
    std::string code;
    std::string whiteToken{}, blackToken{};
    ConnectionId white = 0, black = 0;
    std::int64_t played = 0;
    std::vector<std::string> legal{};
};

// Text that is not UTF-8 goes out with replacement characters, as a browser would send it.
std::string written(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

template <class T>
const T& pick(Random& random, const std::vector<T>& from) {
    return from[random() % from.size()];
}

// Makes the hostile messages. Knows the players' codes and tokens, and never sends a players'
// game its own token: that is the one message that may change it. Plays its own games too,
// with their tokens, so that the storm reaches every check behind a seat's.
class Attacker {
public:
    Attacker(std::uint64_t seed, std::vector<Game> games)
        : random_(seed), targets_(std::move(games)), players_(targets_.size()) {
        targets_.push_back({.code = "WWWWWW"});  // no game's
    }

    // A seat the attackers were given in a game of their own, kept as White's whichever side it
    // is; the latest few are played.
    void learn(const std::string& code, const std::string& token) {
        Game seat{.code = code, .whiteToken = token, .legal = OPENING};
        if (targets_.size() < players_ + 1 + OWN_GAMES)
            targets_.push_back(std::move(seat));
        else
            targets_[players_ + 1 + learnt_ % OWN_GAMES] = std::move(seat);
        ++learnt_;
    }

    std::string next() {
        for (;;) {
            std::string text = draw();
            if (!actsForItsSeat(text)) return text;
        }
    }

private:
    // Of every 64 messages: 8 random bytes, 8 random JSON, 16 mutated requests, one nested deep
    // or over the limit, and the rest requests with wrong fields.
    std::string draw() {
        const std::uint64_t share = random_() % 64;
        if (share < 8) return randomBytes(random_() % 64);
        if (share < 16) return written(randomJson(3));
        if (share < 32) return mutated(written(request()));
        if (share < 33) return deep();
        return written(request());
    }

    bool actsForItsSeat(const std::string& text) const {
        std::string upper = text;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        for (std::size_t i = 0; i < players_; ++i)
            if (const Game& g = targets_[i]; upper.find(g.code) != std::string::npos &&
                                             (text.find(g.whiteToken) != std::string::npos ||
                                              text.find(g.blackToken) != std::string::npos))
                return true;
        return false;
    }

    std::string randomBytes(std::size_t length) {
        std::string bytes(length, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random_());
        return bytes;
    }

    Json randomJson(int depth) {
        switch (random_() % (depth > 0 ? 9 : 7)) {
            case 0:
                return nullptr;
            case 1:
                return random_() % 2 == 0;
            case 2:
                return static_cast<std::int64_t>(random_());
            case 3:
                return static_cast<double>(random_()) * 1e280;
            case 4:
                return randomBytes(random_() % 12);
            case 5:
                return "\xF0\x9F\x8E\xB2 \xC3\xA9\xE2\x80\xAE";  // a die, an accent, a bidi
                                                                 // override
            case 6:
                return pick(random_, FIELD_NAMES);
            case 7: {
                Json list = Json::array();
                for (std::size_t i = random_() % 4; i > 0; --i)
                    list.push_back(randomJson(depth - 1));
                return list;
            }
            default: {
                Json object = Json::object();
                for (std::size_t i = random_() % 5; i > 0; --i)
                    object[pick(random_, FIELD_NAMES)] = randomJson(depth - 1);
                return object;
            }
        }
    }

    // A request of any kind, its fields well formed or not, aimed at a player's game or none.
    Json request() {
        const std::size_t target = random_() % targets_.size();
        const Kind& kind = pick(random_, KINDS);
        Json m{{"kind", kind.name}};
        // Mostly the kind's own fields, now and then one missing or one it does not have.
        for (const std::string& field : FIELDS) {
            const bool its =
                std::find(kind.fields.begin(), kind.fields.end(), field) != kind.fields.end();
            if (its == (random_() % 16 != 0)) m[field] = value(field, target);
        }
        if (random_() % 16 == 0) m[pick(random_, FIELD_NAMES)] = randomJson(2);
        return m;
    }

    Json value(const std::string& field, std::size_t target) {
        if (field == "code") return code(target);
        if (field == "token") return token(target);
        if (field == "side") return pick(random_, SIDES);
        if (field == "number") return number(target);
        if (field == "turn") return turn(target);
        if (field == "name") return pick(random_, NAMES);
        if (field == "clock") return pick(random_, CLOCKS);
        return random_() % 4 == 0 ? Json(nullptr) : Json(random_() % 2 == 0);
    }

    Json code(std::size_t target) {
        std::string code = targets_[target].code;
        switch (random_() % 16) {
            case 0:
                code[random_() % code.size()] = 'Q';  // a look-alike, never in a code
                break;
            case 1:
                code[random_() % code.size()] ^= 0x20;  // lower case, or off the alphabet
                break;
            case 2:
                code += code.back();
                break;
            case 3:
                return random_() % 2 == 0 ? Json(nullptr) : Json(123456);
            default:
                break;
        }
        return code;
    }

    bool own(std::size_t target) const { return target > players_; }

    // For a players' game never its own token: another game's, the attacker's own, or its own
    // with one digit changed.
    Json token(std::size_t target) {
        if (own(target) && random_() % 4 != 0) return targets_[target].whiteToken;
        const std::size_t other = random_() % targets_.size();
        switch (random_() % 8) {
            case 0:
                return "";
            case 1:
                return nullptr;
            case 2:
                return std::string(protocol::SEAT_TOKEN_LENGTH, 'f');
            case 3:
            case 4:
                if (other != target && other != players_)
                    return random_() % 2 == 0 || own(other) ? targets_[other].whiteToken
                                                            : targets_[other].blackToken;
                [[fallthrough]];
            case 5:
                if (target < players_) {
                    const Game& g = targets_[target];
                    std::string near = random_() % 2 == 0 ? g.whiteToken : g.blackToken;
                    char& digit = near[random_() % near.size()];
                    digit = digit == '0' ? '1' : '0';
                    return near;
                }
                [[fallthrough]];
            default:
                return randomBytes(protocol::SEAT_TOKEN_LENGTH);
        }
    }

    // Near the next turn's number; an attacker's own games it guesses.
    Json number(std::size_t target) {
        const std::int64_t next = own(target) ? 1 + static_cast<std::int64_t>(random_() % 6)
                                              : targets_[target].played + 1;
        switch (random_() % 12) {
            case 0:
                return next - 1;  // played already
            case 1:
                return next + 1;  // out of order
            case 2:
                return 0;
            case 3:
                return -1;
            case 4:
                return std::uint64_t{1} << 63;
            case 5:
                return 1e300;
            case 6:
                return "1";
            default:
                return next;
        }
    }

    Json turn(std::size_t target) {
        switch (random_() % 16) {
            case 0:
            case 1:
                return randomBytes(random_() % 20);
            case 2:
                return std::string(5000, 'd');
            default:
                const std::vector<std::string>& legal = targets_[target].legal;
                return legal.empty() ? "d2" : pick(random_, legal);
        }
    }

    // The messages of a valid request, changed a little at the byte level.
    std::string mutated(std::string text) {
        for (std::size_t edits = 1 + random_() % 4; edits > 0 && !text.empty(); --edits) {
            const std::size_t at = random_() % text.size();
            switch (random_() % 5) {
                case 0:
                    text[at] = static_cast<char>(random_());
                    break;
                case 1:
                    text.erase(at, 1 + random_() % 8);
                    break;
                case 2:
                    text.insert(at, 1, static_cast<char>(random_()));
                    break;
                case 3:
                    text.insert(at, text.substr(at, random_() % 32));
                    break;
                default:
                    text.resize(at);
                    break;
            }
        }
        return text;
    }

    // Nesting deep enough to overflow a recursive reader, or a message over the limit.
    std::string deep() {
        const std::size_t depth = 1 + random_() % 2000;
        switch (random_() % 3) {
            case 0:
                return std::string(depth, '[') + std::string(depth, ']');
            case 1: {
                std::string text = R"({"kind":"turn","code":)";
                for (std::size_t i = 0; i < depth; ++i)
                    text += R"({"a":)";
                return text + "1" + std::string(depth, '}') + "}";
            }
            default:
                return R"({"kind":"watch","code":")" +
                       std::string(protocol::MAX_MESSAGE_BYTES, 'A') + "\"}";
        }
    }

    struct Kind {
        std::string name;
        std::vector<std::string> fields;
    };
    static inline const std::vector<Kind> KINDS{
        {"create", {"side"}},
        {"join", {"code"}},
        {"watch", {"code"}},
        {"resume", {"code", "token"}},
        {"turn", {"code", "token", "number", "turn"}},
        {"resign", {"code", "token"}},
        {"take-back", {"code", "token"}},
        {"take-back-answer", {"code", "token", "accept"}},
        {"draw", {"code", "token"}},
        {"draw-answer", {"code", "token", "accept"}},
        {"claim", {"code", "token"}},
        {"seek", {"side", "clock", "name"}},
        {"withdraw", {"code", "token"}},
        {"lobby", {}},
        {"pair", {"name", "clock"}},
        {"teleport", {"code"}},
    };
    static inline const std::vector<std::string> FIELDS{"code", "token",  "side", "number",
                                                        "turn", "accept", "name", "clock"};
    static inline const std::vector<std::string> FIELD_NAMES{"kind",   "code", "token",    "side",
                                                             "number", "turn", "accept",   "name",
                                                             "clock",  "",     "__proto__"};
    static inline const std::vector<std::string> NAMES{
        "Ann", "Łucja", " Ann", "A\"nn", "", std::string(21, 'a'), "\xff"};
    static inline const std::vector<std::string> CLOCKS{"none", "5+3", "3d", "0+1", "181+0",
                                                        "15d",  "5+",  "+3", "1+60"};
    static inline const std::vector<std::string> SIDES{"white", "black", "either", "grey"};

    static inline const std::vector<std::string> OPENING = writtenSuccessorTurns(State());

    Random random_;
    // The players' games, then a code of no game, then the attackers' own games.
    std::vector<Game> targets_;
    std::size_t players_;
    static constexpr std::size_t OWN_GAMES = 16;
    std::size_t learnt_ = 0;
};

// Sorted by code, so that two lists of games compare whatever the order of loading.
std::vector<GameRecord> stored(GameStore& store) {
    std::vector<GameRecord> games = store.loadAll();
    std::sort(games.begin(), games.end(),
              [](const GameRecord& a, const GameRecord& b) { return a.code < b.code; });
    return games;
}

ServerMessage readOne(const Delivery& d) {
    const protocol::ServerReading reading = protocol::readServer(d.text);
    EXPECT_TRUE(reading.message) << d.text << ": " << reading.error;
    return reading.message.value_or(ServerMessage{});
}

class Storm {
public:
    Storm(GameStore& store, std::uint64_t seed)
        : store_(store), random_(seed), lobby_(store, random_) {}

    // Four games of the players: just begun; three turns in with a draw offered; resigned;
    // and one waiting for a friend whose code nobody else knows.
    void setUp() {
        games_.push_back(begin(1, 2));
        games_.push_back(begin(3, 4));
        play(games_[1], {"d2", "d6", "a7"});
        send(games_[1].black, games_[1], ClientKind::DRAW);
        games_.push_back(begin(5, 6));
        play(games_[2], {"d2"});
        send(games_[2].black, games_[2], ClientKind::RESIGN);
        const std::vector<Delivery> waiting =
            lobby_.receive(7, protocol::writeClient({.kind = ClientKind::CREATE}), NOW);
        ASSERT_FALSE(waiting.empty());
        unjoined_ = readOne(waiting[0]);
        ASSERT_EQ(unjoined_.kind, ServerKind::CREATED);
    }

    // What every game looks like to the store and to a watcher.
    struct View {
        std::vector<GameRecord> records;
        std::vector<ServerMessage> snapshots;
        bool operator==(const View&) const = default;
    };
    View view() {
        View v{stored(store_), {}};
        for (const Game& g : games_)
            for (const Delivery& d : lobby_.receive(
                     OBSERVER, protocol::writeClient({.kind = ClientKind::WATCH, .code = g.code}),
                     NOW))
                // The game as it stands; the number of watchers it tells its followers aside.
                if (const ServerMessage m = readOne(d); m.kind == ServerKind::GAME)
                    v.snapshots.push_back(m);
        return v;
    }

    // Sends `count` hostile messages from the attackers' connections and checks every answer.
    void rage(int count, std::uint64_t seed) {
        const std::vector<ServerMessage> snapshots = view().snapshots;
        for (std::size_t i = 0; i < games_.size(); ++i) {
            const ServerMessage& game = snapshots.at(i);
            games_[i].played = static_cast<std::int64_t>(game.turns.size());
            State state;
            for (const std::string& t : game.turns)
                state = rules::apply(state, *readTurn(t, state).turn);
            if (!game.ending) games_[i].legal = writtenSuccessorTurns(state);
        }
        Attacker attacker(seed, games_);
        for (int i = 0; i < count; ++i) {
            const ConnectionId from = FIRST_ATTACKER + static_cast<ConnectionId>(i) % ATTACKERS;
            const std::string text = attacker.next();
            std::vector<Delivery> out;
            try {
                out = lobby_.receive(from, text, NOW + i / 1000);
            } catch (const std::exception& e) {
                FAIL() << "message " << i << " threw " << e.what() << ": " << text;
            }
            for (const Delivery& d : out)
                if (!check(d, attacker)) FAIL() << "message " << i << ": " << text;
        }
        for (ConnectionId a = FIRST_ATTACKER; a < FIRST_ATTACKER + ATTACKERS; ++a)
            for (const Delivery& d : lobby_.leave(a, NOW + count))
                ASSERT_TRUE(toAttacker(d)) << d.text;
    }

    // The players play on: the game just begun gets its first turn, the draw offered is accepted,
    // the resigned game refuses a turn, and the friend joins the waiting game.
    void playOn() {
        const std::vector<Delivery> out =
            send(games_[0].white, games_[0], ClientKind::TURN, 1, "d2");
        ASSERT_EQ(out.size(), 3u);  // both seats and the observer
        EXPECT_EQ(readOne(out[0]).kind, ServerKind::TURN);
        const std::vector<Delivery> answered =
            send(games_[1].white, games_[1], ClientKind::DRAW_ANSWER);
        ASSERT_FALSE(answered.empty());
        EXPECT_EQ(readOne(answered[0]).kind, ServerKind::OFFER);
        EXPECT_EQ(readOne(send(games_[2].white, games_[2], ClientKind::TURN, 2, "d6").at(0)).kind,
                  ServerKind::REFUSED);
        const std::vector<Delivery> joined = lobby_.receive(
            8, protocol::writeClient({.kind = ClientKind::JOIN, .code = unjoined_.code}), NOW);
        ASSERT_FALSE(joined.empty());
        EXPECT_EQ(readOne(joined[0]).kind, ServerKind::JOINED);
    }

    int attackerTokens() const { return attackerTokens_; }

private:
    Game begin(ConnectionId white, ConnectionId black) {
        Game g;
        const std::vector<Delivery> created =
            lobby_.receive(white,
                           protocol::writeClient(
                               {.kind = ClientKind::CREATE, .side = protocol::SideChoice::WHITE}),
                           NOW);
        const ServerMessage seat = readOne(created.at(0));
        g.code = seat.code;
        g.whiteToken = seat.token;
        g.white = white;
        const std::vector<Delivery> joined = lobby_.receive(
            black, protocol::writeClient({.kind = ClientKind::JOIN, .code = g.code}), NOW);
        g.blackToken = readOne(joined.at(0)).token;
        g.black = black;
        return g;
    }

    std::vector<Delivery> send(ConnectionId from, const Game& g, ClientKind kind, int number = 0,
                               const char* turn = "") {
        const bool white = from == g.white;
        const ClientMessage m{.kind = kind,
                              .code = g.code,
                              .token = white ? g.whiteToken : g.blackToken,
                              .number = number,
                              .turn = turn,
                              .accept = true};
        return lobby_.receive(from, protocol::writeClient(m), NOW);
    }

    void play(const Game& g, const std::vector<const char*>& turns) {
        for (std::size_t i = 0; i < turns.size(); ++i) {
            const ConnectionId from = i % 2 == 0 ? g.white : g.black;
            const std::vector<Delivery> out =
                send(from, g, ClientKind::TURN, static_cast<int>(i + 1), turns[i]);
            ASSERT_EQ(readOne(out.at(0)).kind, ServerKind::TURN) << out.at(0).text;
        }
    }

    // A watcher's coming and going is told to the game's players, storm or not.
    static bool toAttacker(const Delivery& d) {
        return d.to >= FIRST_ATTACKER || d.text.find(R"("kind":"watchers")") != std::string::npos;
    }

    // An answer to the storm goes to an attacker alone, but for the number of watchers, and
    // carries no player's token; of the players' games the attackers hear refusals and what a
    // watcher sees, and they are seated only in games of their own making.
    bool check(const Delivery& d, Attacker& attacker) {
        EXPECT_TRUE(toAttacker(d)) << "a player heard of the storm: " << d.text;
        for (const Game& g : games_) {
            EXPECT_EQ(d.text.find(g.whiteToken), std::string::npos) << d.text;
            EXPECT_EQ(d.text.find(g.blackToken), std::string::npos) << d.text;
        }
        EXPECT_EQ(d.text.find(unjoined_.token), std::string::npos) << d.text;
        // Only an answer naming a players' game or carrying a token needs reading (which keeps
        // the storm quick under the sanitizers).
        const bool named = std::any_of(games_.begin(), games_.end(), [&](const Game& g) {
            return d.text.find(g.code) != std::string::npos;
        });
        if (!named && d.text.find("\"token\"") == std::string::npos)
            return toAttacker(d) && !::testing::Test::HasFailure();
        const ServerMessage m = readOne(d);
        const bool players = std::any_of(games_.begin(), games_.end(),
                                         [&](const Game& g) { return g.code == m.code; });
        EXPECT_TRUE(!players || m.kind == ServerKind::REFUSED || m.kind == ServerKind::GAME ||
                    m.kind == ServerKind::WATCHERS || m.kind == ServerKind::LOBBY)
            << d.text;
        if (m.kind == ServerKind::CREATED || m.kind == ServerKind::JOINED) {
            for (const Game& g : games_)
                EXPECT_NE(m.code, g.code) << d.text;
            EXPECT_NE(m.code, unjoined_.code) << d.text;
            attacker.learn(m.code, m.token);
            ++attackerTokens_;
        }
        return toAttacker(d) && !::testing::Test::HasFailure();
    }

    GameStore& store_;
    SeededRandom random_;
    Lobby lobby_;
    std::vector<Game> games_;
    ServerMessage unjoined_;
    int attackerTokens_ = 0;
};

struct StormCase {
    const char* name;
    int messages;
    testing::StoreKind store;

    friend std::ostream& operator<<(std::ostream& out, const StormCase& c) { return out << c.name; }
};

class HostileMessages : public ::testing::TestWithParam<StormCase> {};

TEST_P(HostileMessages, ChangeNoGameAndSeatNobody) {
    const StormCase& c = GetParam();
    constexpr std::uint64_t SEED = 20261217;
    SCOPED_TRACE("seed " + std::to_string(SEED));
    const testing::StorePlace place(c.store);
    const std::unique_ptr<GameStore> store = place.open();
    ASSERT_TRUE(store);

    Storm storm(*store, SEED);
    storm.setUp();
    const Storm::View before = storm.view();
    storm.rage(c.messages, SEED + 1);
    ASSERT_FALSE(::testing::Test::HasFailure());
    // The attackers' own games aside, every game is as it was, in the store and in the lobby.
    Storm::View after = storm.view();
    std::erase_if(after.records, [&](const GameRecord& r) {
        return std::none_of(before.records.begin(), before.records.end(),
                            [&](const GameRecord& b) { return b.code == r.code; });
    });
    EXPECT_EQ(after, before);
    EXPECT_GT(storm.attackerTokens(), 0);  // the storm did reach the lobby's seating
    storm.playOn();
}

INSTANTIATE_TEST_SUITE_P(Stores, HostileMessages,
                         ::testing::Values(StormCase{"memory", 100'000, testing::StoreKind::MEMORY},
                                           StormCase{"sqlite", 2'000, testing::StoreKind::SQLITE},
                                           StormCase{"postgres", 2'000,
                                                     testing::StoreKind::POSTGRES}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Tolvane
