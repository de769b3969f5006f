// The messages of the game server as JSON text: every kind of either direction written and read
// back, the wire form pinned by hand-written text, and everything malformed refused with its
// reason and without an exception.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "protocol/client_message.h"
#include "protocol/server_message.h"
#include "rules/global.h"

namespace Tolvane::protocol {
namespace {

// Sample messages go through a writer and its reader, and the result is compared with what went
// in. A reading is expected to hold a message or, failing that, an error, so each test looks at
// the message before using it. everyClientKind and everyServerKind supply the samples, and the
// client's also seed the random mutations at the end: a new kind is covered by these tests only
// once it is added there. TOKEN and CODE have the form the readers check for.
const std::string TOKEN(64, 'a');
const std::string CODE = "K4MXRT";

ClientMessage client(ClientKind kind) {
    ClientMessage m;
    m.kind = kind;
    if (kind != ClientKind::CREATE && kind != ClientKind::SEEK && kind != ClientKind::LOBBY &&
        kind != ClientKind::PAIR)
        m.code = CODE;
    return m;
}

// A message sent from a seat: besides the code it carries the token, without which the reader
// refuses such kinds, as the resign case below shows.
ClientMessage seat(ClientKind kind) {
    ClientMessage m = client(kind);
    m.token = TOKEN;
    return m;
}

std::vector<ClientMessage> everyClientKind() {
    ClientMessage create = client(ClientKind::CREATE);
    create.side = SideChoice::BLACK;
    ClientMessage turn = seat(ClientKind::TURN);
    turn.number = 17;
    turn.turn = "b6-a7xd7";
    ClientMessage takeBackAnswer = seat(ClientKind::TAKE_BACK_ANSWER);
    takeBackAnswer.accept = true;
    ClientMessage rematchAnswer = seat(ClientKind::REMATCH_ANSWER);
    rematchAnswer.accept = true;
    ClientMessage namedCreate = client(ClientKind::CREATE);
    namedCreate.name = "Łucja";
    namedCreate.clock = {.kind = ClockKind::DAILY, .days = 3};
    ClientMessage namedJoin = client(ClientKind::JOIN);
    namedJoin.name = "Jürgen";
    ClientMessage seek = client(ClientKind::SEEK);
    seek.side = SideChoice::WHITE;
    seek.clock = {.kind = ClockKind::INCREMENT, .minutes = 5, .increment = 3};
    ClientMessage namedSeek = seek;
    namedSeek.name = "Ann";
    ClientMessage pair = client(ClientKind::PAIR);
    pair.name = "Bo";
    pair.clock = {.kind = ClockKind::INCREMENT, .minutes = 180, .increment = 0};
    return {create,
            namedCreate,
            namedJoin,
            seek,
            namedSeek,
            seat(ClientKind::WITHDRAW),
            client(ClientKind::LOBBY),
            pair,
            client(ClientKind::JOIN),
            client(ClientKind::WATCH),
            seat(ClientKind::RESUME),
            turn,
            seat(ClientKind::RESIGN),
            seat(ClientKind::TAKE_BACK),
            takeBackAnswer,
            seat(ClientKind::DRAW),
            seat(ClientKind::DRAW_ANSWER),
            seat(ClientKind::CLAIM),
            seat(ClientKind::REMATCH),
            rematchAnswer};
}

TEST(ClientMessages, EveryKindIsWrittenAndReadBack) {
    for (const ClientMessage& m : everyClientKind()) {
        SCOPED_TRACE(std::string(kindName(m.kind)));
        const std::string text = writeClient(m);
        const ClientReading reading = readClient(text);
        // ASSERT rather than EXPECT, because the next line dereferences the message.
        ASSERT_TRUE(reading.message) << text << ": " << reading.error;
        EXPECT_EQ(*reading.message, m) << text;
    }
}

TEST(ClientMessages, HandWrittenTextIsRead) {
    // The keys stand in another order than the writer's and the code is in small letters; the
    // message read must still equal one with K4MXRT, so reading normalises the code.
    const ClientReading reading = readClient(
        R"({"turn":"a7-d7","kind":"turn","number":3,"code":"k4mxrt","token":")" + TOKEN + "\"}");
    ASSERT_TRUE(reading.message) << reading.error;
    ClientMessage expected = seat(ClientKind::TURN);
    expected.number = 3;
    expected.turn = "a7-d7";
    EXPECT_EQ(*reading.message, expected);
    // Blanks around the object are allowed.
    const ClientReading create = readClient(R"( {"kind":"create","side":"either"} )");
    ASSERT_TRUE(create.message) << create.error;
    EXPECT_EQ(create.message->side, SideChoice::EITHER);
}

TEST(ClientMessages, AnythingMalformedIsRefusedWithItsReason) {
    const std::string turnHead = R"({"kind":"turn","code":"K4MXRT","token":")" + TOKEN + "\",";
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"too long", R"({"kind":"create","side":"white","x":")" + std::string(4100, 'a') + "\"}",
         "too long"},
        {"not JSON", R"({"kind":"create",)", "not JSON"},
        {"not UTF-8", "{\"kind\":\"create\",\"side\":\"\xff\"}", "not JSON"},
        {"empty", "", "not JSON"},
        {"an array", R"(["create"])", "a JSON object"},
        {"a number", "42", "a JSON object"},
        {"no kind", R"({"side":"white"})", "missing kind"},
        {"kind not text", R"({"kind":3})", "missing kind"},
        {"unknown kind", R"({"kind":"teleport"})", "unknown kind \"teleport\""},
        {"missing field", R"({"kind":"join"})", "join needs code"},
        {"missing token", R"({"kind":"resign","code":"K4MXRT"})", "resign needs token"},
        {"field of another kind", R"({"kind":"join","code":"K4MXRT","side":"white"})",
         "join has no field \"side\""},
        {"unknown field", R"({"kind":"create","side":"white","colour":1})",
         "create has no field \"colour\""},
        {"bad side", R"({"kind":"create","side":"red"})", "side is white, black or either"},
        {"side not text", R"({"kind":"create","side":1})", "side is white, black or either"},
        {"code with look-alike", R"({"kind":"join","code":"K4MXR0"})", "is no game code"},
        {"code too short", R"({"kind":"watch","code":"K4MX"})", "is no game code"},
        {"code not text", R"({"kind":"watch","code":123456})", "code is not text"},
        {"short token", R"({"kind":"resume","code":"K4MXRT","token":"abc"})",
         "token is no seat's token"},
        {"token not text", R"({"kind":"resume","code":"K4MXRT","token":7})",
         "token is no seat's token"},
        {"number zero", turnHead + R"("number":0,"turn":"d2"})", "number is a turn's number"},
        {"number fractional", turnHead + R"("number":1.5,"turn":"d2"})",
         "number is a turn's number"},
        {"number huge", turnHead + R"("number":99999999999,"turn":"d2"})",
         "number is a turn's number"},
        {"number as text", turnHead + R"("number":"1","turn":"d2"})", "number is a turn's number"},
        {"turn too long", turnHead + R"("number":1,"turn":"d2d2d2d2d2d2d2d2d2"})",
         "turn is too long"},
        {"turn not text", turnHead + R"("number":1,"turn":["d2"]})", "turn is not text"},
        {"number past the longest game", turnHead + R"("number":1419,"turn":"d2"})",
         "number is a turn's number"},
        {"rematch answer without accept",
         R"({"kind":"rematch-answer","code":"K4MXRT","token":")" + TOKEN + "\"}",
         "rematch-answer needs accept"},
        {"accept not boolean",
         R"({"kind":"draw-answer","code":"K4MXRT","accept":"yes","token":")" + TOKEN + "\"}",
         "accept is true or false"},
        {"name not text", R"({"kind":"join","code":"K4MXRT","name":7})", "name is not text"},
        {"seek without a clock", R"({"kind":"seek","side":"white"})", "seek needs clock"},
        {"seek without a side", R"({"kind":"seek","clock":"5+3"})", "seek needs side"},
        {"seek with a code", R"({"kind":"seek","side":"white","clock":"none","code":"K4MXRT"})",
         "seek has no field \"code\""},
        {"pair without a name", R"({"kind":"pair","clock":"5+3"})", "pair needs name"},
        {"pair without a clock", R"({"kind":"pair","name":"Ann"})", "pair needs clock"},
        {"pair with a side", R"({"kind":"pair","name":"Ann","clock":"5+3","side":"white"})",
         "pair has no field \"side\""},
        {"clock of no form", R"({"kind":"pair","name":"Ann","clock":"blitz"})",
         "clock is none, M+S or Nd"},
        {"clock not text", R"({"kind":"create","side":"white","clock":5})", "clock is not text"},
        {"clock too long", R"({"kind":"create","side":"white","clock":"181+0"})",
         "minutes are 1 to 180"},
        {"join with a clock", R"({"kind":"join","code":"K4MXRT","clock":"5+3"})",
         "join has no field \"clock\""},
        {"withdraw without a token", R"({"kind":"withdraw","code":"K4MXRT"})",
         "withdraw needs token"},
        {"lobby with a field", R"({"kind":"lobby","code":"K4MXRT"})",
         "lobby has no field \"code\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ClientReading reading = readClient(c.text);
        EXPECT_FALSE(reading.message);
        EXPECT_NE(reading.error.find(c.reason), std::string::npos) << reading.error;
    }
}

