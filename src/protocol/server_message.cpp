/*
 * Writes a server message as one JSON object and reads it back; the switches in writeServer and
 * readServer mirror each other kind by kind. Names of kinds, endings, offers and statuses come
 * from tables shared by both directions. Reading goes through Fields, which returns a substitute
 * for a missing or bad value and keeps the first error; a nested object gets a Fields of its own,
 * whose error is handed up. readServer looks at the collected error after its switch and gives out
 * a message only when there is none.
 */
#include "protocol/server_message.h"

#include <array>

#include "protocol/client_message.h"
#include "protocol/game_code.h"
#include "protocol/json_fields.h"
#include "protocol/seat_token.h"

namespace Tolvane::protocol {

using detail::Json;
using detail::sideName;
using detail::sideOfName;

namespace {

// A day: longer than any time a client is told to wait.
constexpr std::int64_t MAX_SECONDS = 24 * 3600;

// No clock shows more than this many milliseconds: a turn's fourteen days and more.
constexpr std::int64_t MAX_MS = std::int64_t{366} * 24 * 3600 * 1000;
// More watchers than any server holds connections.
constexpr std::int64_t MAX_WATCHERS = 1'000'000'000;

// In this table and the three below, a name's position is the numeric value of its enumerator:
// "created" is 0 and "turn" is 3. An enumerator added or moved in the enum needs the same change
// here, or messages are written and read under the wrong name.
constexpr std::array<std::string_view, 11> KIND_NAMES{"created", "joined",   "game",    "turn",
                                                      "refused", "presence", "offer",   "result",
                                                      "rematch", "lobby",    "watchers"};
constexpr std::array<std::string_view, 9> END_NAMES{"blocked",    "two-pieces", "resigned",
                                                    "agreed",     "abandoned",  "repetition",
                                                    "no-removal", "time",       "aborted"};
constexpr std::array<std::string_view, 3> OFFER_NAMES{"take-back", "draw", "rematch"};
constexpr std::array<std::string_view, 3> STATUS_NAMES{"open", "accepted", "declined"};

template <class Enum, std::size_t N>
std::optional<Enum> enumOfName(const std::array<std::string_view, N>& names,
                               std::string_view name) {
    // A linear search gives the index, which is cast straight to the enum; a name that is not in
    // the table gives nothing, and the caller decides on the error.
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<Enum>(i);
    return std::nullopt;
}

template <class Enum, std::size_t N>
std::string_view nameOf(const std::array<std::string_view, N>& names, Enum value) {
    // The value is used as an index without a range check, so it must be an enumerator that has an
    // entry in the table.
    return names[static_cast<std::size_t>(value)];
}

Json endingObject(const Ending& ending) {
    // An ending without a winner is written as "none" and not left out, because Fields::ending
    // requires the field and turns "none" back into an empty winner.
    const std::string_view winner = ending.winner ? sideName(*ending.winner) : "none";
    return {{"winner", winner}, {"reason", nameOf(END_NAMES, ending.reason)}};
}

std::string_view runningName(std::optional<Side> running) {
    return running ? sideName(*running) : "none";
}

void writeTimes(const ServerMessage& m, Json& object) {
    // The three fields are written whatever the clock's kind, whereas Fields::times accepts any of
    // them missing.
    object["white_ms"] = m.whiteMs;
    object["black_ms"] = m.blackMs;
    object["running"] = runningName(m.running);
}

Json openObject(const OpenGame& game) {
    return {{"code", game.code},
            {"name", game.name},
            {"side", detail::sideChoiceName(game.side)},
            {"clock", writeClock(game.clock)}};
}

Json playingObject(const PlayingGame& game) {
    return {{"code", game.code},
            {"white_name", game.whiteName},
            {"black_name", game.blackName},
            {"clock", writeClock(game.clock)},
            {"watchers", game.watchers}};
}

Json offerObject(const OpenOffer& offer) {
    return {{"offer", nameOf(OFFER_NAMES, offer.offer)}, {"side", sideName(offer.side)}};
}

// Reads the fields of one object, keeping the first thing wrong; a missing or bad field reads
// as an empty value.
class Fields {
public:
    // Keeps a reference and no copy, so the object must outlive this reader.
    explicit Fields(const Json& object) : object_(object) {}

