// "Play someone" without a screen or a network: the address and the name asked, the lobby's
// rows as the server lists them, the choice among them by the arrows and by a click, and what
// each key asks the program to do, the wait for a pairing included.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/server_message.h"
#include "remote/lobby_choice.h"

namespace Tolvane {
namespace {

using Act = LobbyChoice::Act;
using Step = LobbyChoice::Step;
using protocol::ClockKind;
using protocol::ClockSetting;
using protocol::SideChoice;

// Drives a LobbyChoice by keys, moves, clicks and server messages, and checks the step it is in
// and the request it hands back. A choice starts at the address; Enter there leads to the name, or
// straight to the lobby when a name is kept. From the lobby, P goes through the clock to waiting,
// and O through the clock and the side back to the lobby. Requests are returned, not carried out,
// so no link is needed, and the lists come in as text made by the protocol's own writer.
constexpr unsigned char ENTER = 13;
constexpr unsigned char ESCAPE = 27;
constexpr unsigned char BACKSPACE = 8;
// Stand-ins for the arrow keys in a case's keys, which come to the model as moves.
constexpr char DOWN = '\x01';
constexpr char UP = '\x02';

// After the kind come the two numbers of an increment clock, then the days: these show as 3+2, 5+3
// and 1 day a turn. At the clock's question they are the keys 1, 2 and 5.
const ClockSetting BLITZ{ClockKind::INCREMENT, 3, 2, 0};
const ClockSetting RAPID{ClockKind::INCREMENT, 5, 3, 0};
const ClockSetting DAILY{ClockKind::DAILY, 0, 0, 1};

// Written out as the text a server sends, so receive has to read the message as it would a real
// one.
std::string lobbyMessage(std::vector<protocol::OpenGame> open,
                         std::vector<protocol::PlayingGame> playing) {
    protocol::ServerMessage m;
    m.kind = protocol::ServerKind::LOBBY;
    m.open = std::move(open);
    m.playing = std::move(playing);
    return protocol::writeServer(m);
}

// Two open games and one under way.
std::string listed() {
    // With the headings counted, the rows are 0 "Open games:", 1 K4MXRT, 2 K6MXRT, 3 "Games under
    // way:" and 4 P4MXRY. The tests below that start from browsing() rely on these numbers.
    return lobbyMessage(
        {{"K4MXRT", "Ann", SideChoice::WHITE, RAPID}, {"K6MXRT", "", SideChoice::EITHER, DAILY}},
        {{"P4MXRY", "Ann", "Bob", BLITZ, 2}});
}

// A device connected with a name kept, in the lobby once the server has listed it.
LobbyChoice browsing() {
    LobbyChoice choice("127.0.0.1:8080", "Jürgen");
    // Enter on an empty line takes the kept address, and the kept name skips the naming step. The
    // CONNECT request is dropped, since the list is handed over directly on the next line.
    choice.key(ENTER);
    choice.receive(listed());
    return choice;
}

// Returns the request of the last key that was not an arrow, so what earlier keys asked for is
// lost: "P2" gives the PAIR of the 2, but "P2" and Escape gives STOP_WAITING. Letters of more than
// one byte go in byte by byte, and the cast keeps those bytes from turning negative.
LobbyChoice::Request press(LobbyChoice& choice, const std::string& keys) {
    LobbyChoice::Request last;
    for (const char key : keys) {
        if (key == DOWN || key == UP)
            choice.moveSelection(key == DOWN ? 1 : -1);
        else
            last = choice.key(static_cast<unsigned char>(key));
    }
    return last;
}

TEST(LobbyChoiceKeys, EachKeyInTheLobbyAsksForWhatItSays) {
    struct Case {
        const char* name;
        std::string keys;
        Step step;
        Act act;
        std::string code;
        ClockSetting clock;
        SideChoice side;
    };
    // Strings rather than chars, so that adding an arrow to them joins text; two chars added
    // together would give a number.
    const std::string enter(1, static_cast<char>(ENTER));
    const std::string escape(1, static_cast<char>(ESCAPE));
    // Take "O2W": O asks for the clock, 2 picks 5+3 and moves on to the side, and W returns SEEK
    // with White and goes back to the lobby. "P2" differs in that the clock's key itself returns
    // PAIR and leaves the choice waiting.
    const std::vector<Case> cases{
        {"Enter joins the first open game",
         enter,
         Step::BROWSING,
         Act::JOIN,
         "K4MXRT",
         {},
         SideChoice::EITHER},
        {"down once joins the second",
         DOWN + enter,
         Step::BROWSING,
         Act::JOIN,
         "K6MXRT",
         {},
         SideChoice::EITHER},
        {"down twice reaches the game under way, watched",
         std::string{DOWN, DOWN} + enter,
         Step::BROWSING,
         Act::WATCH,
         "P4MXRY",
         {},
         SideChoice::EITHER},
        {"down past the last stays on it",
         std::string{DOWN, DOWN, DOWN, DOWN} + enter,
         Step::BROWSING,
         Act::WATCH,
         "P4MXRY",
         {},
         SideChoice::EITHER},
        {"up from the first stays on it",
         std::string{UP} + enter,
         Step::BROWSING,
         Act::JOIN,
         "K4MXRT",
         {},
         SideChoice::EITHER},
        {"down and up again",
         std::string{DOWN, DOWN, UP} + enter,
         Step::BROWSING,
         Act::JOIN,
         "K6MXRT",
         {},
         SideChoice::EITHER},
        {"P asks for the clock", "P", Step::CLOCK, Act::NONE, "", {}, SideChoice::EITHER},
        {"p, lower case, too", "p", Step::CLOCK, Act::NONE, "", {}, SideChoice::EITHER},
        {"P 2 pairs on 5+3 and waits", "P2", Step::WAITING, Act::PAIR, "", RAPID,
         SideChoice::EITHER},
        {"P 1 pairs on 3+2", "P1", Step::WAITING, Act::PAIR, "", BLITZ, SideChoice::EITHER},
        {"P 5 pairs on a day a turn", "P5", Step::WAITING, Act::PAIR, "", DAILY,
         SideChoice::EITHER},
        {"no clock on 6 or 0", "P60", Step::CLOCK, Act::NONE, "", {}, SideChoice::EITHER},
        {"Escape stops waiting",
         "P2" + escape,
         Step::BROWSING,
         Act::STOP_WAITING,
         "",
         {},
         SideChoice::EITHER},
        {"other keys go nowhere while waiting",
         "P2O1" + enter,
         Step::WAITING,
         Act::NONE,
         "",
         {},
         SideChoice::EITHER},
        {"Escape leaves the clock's question",
         "P" + escape,
         Step::BROWSING,
         Act::NONE,
         "",
         {},
         SideChoice::EITHER},
        {"O asks the clock, then the side",
         "O2",
         Step::SIDE,
         Act::NONE,
         "",
         {},
         SideChoice::EITHER},
        {"O 2 W offers White on 5+3", "O2W", Step::BROWSING, Act::SEEK, "", RAPID,
         SideChoice::WHITE},
        {"O 5 b offers Black on a day", "O5b", Step::BROWSING, Act::SEEK, "", DAILY,
         SideChoice::BLACK},
        {"O 1 Enter offers either side", "O1" + enter, Step::BROWSING, Act::SEEK, "", BLITZ,
         SideChoice::EITHER},
        {"other letters choose no side", "O1X", Step::SIDE, Act::NONE, "", {}, SideChoice::EITHER},
        {"Escape leaves the side's question",
         "O1" + escape,
         Step::BROWSING,
         Act::NONE,
         "",
         {},
         SideChoice::EITHER},
        {"N asks for the name again", "N", Step::NAMING, Act::NONE, "", {}, SideChoice::EITHER},
        {"Escape in the lobby goes back",
         escape,
         Step::BROWSING,
         Act::BACK,
         "",
         {},
         SideChoice::EITHER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new choice for each case, so no selection or open question carries over from the one
        // before.
        LobbyChoice choice = browsing();
        const LobbyChoice::Request request = press(choice, c.keys);
        EXPECT_EQ(choice.step(), c.step);
        EXPECT_EQ(request.act, c.act);
        EXPECT_EQ(request.code, c.code);
        // Clock and side are compared just for the two acts that use them; in the other cases the
        // table's {} and EITHER are fillers.
        if (c.act == Act::PAIR || c.act == Act::SEEK) {
            EXPECT_EQ(request.clock, c.clock);
            EXPECT_EQ(request.side, c.side);
        }
    }
}

TEST(LobbyChoiceKeys, NothingIsJoinedBeforeTheServerListsAGame) {
    LobbyChoice choice("127.0.0.1:8080", "Ann");
    // This Enter answers the address's question and, with a name kept, opens the lobby; the next
    // one is the first pressed in the lobby itself.
    choice.key(ENTER);
    EXPECT_EQ(choice.key(ENTER).act, Act::NONE) << "not listed yet";
    choice.receive(lobbyMessage({}, {}));
    // Moving in an empty list must leave nothing selected, or the Enter after it would act on a
    // row without a game.
    choice.moveSelection(1);
    EXPECT_FALSE(choice.selected().has_value());
    EXPECT_EQ(choice.key(ENTER).act, Act::NONE) << "an empty lobby";
}

TEST(LobbyChoiceQuestions, TheAddressAndTheNameAreTakenOnlyWhenTheyCanBeOnes) {
    struct Case {
        const char* name;
        std::string server;  // kept
        std::string kept;    // name
        std::string typed;
        Step step;
        Act act;
        bool error;
    };
    const std::vector<Case> cases{
        {"an address typed", "", "", "192.168.1.20:8080", Step::NAMING, Act::CONNECT, false},
        {"Enter alone takes the kept one", "example.org:9000", "", "", Step::NAMING, Act::CONNECT,
         false},
        {"spaces alone take the kept one", "example.org:9000", "", "  ", Step::NAMING, Act::CONNECT,
         false},
        {"with a name kept, straight to the lobby", "", "Ann", "example.org", Step::BROWSING,
         Act::CONNECT, false},
        {"nothing typed and none kept", "", "", "", Step::ADDRESS, Act::NONE, true},
        {"no address", "", "", "not an address!", Step::ADDRESS, Act::NONE, true},
        {"a port past 65535", "", "", "example.org:70000", Step::ADDRESS, Act::NONE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LobbyChoice choice(c.server, c.kept);
        ASSERT_EQ(choice.step(), Step::ADDRESS);
        // Only the line is typed here. The Enter that sends it is pressed apart, so that its
        // request can be checked.
        press(choice, c.typed);
        const LobbyChoice::Request request = choice.key(ENTER);
        EXPECT_EQ(choice.step(), c.step);
        EXPECT_EQ(request.act, c.act);
        EXPECT_EQ(!choice.error().empty(), c.error);
        if (c.error) {
            EXPECT_EQ(choice.line(), c.typed) << "kept to be corrected";
        }
        // The address expected is the kept one when the line is empty or all spaces, as
        // find_first_not_of then finds nothing, and otherwise the typed one. Reading it with
        // readAddress compares parsed addresses rather than spellings.
        if (c.act == Act::CONNECT) {
            EXPECT_EQ(request.address,
                      *readAddress(c.typed.find_first_not_of(' ') == std::string::npos ? c.server
                                                                                       : c.typed));
        }
    }
}

TEST(LobbyChoiceQuestions, ANameIsTakenTrimmedAndABadOneRefusedInWords) {
    struct Case {
        std::string typed;
        bool taken;
        std::string name;
    };
    // Spaces around a name are cut before it is checked, while those inside count towards its
    // length: "twenty-one letters xy" has 21 characters, one more than a name may have.
    const std::vector<Case> cases{
        {"Ann", true, "Ann"},       {"  Ann-Marie 2 ", true, "Ann-Marie 2"},
        {"Łucja_", true, "Łucja_"}, {"", false, ""},
        {"Ann!", false, ""},        {"twenty-one letters xy", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        LobbyChoice choice("127.0.0.1:8080", "");
        choice.key(ENTER);
        ASSERT_EQ(choice.step(), Step::NAMING);
        press(choice, c.typed);
        const LobbyChoice::Request request = choice.key(ENTER);
        // A refused name leaves three things as they were: the step stays at the name, name()
        // stays empty and no act is asked for. The error is filled exactly when the name is
        // refused.
        EXPECT_EQ(request.act, c.taken ? Act::NAMED : Act::NONE);
        EXPECT_EQ(choice.step(), c.taken ? Step::BROWSING : Step::NAMING);
        EXPECT_EQ(choice.name(), c.name);
        EXPECT_EQ(choice.error().empty(), c.taken);
    }
}

TEST(LobbyChoiceQuestions, EscapeFromTheNameKeepsTheOldOneOrGoesBackWithoutOne) {
    LobbyChoice named = browsing();
    press(named, "N");
    // The question opens with the old name on its line: three Backspaces take n, e and g from
    // "Jürgen", and Bob is added to the "Jür" that is left.
    press(named, std::string(3, static_cast<char>(BACKSPACE)) + "Bob");
    EXPECT_EQ(named.line(), "JürBob") << "Backspace takes a whole letter";
    EXPECT_EQ(named.key(ESCAPE).act, Act::NONE);
    EXPECT_EQ(named.step(), Step::BROWSING);
    // The edited line is thrown away; the name changes on Enter, not while typing.
    EXPECT_EQ(named.name(), "Jürgen");

    LobbyChoice nameless("127.0.0.1:8080", "");
    nameless.key(ENTER);
    // Without an old name to go on with, Escape cannot lead into the lobby, so it asks to go back.
    EXPECT_EQ(nameless.key(ESCAPE).act, Act::BACK);
}

TEST(LobbyChoiceRows, EachGameShowsItsNamesItsSideAndItsClock) {
    const LobbyChoice choice = browsing();
    const std::vector<LobbyChoice::Row> rows = choice.rows();
    std::vector<std::string> texts;
    std::vector<std::string> codes;
    for (const LobbyChoice::Row& row : rows) {
        texts.push_back(row.text);
        codes.push_back(row.code);
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Open games:", "Ann plays White, 5+3",
                                        "someone plays either side, 1 day a turn",
                                        "Games under way:", "Ann against Bob, 3+2, 2 watching"}));
    // A heading is a row with an empty code, which is how a row that cannot be chosen is told from
    // a game.
    EXPECT_EQ(codes, (std::vector<std::string>{"", "K4MXRT", "K6MXRT", "", "P4MXRY"}));
    // The selection is an index into all the rows, headings included, so the first game is 1 and
    // not 0.
    EXPECT_EQ(choice.selected(), 1u);
}

TEST(LobbyChoiceRows, AnEmptyListSaysSoWithNothingToChoose) {
    LobbyChoice choice("127.0.0.1:8080", "Ann");
    choice.key(ENTER);
    ASSERT_EQ(choice.rows().size(), 1u) << "a line while the server has not listed";
    EXPECT_TRUE(choice.rows()[0].code.empty());
    // No open games but one under way, with both names empty and no clock set. A line without a
    // code fills the open part, which puts the second heading at row 2 and the game at row 3.
    choice.receive(lobbyMessage({}, {{"P4MXRY", "", "", {}, 0}}));
    const std::vector<LobbyChoice::Row> rows = choice.rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[1].code.empty()) << rows[1].text;
    EXPECT_EQ(rows[3].text, "someone against someone, no clock, 0 watching");
    EXPECT_EQ(choice.selected(), 3u) << "the only game";
}

TEST(LobbyChoiceRows, TheChoiceFollowsItsGameAsTheListChanges) {
    LobbyChoice choice = browsing();
    choice.moveSelection(1);  // OPEN02
    // A game comes before it: the choice stays on its game, a row further down.
    choice.receive(lobbyMessage({{"K3MXRT", "Eve", SideChoice::BLACK, BLITZ},
                                 {"K4MXRT", "Ann", SideChoice::WHITE, RAPID},
                                 {"K6MXRT", "", SideChoice::EITHER, DAILY}},
                                {}));
    // The selection is held by the game's code, not by its row: K6MXRT was row 2, and K3MXRT
    // coming in above pushes it to 3. Keeping the number would have made Enter join K4MXRT.
    ASSERT_EQ(choice.selected(), 3u);
    EXPECT_EQ(choice.key(ENTER).code, "K6MXRT");
    // Its game gone, the first game is chosen.
    choice.receive(lobbyMessage({{"K3MXRT", "Eve", SideChoice::BLACK, BLITZ}}, {}));
    // Each message replaces the whole list, so a selected code may vanish; the selection then
    // falls back to row 1, just below the heading.
    EXPECT_EQ(choice.selected(), 1u);
    EXPECT_EQ(choice.key(ENTER).code, "K3MXRT");
}

TEST(LobbyChoiceRows, AClickOnAGameActsOnItAndElsewhereDoesNothing) {
    LobbyChoice choice = browsing();
    EXPECT_EQ(choice.click(0).act, Act::NONE) << "a heading";
    EXPECT_EQ(choice.click(9).act, Act::NONE) << "below the rows";
    // One click both selects the row and returns the request that Enter would give there, WATCH
    // for a game under way and JOIN for an open one.
    const LobbyChoice::Request watch = choice.click(4);
    EXPECT_EQ(watch.act, Act::WATCH);
    EXPECT_EQ(watch.code, "P4MXRY");
    EXPECT_EQ(choice.selected(), 4u);
    const LobbyChoice::Request join = choice.click(2);
    EXPECT_EQ(join.act, Act::JOIN);
    EXPECT_EQ(join.code, "K6MXRT");
    // P opens the clock's question. Row 1 is an open game, which a click would join if the lobby
    // were still the current step.
    press(choice, "P");
    EXPECT_EQ(choice.click(1).act, Act::NONE) << "while a question is asked";
}

TEST(LobbyChoiceRows, AWaitEndedByTheServerGoesBackToTheLobby) {
    LobbyChoice choice = browsing();
    press(choice, "P3");
    ASSERT_EQ(choice.step(), Step::WAITING);
    EXPECT_NE(choice.prompt().find("10+5"), std::string::npos) << choice.prompt();
    // Here the program tells the model that the wait is over. With Escape it goes the other way:
    // the key returns STOP_WAITING for the program to act on.
    choice.stopWaiting();
    EXPECT_EQ(choice.step(), Step::BROWSING);
}

}  // namespace
}  // namespace Tolvane