std::vector<ServerMessage> everyServerKind() {
    std::vector<ServerMessage> all;
    const auto add = [&](ServerKind kind) -> ServerMessage& {
        all.push_back({});
        all.back().kind = kind;
        all.back().code = CODE;
        return all.back();
    };
    ServerMessage& created = add(ServerKind::CREATED);
    created.side = Side::Black;
    created.token = TOKEN;
    ServerMessage& joined = add(ServerKind::JOINED);
    joined.side = Side::White;
    joined.token = TOKEN;
    ServerMessage& game = add(ServerKind::GAME);
    game.turns = {"d2", "d6", "a7"};
    game.started = true;
    game.blackPresent = true;
    game.offer = OpenOffer{Offer::TAKE_BACK, Side::White};
    game.claimAfter = 5;
    ServerMessage& timed = add(ServerKind::GAME);
    timed.started = true;
    timed.whiteName = "Jürgen";
    timed.blackName = "Ann-2_b";
    timed.clock = {.kind = ClockKind::INCREMENT, .minutes = 5, .increment = 3};
    timed.whiteMs = 299'875;
    timed.blackMs = 1;
    timed.running = Side::Black;
    timed.watchers = 7;
    ServerMessage& timedTurn = add(ServerKind::TURN);
    timedTurn.number = 9;
    timedTurn.turn = "a7";
    timedTurn.whiteMs = 14LL * 24 * 3600 * 1000;
    timedTurn.blackMs = 86'400'000;
    timedTurn.running = Side::White;
    ServerMessage& watchers = add(ServerKind::WATCHERS);
    watchers.watchers = 2;
    ServerMessage& lobby = add(ServerKind::LOBBY);
    lobby.code.clear();
    lobby.open = {{"MN4PXR", "Łucja", SideChoice::EITHER, {.kind = ClockKind::DAILY, .days = 2}},
                  {"K4MXRT", "", SideChoice::BLACK, {}}};
    lobby.playing = {{CODE, "Ann", "Bo", {.kind = ClockKind::INCREMENT, .minutes = 1}, 3}};
    ServerMessage& emptyLobby = add(ServerKind::LOBBY);
    emptyLobby.code.clear();
    ServerMessage& over = add(ServerKind::GAME);
    over.ending = Ending{std::nullopt, EndReason::AGREED};
    ServerMessage& turn = add(ServerKind::TURN);
    turn.number = 4;
    turn.turn = "b6-a7xd7";
    ServerMessage& refused = add(ServerKind::REFUSED);
    refused.code.clear();
    refused.reason = "not JSON";
    ServerMessage& refusedTurn = add(ServerKind::REFUSED);
    refusedTurn.reason = "d4 is no point";
    refusedTurn.asked = "turn";
    ServerMessage& presence = add(ServerKind::PRESENCE);
    presence.side = Side::Black;
    presence.present = true;
    ServerMessage& offer = add(ServerKind::OFFER);
    offer.offer = OpenOffer{Offer::DRAW, Side::Black};
    offer.status = OfferStatus::DECLINED;
    ServerMessage& rematchOffer = add(ServerKind::OFFER);
    rematchOffer.offer = OpenOffer{Offer::REMATCH, Side::White};
    ServerMessage& rematch = add(ServerKind::REMATCH);
    rematch.side = Side::Black;
    rematch.token = TOKEN;
    rematch.previous = "MN4PXR";
    for (EndReason reason :
         {EndReason::BLOCKED, EndReason::TWO_PIECES, EndReason::RESIGNED, EndReason::ABANDONED,
          EndReason::REPETITION, EndReason::NO_REMOVAL, EndReason::TIME, EndReason::ABORTED}) {
        ServerMessage& result = add(ServerKind::RESULT);
        result.ending = Ending{Side::White, reason};
    }
    return all;
}