    const std::string& error() const { return error_; }

    // A missing field is recorded here, and the null returned makes the typed readers below take
    // their failure path too. Their second error is dropped by fail, so a missing "turn" is
    // reported as "turn is missing" and not as "turn is not text".
    const Json* find(std::string_view name) {
        const auto it = object_.find(name);
        if (it == object_.end()) fail(std::string(name) + " is missing");
        return it == object_.end() ? nullptr : &*it;
    }
    std::string text(std::string_view name) {
        const Json* value = find(name);
        if (value != nullptr && value->is_string()) return value->get<std::string>();
        fail(std::string(name) + " is not text");
        return {};
    }
    int number(std::string_view name) {
        const Json* value = find(name);
        // The value is compared as 64 bits before it is narrowed to int, so a huge number is
        // refused instead of wrapping into range. A fraction such as 3.0 is no integer to the JSON
        // library and is refused as well.
        if (value != nullptr && value->is_number_integer() && value->get<std::int64_t>() >= 1 &&
            value->get<std::int64_t>() <= MAX_TURN_NUMBER)
            return value->get<int>();
        fail(std::string(name) + " is no turn's number");
        return 0;
    }
    int seconds(std::string_view name) {
        const Json* value = find(name);
        if (value != nullptr && value->is_number_integer() && value->get<std::int64_t>() >= 0 &&
            value->get<std::int64_t>() <= MAX_SECONDS)
            return value->get<int>();
        fail(std::string(name) + " is no number of seconds");
        return 0;
    }
    // Returns 64 bits because MAX_MS, 31,622,400,000, does not fit in 32. Callers that ask for at
    // most MAX_WATCHERS may cast the result to int, since a thousand million fits.
    std::int64_t count(std::string_view name, std::int64_t most) {
        const Json* value = find(name);
        if (value != nullptr && value->is_number_integer() && value->get<std::int64_t>() >= 0 &&
            value->get<std::int64_t>() <= most)
            return value->get<std::int64_t>();
        fail(std::string(name) + " is no count from 0 to " + std::to_string(most));
        return 0;
    }
    std::optional<Side> running(std::string_view name) {
        const std::string text = this->text(name);
        // "none" is a valid answer meaning that neither clock runs. Any other text is read again
        // by side, so "red" fails there as "running is no side".
        if (text == "none") return std::nullopt;
        return side(name);
    }
    ClockSetting clock(std::string_view name) {
        // A missing field reaches readClock as empty text and is refused there too, but the error
        // kept is the earlier one, that the field is missing. On failure the setting returned is
        // the default one, without a clock.
        const ClockReading reading = readClock(text(name));
        if (!reading.clock) fail(std::string(name) + ": " + reading.error);
        return reading.clock.value_or(ClockSetting{});
    }
    // Every field of the clock's that is there: a server before clocks sends none of them.
    void times(const Json& object, ServerMessage& m) {
        // `object` must be the one this reader was built on: presence is tested on the argument,
        // but the value is read from object_. A field that is absent leaves the message's default
        // in place.
        if (object.contains("white_ms")) m.whiteMs = count("white_ms", MAX_MS);
        if (object.contains("black_ms")) m.blackMs = count("black_ms", MAX_MS);
        if (object.contains("running")) m.running = running("running");
    }
    std::vector<OpenGame> openGames(std::string_view name) {
        std::vector<OpenGame> games;
        // The loop keeps the list returned alive until it ends, so `inner` may refer to its items.
        for (const Json& item : list(name)) {
            Fields inner(item);
            // The values in braces are evaluated in order, so an entry with several faults reports
            // its code first, then its name, then its clock; the side comes last, since it is read
            // after the game is built.
            OpenGame game{inner.code(), inner.text("name"), SideChoice::EITHER,
                          inner.clock("clock")};
            const std::optional<SideChoice> side = detail::sideChoiceOfName(inner.text("side"));
            if (!side) inner.fail("side is white, black or either");
            game.side = side.value_or(SideChoice::EITHER);
            // Hands the entry's error up to the outer reader. An empty error changes nothing, so
            // no test is needed. The entry is added even when it is bad, because the recorded
            // error makes readServer drop the whole message.
            fail(inner.error());
            games.push_back(std::move(game));
        }
        return games;
    }
    std::vector<PlayingGame> playingGames(std::string_view name) {
        std::vector<PlayingGame> games;
        for (const Json& item : list(name)) {
            Fields inner(item);
            PlayingGame game{inner.code(), inner.text("white_name"), inner.text("black_name"),
                             inner.clock("clock"),
                             static_cast<int>(inner.count("watchers", MAX_WATCHERS))};
            fail(inner.error());
            games.push_back(std::move(game));
        }
        return games;
    }
    bool flag(std::string_view name) {
        const Json* value = find(name);
        if (value != nullptr && value->is_boolean()) return value->get<bool>();
        fail(std::string(name) + " is not true or false");
        return false;
    }
    Side side(std::string_view name) {
        const std::optional<Side> side = sideOfName(text(name));
        if (!side) fail(std::string(name) + " is no side");
        // White only fills the place of an unreadable side; the error recorded above keeps it from
        // reaching a caller of readServer.
        return side.value_or(Side::White);
    }
    std::string code() {
        std::string code = text("code");
        if (!isGameCode(code)) fail("code is no game code");
        return code;
    }
    template <class Enum, std::size_t N>
    Enum choice(std::string_view name, const std::array<std::string_view, N>& names) {
        // Missing text arrives here as an empty string, which matches no name in the tables, and
        // the enum's zero value is returned beside the error.
        const std::optional<Enum> value = enumOfName<Enum>(names, text(name));
        if (!value) fail(std::string(name) + " is not known");
        return value.value_or(Enum{});
    }
    Ending ending(std::string_view name) {
        const Json* value = find(name);
        if (value == nullptr || !value->is_object())
            return fail(std::string(name) + " is no object"), Ending{};
        Fields inner(*value);
        Ending ending;
        const std::string winner = inner.text("winner");
        // An empty winner stays for "none"; any other text must be a side, or `inner` records the
        // error.
        if (winner != "none") ending.winner = inner.side("winner");
        ending.reason = inner.choice<EndReason>("reason", END_NAMES);
        fail(inner.error());
        return ending;
    }
    OpenOffer offer(std::string_view name) {
        const Json* value = find(name);
        if (value == nullptr || !value->is_object())
            return fail(std::string(name) + " is no object"), OpenOffer{};
        Fields inner(*value);
        OpenOffer offer{inner.choice<Offer>("offer", OFFER_NAMES), inner.side("side")};
        fail(inner.error());
        return offer;
    }
    std::vector<std::string> turns(std::string_view name) {
        std::vector<std::string> turns;
        const Json* value = find(name);
        if (value == nullptr || !value->is_array())
            return fail(std::string(name) + " is no list"), turns;
        for (const Json& item : *value) {
            if (!item.is_object()) return fail("a turn is no object"), turns;
            Fields inner(item);
            const int number = inner.number("number");
            std::string turn = inner.text("turn");
            fail(inner.error());
            // Numbers must run 1, 2, 3 without gap or repeat: with two turns already read, the
            // next must carry 3. A position in the list can therefore stand for the turn's number,
            // which is how writeServer numbers them.
            if (number != static_cast<int>(turns.size()) + 1) fail("turns out of order");
            // Stops at the first error, even one recorded before this list was read, such as a bad
            // game code.
            if (!error_.empty()) return turns;
            turns.push_back(std::move(turn));
        }
        return turns;
    }

