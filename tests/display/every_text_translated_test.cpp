// With the pseudo-language qps in use, in which every message is bracketed ("⟦Play a friend⟧"),
// the program is driven through the menu, a whole match to its end and a game with a friend on
// another device: everything the window draws, and everything said to a screen reader, lies
// within brackets but the game's notation, numbers, the game's code and the server's address.
// A text that bypasses the catalogue shows up here as a word outside them.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/nine_men_morris.h"
#include "gl_window.h"
#include "language/catalogue_file.h"
#include "language/language_choice.h"
#include "language/translate.h"
#include "lobby_hub.h"
#include "remote/friend_match.h"
#include "rules/notation.h"
#include "rules/rules.h"
#include "ui/text_renderer.h"

namespace Tolvane::DisplayTest {
namespace {

constexpr std::string_view OPEN = "\xe2\x9f\xa6";   // ⟦
constexpr std::string_view CLOSE = "\xe2\x9f\xa7";  // ⟧
constexpr unsigned char ENTER = 13;

// What stays of `text` outside its brackets, nested ones included.
std::string outsideBrackets(std::string_view text) {
    std::string outside;
    int depth = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, OPEN.size()) == OPEN) {
            ++depth;
            i += OPEN.size();
        } else if (text.substr(i, CLOSE.size()) == CLOSE) {
            depth = std::max(0, depth - 1);
            outside += ' ';
            i += CLOSE.size();
        } else {
            if (depth == 0) outside += text[i];
            ++i;
        }
    }
    return outside;
}

// The words that may stand outside the catalogue: points and turns in the notation with their
// marks ("a7-d7", "b6xf2??") and a point's name as typed ("a9"), the board's column letters,
// numbers and move numbers ("12.", "1..."), a game's code (or a player's name of its letters,
// perhaps cut short with a dot, "ANN2."), an address, a link, a clock ("5+3"), the punctuation
// around them, and the languages' names, each in itself.
bool mayStandOutside(const std::string& word) {
    static const std::regex allowed(
        R"(^[()>_.,:;!?"'-]*)"
        R"((?:[a-z][0-9](?:[-x][a-g][1-7]){0,2}|[a-g]|[0-9]+|[A-Z0-9]{6}|[A-Z0-9]{1,5}\.|[0-9.:]+|)"
        R"([0-9]+\+[0-9]+|)"
        R"(https?://\S+)?)"
        R"([()>_.,:;!?"'-]*$)");
    for (const char* code : {"", "de", "fr", "nl", "pl", "it", "es"})
        if (word == languageName(code)) return true;
    return std::regex_match(word, allowed);
}

// The words of `texts` that the catalogue did not give.
std::vector<std::string> untranslated(const std::vector<std::string>& texts) {
    // One string, in order, so that the halves of a wrapped line join inside their brackets.
    std::string all;
    for (const std::string& text : texts)
        all += text + "\n";
    std::vector<std::string> words;
    std::istringstream in(outsideBrackets(all));
    for (std::string word; in >> word;)
        if (!mayStandOutside(word)) words.push_back(word);
    return words;
}

std::vector<std::string> drawn;

// A decided game for two people, in the notation: White removes a piece whenever it can and
// otherwise leaves Black the fewest turns; Black plays its first legal turn; until one side has
// lost.
std::vector<std::string> decidedGame() {
    std::vector<std::string> written;
    State position;
    while (!rules::isOver(position) && written.size() < 400) {
        const std::vector<Turn> turns = rules::legalTurns(position);
        Turn chosen = turns.front();
        if (position.getTurn() == Side::White) {
            std::size_t fewest = SIZE_MAX;
            for (const Turn& turn : turns) {
                const State after = rules::apply(position, turn);
                const std::size_t left =
                    (turn.removed >= 0 ? 0 : 1000) +
                    (rules::isOver(after) ? 0 : rules::legalTurns(after).size());
                if (left < fewest) {
                    fewest = left;
                    chosen = turn;
                }
            }
        }
        written.push_back(writeTurn(chosen));
        position = rules::apply(position, chosen);
    }
    return written;
}

class EveryTextTranslated : public GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        const std::vector<std::filesystem::path> folders{NINEMEN_LOCALE_BUILD_DIR};
        auto catalogue = loadCatalogue("qps", folders);
        ASSERT_TRUE(catalogue) << "the build makes qps.mo (po/CMakeLists.txt)";
        useCatalogue(std::move(catalogue));
        drawn.clear();
        TextRenderer::observe(
            [](int, int, const std::string& text, double) { drawn.push_back(text); });
        app_.setVoice({[this](const std::string& words) { said_.push_back(words); },
                       [this](const std::string& words) { said_.push_back(words); }});
        app_.setLanguageService({{}, "", [](const std::string&) { return true; }});
        FriendService friends;
        friends.connect = [this](const ServerAddress&) { return hub_.connect(); };
        friends.host = [](std::string&) { return std::optional(ServerAddress{"127.0.0.1", 8080}); };
        app_.setFriendService(std::move(friends));
    }
    void TearDown() override {
        TextRenderer::observe(nullptr);
        useCatalogue(nullptr);
    }

    // Draws the screen and checks what it drew and said since the last check.
    void expectEveryTextTranslated(const std::string& screen) {
        SCOPED_TRACE(screen);
        app_.display();
        EXPECT_FALSE(drawn.empty()) << "nothing drawn";
        std::vector<std::string> texts = drawn;
        texts.insert(texts.end(), said_.begin(), said_.end());
        for (const std::string& word : untranslated(texts))
            ADD_FAILURE() << "\"" << word << "\" bypasses the catalogue";
        drawn.clear();
        said_.clear();
    }

    // Polls the app and `other` until `done`, for at most ten seconds.
    template <typename Done>
    bool pollUntil(FriendMatch* other, Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            app_.poll();
            if (other) other->poll();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Asks for a hint and waits until the match shows it, with a verdict where `proven`.
    void hint(bool proven) {
        app_.hint();
        const std::string hintLine = compose(tr("Hint: %s"), "");
        const std::string verdictLine = compose(tr("Hint: %1$s, %2$s"), "", "");
        const auto shown = [&] {
            return std::any_of(drawn.begin(), drawn.end(), [&](const std::string& text) {
                return text.starts_with(hintLine) &&
                       (!proven || text.find(verdictLine.substr(hintLine.size())) != text.npos);
            });
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            drawn.clear();
            app_.display();
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << (proven ? "no proven hint came" : "no hint came");
                return;
            }
        } while (!shown());
    }

    testing::LobbyHub hub_;
    NineMenMorris app_;
    std::vector<std::string> said_;
};