TEST(ServerMessages, EveryKindIsWrittenAndReadBack) {
    for (const ServerMessage& m : everyServerKind()) {
        const std::string text = writeServer(m);
        SCOPED_TRACE(text);
        const ServerReading reading = readServer(text);
        ASSERT_TRUE(reading.message) << reading.error;
        EXPECT_EQ(*reading.message, m);
    }
}

TEST(ServerMessages, TheWireFormIsPinned) {
    ServerMessage turn;
    turn.kind = ServerKind::TURN;
    turn.code = CODE;
    turn.number = 2;
    turn.turn = "d6";
    EXPECT_EQ(writeServer(turn),
              R"({"black_ms":0,"code":"K4MXRT","kind":"turn","number":2,"running":"none",)"
              R"("turn":"d6","white_ms":0})");
    ServerMessage game;
    game.kind = ServerKind::GAME;
    game.code = CODE;
    game.turns = {"d2"};
    game.ending = Ending{Side::Black, EndReason::RESIGNED};
    EXPECT_EQ(writeServer(game),
              R"({"blackPresent":false,"black_ms":0,"black_name":"","claimAfter":120,)"
              R"("clock":"none","code":"K4MXRT","ending":{"reason":"resigned",)"
              R"("winner":"black"},"kind":"game","running":"none","started":false,)"
              R"("turns":[{"number":1,"turn":"d2"}],"watchers":0,"whitePresent":false,)"
              R"("white_ms":0,"white_name":""})");
    ServerMessage rematch;
    rematch.kind = ServerKind::REMATCH;
    rematch.code = CODE;
    rematch.side = Side::Black;
    rematch.token = TOKEN;
    rematch.previous = "MN4PXR";
    EXPECT_EQ(writeServer(rematch), R"({"code":"K4MXRT","kind":"rematch","previous":"MN4PXR",)"
                                    R"("side":"black","token":")" +
                                        TOKEN + "\"}");
    ServerMessage repetition;
    repetition.kind = ServerKind::RESULT;
    repetition.code = CODE;
    repetition.ending = Ending{std::nullopt, EndReason::NO_REMOVAL};
    EXPECT_EQ(writeServer(repetition), R"({"code":"K4MXRT","ending":{"reason":"no-removal",)"
                                       R"("winner":"none"},"kind":"result"})");
    ServerMessage lobby;
    lobby.kind = ServerKind::LOBBY;
    lobby.open = {{CODE, "Ann", SideChoice::EITHER, {.kind = ClockKind::DAILY, .days = 1}}};
    lobby.playing = {{"MN4PXR", "Bo", "Cy", {}, 2}};
    EXPECT_EQ(writeServer(lobby),
              R"({"kind":"lobby","open":[{"clock":"1d","code":"K4MXRT","name":"Ann",)"
              R"("side":"either"}],"playing":[{"black_name":"Cy","clock":"none",)"
              R"("code":"MN4PXR","watchers":2,"white_name":"Bo"}]})");
    ServerMessage watchers;
    watchers.kind = ServerKind::WATCHERS;
    watchers.code = CODE;
    watchers.watchers = 3;
    EXPECT_EQ(writeServer(watchers), R"({"code":"K4MXRT","kind":"watchers","watchers":3})");
}