    void fail(const std::string& error) {
        // The first error wins, so the reason names the earliest fault in reading order and not
        // one that follows from it.
        if (error_.empty()) error_ = error;
    }

private:
    // The objects of list `name`; none once anything is wrong.
    std::vector<Json> list(std::string_view name) {
        // Checks every entry before any is handed out, so the callers can build a Fields on each
        // without testing its type.
        const Json* value = find(name);
        if (value == nullptr || !value->is_array())
            return fail(std::string(name) + " is no list"), std::vector<Json>{};
        std::vector<Json> items;
        for (const Json& item : *value) {
            if (!item.is_object())
                return fail("an entry of " + std::string(name) + " is no object"),
                       std::vector<Json>{};
            items.push_back(item);
        }
        return items;
    }

    const Json& object_;
    // Empty as long as nothing has gone wrong; once set, it stays as it is.
    std::string error_;
};

}  // namespace

std::string_view kindName(ServerKind kind) {
    return nameOf(KIND_NAMES, kind);
}

std::string_view endReasonName(EndReason reason) {
    return nameOf(END_NAMES, reason);
}

std::string writeServer(const ServerMessage& m) {
    Json object{{"kind", kindName(m.kind)}};
    // A lobby message belongs to no single game, and a refusal may concern none, so a refusal adds
    // its code further down when it has one. readServer makes the same exception.
    if (m.kind != ServerKind::REFUSED && m.kind != ServerKind::LOBBY) object["code"] = m.code;
    switch (m.kind) {
        case ServerKind::CREATED:
        case ServerKind::JOINED:
            object["side"] = sideName(m.side);
            object["token"] = m.token;
            break;
        case ServerKind::GAME: {
            Json turns = Json::array();
            for (std::size_t i = 0; i < m.turns.size(); ++i)
                turns.push_back({{"number", i + 1}, {"turn", m.turns[i]}});
            object["turns"] = std::move(turns);
            object["started"] = m.started;
            object["whitePresent"] = m.whitePresent;
            object["blackPresent"] = m.blackPresent;
            object["claimAfter"] = m.claimAfter;
            // An ending or an offer is written only when there is one; the reader takes an absent
            // field to mean none.
            if (m.ending) object["ending"] = endingObject(*m.ending);
            if (m.offer) object["offer"] = offerObject(*m.offer);
            object["white_name"] = m.whiteName;
            object["black_name"] = m.blackName;
            object["clock"] = writeClock(m.clock);
            writeTimes(m, object);
            object["watchers"] = m.watchers;
            break;
        }
        case ServerKind::TURN:
            object["number"] = m.number;
            object["turn"] = m.turn;
            writeTimes(m, object);
            break;
        case ServerKind::REFUSED:
            object["reason"] = m.reason;
            // Empty text means that there is nothing to name, so the field is left out and reads
            // back as empty.
            if (!m.asked.empty()) object["asked"] = m.asked;
            if (!m.code.empty()) object["code"] = m.code;
            break;
        case ServerKind::PRESENCE:
            object["side"] = sideName(m.side);
            object["present"] = m.present;
            break;
        case ServerKind::OFFER:
            // Unlike in a whole game, the offer is required here, so an unset one is written as
            // the default offer; the sender must set it. The ending of a result is handled alike.
            object["offer"] = offerObject(m.offer.value_or(OpenOffer{}));
            object["status"] = nameOf(STATUS_NAMES, m.status);
            break;
        case ServerKind::RESULT:
            object["ending"] = endingObject(m.ending.value_or(Ending{}));
            break;
        case ServerKind::REMATCH:
            object["side"] = sideName(m.side);
            object["token"] = m.token;
            object["previous"] = m.previous;
            break;
        case ServerKind::LOBBY: {
            // Both start as arrays, so that an empty lobby is written as [] and not as null, which
            // the reader would refuse as no list.
            Json open = Json::array(), playing = Json::array();
            for (const OpenGame& game : m.open)
                open.push_back(openObject(game));
            for (const PlayingGame& game : m.playing)
                playing.push_back(playingObject(game));
            object["open"] = std::move(open);
            object["playing"] = std::move(playing);
            break;
        }
        case ServerKind::WATCHERS:
            object["watchers"] = m.watchers;
            break;
    }
    return detail::writeObject(object);
}

ServerReading readServer(std::string_view text) {
    detail::ObjectReading reading = detail::readObject(text);
    // This must come before the kind is read: an empty error is what guarantees that the object
    // has a "kind" and that it is a string.
    if (!reading.error.empty()) return {std::nullopt, std::move(reading.error)};
    const Json& object = reading.object;
    const std::optional<ServerKind> kind =
        enumOfName<ServerKind>(KIND_NAMES, object["kind"].get_ref<const std::string&>());
    if (!kind) return {std::nullopt, "unknown kind"};

    ServerMessage m;
    m.kind = *kind;
    // Refers to the object inside `reading`, which lives until the function returns.
    Fields fields(object);
    if (m.kind != ServerKind::REFUSED && m.kind != ServerKind::LOBBY) m.code = fields.code();
    switch (m.kind) {
        case ServerKind::CREATED:
        case ServerKind::JOINED:
            m.side = fields.side("side");
            m.token = fields.text("token");
            // Returns at once, so this reason is given even when an earlier field, such as the
            // code, has already recorded an error. The checks under REMATCH do likewise.
            if (!isSeatToken(m.token)) return {std::nullopt, "token is no seat's token"};
            break;
        case ServerKind::GAME:
            m.turns = fields.turns("turns");
            m.started = fields.flag("started");
            m.whitePresent = fields.flag("whitePresent");
            m.blackPresent = fields.flag("blackPresent");
            // From here on each field may be absent and then keeps the default of ServerMessage;
            // the turns and the three flags above are required.
            if (object.contains("claimAfter")) m.claimAfter = fields.seconds("claimAfter");
            if (object.contains("ending")) m.ending = fields.ending("ending");
            if (object.contains("offer")) m.offer = fields.offer("offer");
            if (object.contains("white_name")) m.whiteName = fields.text("white_name");
            if (object.contains("black_name")) m.blackName = fields.text("black_name");
            if (object.contains("clock")) m.clock = fields.clock("clock");
            fields.times(object, m);
            if (object.contains("watchers"))
                m.watchers = static_cast<int>(fields.count("watchers", MAX_WATCHERS));
            break;
        case ServerKind::TURN:
            m.number = fields.number("number");
            m.turn = fields.text("turn");
            fields.times(object, m);
            break;
        case ServerKind::REFUSED:
            m.reason = fields.text("reason");
            if (object.contains("asked")) m.asked = fields.text("asked");
            if (object.contains("code")) m.code = fields.code();
            break;
        case ServerKind::PRESENCE:
            m.side = fields.side("side");
            m.present = fields.flag("present");
            break;
        case ServerKind::OFFER:
            m.offer = fields.offer("offer");
            m.status = fields.choice<OfferStatus>("status", STATUS_NAMES);
            break;
        case ServerKind::RESULT:
            m.ending = fields.ending("ending");
            break;
        case ServerKind::REMATCH:
            m.side = fields.side("side");
            m.token = fields.text("token");
            if (!isSeatToken(m.token)) return {std::nullopt, "token is no seat's token"};
            m.previous = fields.text("previous");
            if (!isGameCode(m.previous)) return {std::nullopt, "previous is no game code"};
            break;
        case ServerKind::LOBBY:
            m.open = fields.openGames("open");
            m.playing = fields.playingGames("playing");
            break;
        case ServerKind::WATCHERS:
            m.watchers = static_cast<int>(fields.count("watchers", MAX_WATCHERS));
            break;
    }
    // Up to here the message may hold substitutes for bad fields, so it must not be returned
    // before this test.
    if (!fields.error().empty()) return {std::nullopt, fields.error()};
    return {std::move(m), {}};
}

}  // namespace Tolvane::protocol