TEST_F(EveryTextTranslated, TheMenuAMatchToItsEndAndAGameWithAFriend) {
    expectEveryTextTranslated("menu");

    app_.keyboard('H', 0, 0);  // two people at one mouse
    expectEveryTextTranslated("a new match");
    app_.keyboard('a', 0, 0);
    expectEveryTextTranslated("a point's name half typed");
    app_.keyboard('9', 0, 0);
    expectEveryTextTranslated("a name that is no point");
    said_.push_back(app_.playWritten("z9"));
    said_.push_back(app_.playWritten("d2-d3"));
    expectEveryTextTranslated("turns the rules refuse");

    const std::vector<std::string> game = decidedGame();
    ASSERT_LT(game.size(), 400u) << "the game was not decided";
    for (std::size_t i = 0; i < game.size(); ++i) {
        SCOPED_TRACE(game[i]);
        const std::string before = app_.record();
        ASSERT_EQ(app_.playWritten(game[i]), "");
        // The match plays the turn's clicks on its own thread.
        const auto played = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (app_.record() == before)
            ASSERT_LT(std::chrono::steady_clock::now(), played) << "the turn was not played";
        // The first turns and the last drawn and told as they come, with a hint and the board
        // read out early on.
        // A hint early on, and one before White's winning turn, which the search proves.
        if (i == 4 || i + 2 == game.size()) {
            hint(i + 2 == game.size());
            app_.keyboard('V', 0, 0);
        }
        if (i < 12 || i + 3 > game.size())
            expectEveryTextTranslated("turn " + std::to_string(i + 1));
    }
    said_.push_back(app_.playWritten("a1"));
    expectEveryTextTranslated("the match's end");

    app_.keyboard('M', 0, 0);
    app_.keyboard('F', 0, 0);
    expectEveryTextTranslated("the friend screen's first question");
    const std::string noAddress = "1.2.3.4:0";  // the port
    for (const char c : noAddress)
        app_.keyboard(static_cast<unsigned char>(c), 0, 0);
    app_.keyboard(ENTER, 0, 0);
    expectEveryTextTranslated("an address that is none");
    for (std::size_t i = 0; i < noAddress.size(); ++i)
        app_.keyboard(8, 0, 0);  // Backspace
    app_.keyboard(ENTER, 0, 0);  // hosted here
    expectEveryTextTranslated("the side to play");
    app_.keyboard('B', 0, 0);
    ASSERT_TRUE(pollUntil(nullptr, [this] { return !app_.friendCode().empty(); }));
    expectEveryTextTranslated("the invitation of the game hosted here");

    FriendMatch other(RemoteGame::joining(app_.friendCode()), hub_.connect());
    ASSERT_TRUE(pollUntil(&other, [&] { return other.game() && app_.friendMatch()->game(); }));
    expectEveryTextTranslated("a game with a friend");
    other.offerDraw();
    ASSERT_TRUE(pollUntil(&other, [this] { return app_.friendMatch()->remote().offer(); }));
    expectEveryTextTranslated("the friend's offer");
    app_.keyboard('N', 0, 0);
    app_.keyboard('U', 0, 0);  // no turn of this side's to take back: the server refuses
    ASSERT_TRUE(pollUntil(&other, [this] { return !app_.friendMatch()->news().empty(); }));
    expectEveryTextTranslated("the server's refusal");
    app_.keyboard('Q', 0, 0);
    ASSERT_TRUE(pollUntil(&other, [this] { return app_.friendMatch()->over(); }));
    expectEveryTextTranslated("the friend's game resigned");
}