// A server from before names and clocks sends none of their fields: its games read as games
// without a clock, and its turns as turns of one.
TEST(ServerMessages, AGameWithoutTheClocksFieldsReadsAsOneWithoutAClock) {
    const ServerReading game =
        readServer(R"({"kind":"game","code":"K4MXRT","started":true,"whitePresent":true,)"
                   R"("blackPresent":false,"turns":[{"number":1,"turn":"d2"}]})");
    ASSERT_TRUE(game.message) << game.error;
    EXPECT_EQ(game.message->clock, ClockSetting{});
    EXPECT_EQ(game.message->running, std::nullopt);
    EXPECT_EQ(game.message->whiteMs, 0);
    EXPECT_EQ(game.message->whiteName, "");
    EXPECT_EQ(game.message->watchers, 0);
    const ServerReading turn =
        readServer(R"({"kind":"turn","code":"K4MXRT","number":2,"turn":"d6"})");
    ASSERT_TRUE(turn.message) << turn.error;
    EXPECT_EQ(turn.message->running, std::nullopt);
    EXPECT_EQ(turn.message->turn, "d6");
}

TEST(ServerMessages, MalformedAreRefused) {
    const struct {
        const char* name;
        const char* text;
        const char* reason;
    } cases[] = {
        {"unknown kind", R"({"kind":"hello","code":"K4MXRT"})", "unknown kind"},
        {"no code", R"({"kind":"turn","number":1,"turn":"d2"})", "code is missing"},
        {"turns out of order",
         R"({"kind":"game","code":"K4MXRT","started":true,"whitePresent":true,)"
         R"("blackPresent":true,"turns":[{"number":2,"turn":"d2"}]})",
         "turns out of order"},
        {"bad winner",
         R"({"kind":"result","code":"K4MXRT","ending":{"winner":"red",)"
         R"("reason":"resigned"}})",
         "winner is no side"},
        {"bad token", R"({"kind":"joined","code":"K4MXRT","side":"white","token":"x"})",
         "token is no seat's token"},
        {"negative time",
         R"({"kind":"turn","code":"K4MXRT","number":1,"turn":"d2",)"
         R"("white_ms":-1})",
         "white_ms is no count"},
        {"time as text",
         R"({"kind":"turn","code":"K4MXRT","number":1,"turn":"d2",)"
         R"("black_ms":"5"})",
         "black_ms is no count"},
        {"a running clock of no side",
         R"({"kind":"turn","code":"K4MXRT","number":1,)"
         R"("turn":"d2","running":"grey"})",
         "running is no side"},
        {"a game's clock of no form",
         R"({"kind":"game","code":"K4MXRT","started":true,"whitePresent":true,)"
         R"("blackPresent":true,"turns":[],"clock":"5"})",
         "clock: clock is none, M+S or Nd"},
        {"lobby without playing", R"({"kind":"lobby","open":[]})", "playing is missing"},
        {"an open game of no code",
         R"({"kind":"lobby","open":[{"code":"x","name":"A","side":"white","clock":"none"}],)"
         R"("playing":[]})",
         "code is no game code"},
        {"an open game of no side",
         R"({"kind":"lobby","open":[{"code":"K4MXRT","name":"A","side":"red","clock":"none"}],)"
         R"("playing":[]})",
         "side is white, black or either"},
        {"an entry no object", R"({"kind":"lobby","open":[3],"playing":[]})",
         "an entry of open is no object"},
        {"watchers negative", R"({"kind":"watchers","code":"K4MXRT","watchers":-2})",
         "watchers is no count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ServerReading reading = readServer(c.text);
        EXPECT_FALSE(reading.message);
        EXPECT_NE(reading.error.find(c.reason), std::string::npos) << reading.error;
    }
}

// Valid messages with bytes changed, dropped and repeated at random: none throws, and whatever
// is read is read again the same from its own writing.
TEST(ClientMessages, MutatedTextNeverThrowsAndWhatIsReadRoundTrips) {
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing text
    // turns up again on the next run.
    std::mt19937 random(20261217);
    std::vector<std::string> seeds;
    for (const ClientMessage& m : everyClientKind())
        seeds.push_back(writeClient(m));
    // JSON's punctuation, digits and some letters keep many edits close to valid text. The last
    // two bytes break UTF-8: the first needs a second byte after it, the other never occurs in it.
    const std::string bytes = "{}[]\":,0123456789abcdefxyz-tnrue \\\xc3\xff";
    int read = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text = seeds[random() % seeds.size()];
        // One to four edits. An erase can leave the text empty, and the loop must stop then, or
        // the remainder by its size below would divide by zero.
        for (int edits = 1 + random() % 4; edits > 0 && !text.empty(); --edits) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
                case 0:
                    text[at] = bytes[random() % bytes.size()];
                    break;
                case 1:
                    // Takes out one to three bytes, fewer at the end of the text, where erase
                    // stops by itself.
                    text.erase(at, 1 + random() % 3);
                    break;
                default:
                    // Repeats up to seven bytes in place: code with at 1 and a length of 2 becomes
                    // codode. substr makes a copy, so the insertion does not read from the text it
                    // is changing.
                    text.insert(at, text.substr(at, random() % 8));
                    break;
            }
        }
        SCOPED_TRACE(text);
        // Declared outside the macro, whose statement has a scope of its own, so that the reading
        // can be used after it.
        ClientReading reading;
        ASSERT_NO_THROW(reading = readClient(text));
        if (!reading.message) {
            EXPECT_FALSE(reading.error.empty());
            continue;
        }
        ++read;
        // Messages are compared and not texts, since a mutated text may differ from its own
        // writing and still be valid, for instance with a small letter in the code.
        const ClientReading again = readClient(writeClient(*reading.message));
        ASSERT_TRUE(again.message) << again.error;
        EXPECT_EQ(*again.message, *reading.message);
    }
    // Had every mutated text been refused, the round trip would never have been tried and the test
    // would pass without it.
    EXPECT_GT(read, 0);
}

}  // namespace
}  // namespace Tolvane::protocol
