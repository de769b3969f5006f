/*
 * Turns a client's messages into JSON text and back, with both directions driven by one table that
 * gives each kind its name, its required fields and its optional ones. Reading goes from the text
 * to an object, from the object's kind to a table row, then field by field into a message; the
 * first thing wrong ends it with a reason in words and no message. Writing finds the row by the
 * kind and puts in the fields it calls for, without checking their values. The tables are
 * constant, so calls share no changing state.
 */
#include "protocol/client_message.h"

#include <array>

#include "protocol/game_code.h"
#include "protocol/json_fields.h"
#include "protocol/seat_token.h"

namespace Tolvane::protocol {

using detail::Json;
using detail::quotedText;

namespace {

// The fields a message may carry, as bits.
enum Field : unsigned {
    CODE = 1,
    TOKEN = 2,
    SIDE = 4,
    NUMBER = 8,
    TURN = 16,
    ACCEPT = 32,
    NAME = 64,
    CLOCK = 128,
};

// The name at index i belongs to the bit 1 << i, so the order must follow Field: "number" at index
// 3 is 1 << 3 = 8, NUMBER. Out of step, a value would be read as another field's.
constexpr std::array<std::string_view, 8> FIELD_NAMES{"code", "token",  "side", "number",
                                                      "turn", "accept", "name", "clock"};

struct KindInfo {
    ClientKind kind;
    std::string_view name;
    unsigned fields;        // every one required
    unsigned optional = 0;  // these allowed too, and no other
};

constexpr unsigned SEAT = CODE | TOKEN;
// Rows stand in the order of ClientKind's values, because infoOf indexes by them; a row out of
// place would give a kind another's name and fields.
constexpr std::array<KindInfo, 17> KINDS{{
    {ClientKind::CREATE, "create", SIDE, NAME | CLOCK},
    {ClientKind::JOIN, "join", CODE, NAME},
    {ClientKind::WATCH, "watch", CODE},
    {ClientKind::RESUME, "resume", SEAT},
    {ClientKind::TURN, "turn", SEAT | NUMBER | TURN},
    {ClientKind::RESIGN, "resign", SEAT},
    {ClientKind::TAKE_BACK, "take-back", SEAT},
    {ClientKind::TAKE_BACK_ANSWER, "take-back-answer", SEAT | ACCEPT},
    {ClientKind::DRAW, "draw", SEAT},
    {ClientKind::DRAW_ANSWER, "draw-answer", SEAT | ACCEPT},
    {ClientKind::CLAIM, "claim", SEAT},
    {ClientKind::REMATCH, "rematch", SEAT},
    {ClientKind::REMATCH_ANSWER, "rematch-answer", SEAT | ACCEPT},
    {ClientKind::SEEK, "seek", SIDE | CLOCK, NAME},
    {ClientKind::WITHDRAW, "withdraw", SEAT},
    {ClientKind::LOBBY, "lobby", 0},
    {ClientKind::PAIR, "pair", NAME | CLOCK},
}};

const KindInfo& infoOf(ClientKind kind) {
    return KINDS[static_cast<std::size_t>(kind)];
}

// Null for a name that no row has; otherwise a pointer into KINDS, which stays valid.
const KindInfo* infoOfName(std::string_view name) {
    for (const KindInfo& info : KINDS)
        if (info.name == name) return &info;
    return nullptr;
}

// Reads field `bit` from `value` into `message`; the reason when the value does not fit.
std::string readField(unsigned bit, const Json& value, ClientMessage& message) {
    switch (bit) {
        case CODE:
            if (!value.is_string()) return "code is not text";
            // Normalised before the check, so the message and the reason for a refusal both hold
            // the normalised code, not the text as sent.
            message.code = normalisedGameCode(value.get<std::string>());
            if (!isGameCode(message.code))
                return "code " + quotedText(message.code) + " is no game code";
            return {};
        case TOKEN:
            if (!value.is_string() || !isSeatToken(value.get<std::string>()))
                return "token is no seat's token";
            message.token = value.get<std::string>();
            return {};
        case SIDE: {
            const std::optional<SideChoice> side =
                value.is_string() ? detail::sideChoiceOfName(value.get<std::string>())
                                  : std::nullopt;
            if (!side) return "side is white, black or either";
            message.side = *side;
            return {};
        }
        case NUMBER:
            // The range is checked in 64 bits before the value is narrowed to int, so a huge
            // number is refused instead of wrapping into range. A number written with a fraction,
            // as 3.0, is no integer here.
            if (!value.is_number_integer() || value.get<std::int64_t>() < 1 ||
                value.get<std::int64_t>() > MAX_TURN_NUMBER)
                return "number is a turn's number, from 1";
            message.number = value.get<int>();
            return {};
        case TURN:
            if (!value.is_string()) return "turn is not text";
            // Only the length is limited here, in bytes; whether the text is a turn is not looked
            // at.
            if (value.get<std::string>().size() > MAX_TURN_TEXT) return "turn is too long";
            message.turn = value.get<std::string>();
            return {};
        case ACCEPT:
            if (!value.is_boolean()) return "accept is true or false";
            message.accept = value.get<bool>();
            return {};
        case NAME:
            // The server judges the name itself, with its reason.
            if (!value.is_string()) return "name is not text";
            message.name = value.get<std::string>();
            return {};
        case CLOCK: {
            if (!value.is_string()) return "clock is not text";
            ClockReading clock = readClock(value.get<std::string>());
            if (!clock.clock) return std::move(clock.error);
            message.clock = *clock.clock;
            return {};
        }
    }
    return "unknown field";
}

unsigned bitOfName(std::string_view name) {
    for (std::size_t i = 0; i < FIELD_NAMES.size(); ++i)
        if (FIELD_NAMES[i] == name) return 1u << i;
    // No bit at all, which no kind's mask can match, so readClient refuses an unknown name by the
    // same test as a misplaced field.
    return 0;
}

}  // namespace

std::string_view kindName(ClientKind kind) {
    return infoOf(kind).name;
}

std::string writeClient(const ClientMessage& message) {
    const KindInfo& info = infoOf(message.kind);
    const unsigned fields = info.fields;
    Json object{{"kind", kindName(message.kind)}};
    if (fields & CODE) object["code"] = message.code;
    if (fields & TOKEN) object["token"] = message.token;
    if (fields & SIDE) object["side"] = detail::sideChoiceName(message.side);
    if (fields & NUMBER) object["number"] = message.number;
    if (fields & TURN) object["turn"] = message.turn;
    if (fields & ACCEPT) object["accept"] = message.accept;
    // An optional name is left out when the message has none, rather than written empty.
    if ((fields | info.optional) & NAME && message.name) object["name"] = *message.name;
    // A clock of none is the default where it may be left out.
    if (fields & CLOCK || (info.optional & CLOCK && message.clock != ClockSetting{}))
        object["clock"] = writeClock(message.clock);
    return detail::writeObject(object);
}

ClientReading readClient(std::string_view text) {
    detail::ObjectReading reading = detail::readObject(text);
    if (!reading.error.empty()) return {std::nullopt, std::move(reading.error)};
    const Json& object = reading.object;
    // Relies on readObject having reported an error for an object without a text kind: the object
    // is const, so a missing key would not be added.
    const std::string& kind = object["kind"].get_ref<const std::string&>();
    const KindInfo* info = infoOfName(kind);
    if (info == nullptr) return {std::nullopt, "unknown kind " + quotedText(kind)};

    ClientMessage message;
    message.kind = info->kind;
    unsigned seen = 0;
    for (const auto& [name, value] : object.items()) {
        if (name == "kind") continue;
        const unsigned bit = bitOfName(name);
        if (((info->fields | info->optional) & bit) == 0)
            return {std::nullopt, std::string(info->name) + " has no field " + quotedText(name)};
        if (std::string error = readField(bit, value, message); !error.empty())
            return {std::nullopt, std::move(error)};
        // Gathers the fields that were read, for the check of required ones below.
        seen |= bit;
    }
    // Names the first missing field in FIELD_NAMES' order. A "turn" requires 1 + 2 + 8 + 16 = 27;
    // with only code and token seen (3), 24 is left, and the answer is "turn needs number".
    // Missing optional fields pass.
    for (std::size_t i = 0; i < FIELD_NAMES.size(); ++i)
        if ((info->fields & ~seen) & (1u << i))
            return {std::nullopt,
                    std::string(info->name) + " needs " + std::string(FIELD_NAMES[i])};
    return {std::move(message), {}};
}

}  // namespace Tolvane::protocol