// "Play someone" in qps: its questions, a name refused, the lobby with its games, read aloud
// row by row, the wait for a pairing, and the game it finds with both clocks, to a loss on time.
// The players' names are six capitals and digits, which may stand outside the brackets as a
// game's code does.
TEST_F(EveryTextTranslated, PlaySomeoneItsLobbyAndAGameWithClocksToALossOnTime) {
    using namespace std::chrono_literals;
    const auto type = [this](const std::string& keys) {
        for (const char c : keys)
            app_.keyboard(static_cast<unsigned char>(c), 0, 0);
    };
    const protocol::ClockSetting fiveThree{protocol::ClockKind::INCREMENT, 5, 3, 0};
    const protocol::ClockSetting threeTwo{protocol::ClockKind::INCREMENT, 3, 2, 0};
    app_.keyboard('P', 0, 0);
    expectEveryTextTranslated("the lobby's address");
    type("127.0.0.1:8080");
    app_.keyboard(ENTER, 0, 0);
    type("ANN234!");
    app_.keyboard(ENTER, 0, 0);
    expectEveryTextTranslated("a name refused");
    app_.keyboard(8, 0, 0);  // Backspace
    app_.keyboard(ENTER, 0, 0);

    FriendMatch open(RemoteGame::seeking(protocol::SideChoice::BLACK, fiveThree, "EVE234"),
                     hub_.connect());
    FriendMatch white(RemoteGame::pairing(threeTwo, "WHITE2"), hub_.connect());
    FriendMatch black(RemoteGame::pairing(threeTwo, "BLACK2"), hub_.connect());
    ASSERT_TRUE(pollUntil(&open, [&] {
        white.poll();
        black.poll();
        return !open.remote().code().empty() && white.game() && black.game();
    }));
    said_.clear();
    ASSERT_TRUE(pollUntil(nullptr, [&] {
        app_.display();
        return std::any_of(said_.begin(), said_.end(), [](const std::string& words) {
            return words.find("EVE234") != words.npos && words.find("WHITE2") != words.npos;
        });
    })) << "the lobby's rows were never said";
    expectEveryTextTranslated("the lobby");
    app_.keyboard('P', 0, 0);
    expectEveryTextTranslated("the clocks offered");
    app_.keyboard('2', 0, 0);
    expectEveryTextTranslated("the wait for a pairing");

    FriendMatch other(RemoteGame::pairing(fiveThree, "BOB234"), hub_.connect());
    ASSERT_TRUE(pollUntil(&other, [&] { return other.game() && app_.friendMatch()->game(); }));
    expectEveryTextTranslated("a game with clocks");
    // Both first turns, then White's time runs out.
    FriendMatch* whiteDevice = other.side() == Side::White ? &other : nullptr;
    if (whiteDevice)
        other.game()->playWholeTurn({-1, 3, -1});
    else
        ASSERT_EQ(app_.playWritten("d2"), "");
    ASSERT_TRUE(pollUntil(&other, [&] { return other.remote().stored().size() == 1; }));
    ASSERT_TRUE(pollUntil(&other, [&] {
        const FriendMatch& mine = *app_.friendMatch();
        return mine.remote().stored().size() == 1 && mine.game()->view().played.size() == 1 &&
               other.game()->view().played.size() == 1;
    }));
    if (whiteDevice)
        ASSERT_EQ(app_.playWritten("d6"), "");
    else
        other.game()->playWholeTurn({-1, 20, -1});
    ASSERT_TRUE(
        pollUntil(&other, [&] { return app_.friendMatch()->remote().stored().size() == 2; }));
    expectEveryTextTranslated("both clocks, one running");
    hub_.passTime(6min);
    ASSERT_TRUE(pollUntil(&other, [&] { return app_.friendMatch()->over(); }));
    ASSERT_EQ(app_.friendMatch()->remote().ending()->reason, protocol::EndReason::TIME);
    expectEveryTextTranslated("a loss on time");
}

}  // namespace
}  // namespace Tolvane::DisplayTest
