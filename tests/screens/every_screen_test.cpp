// Every screen of the program in every language it speaks, at 700 by 500 and in the tall
// arrangement (500 by 700): the menu, a match while the pieces are placed and while they move,
// the end of a match, and the screens of a game with a friend, hosted here and joined on another
// server. Each is drawn into a real window and saved under the build tree as
// screens/<language>-<screen>-<size>.png, and every text the program draws must lie inside the
// window and inside the part of the screen it belongs to, clear of every other text, of the
// legend's rings and of the QR code. The German menu is read back by an OCR program of another
// project's, which must find its words with their umlauts and ß.

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ai/agent.h"
#include "app/nine_men_morris.h"
#include "language/language_choice.h"
#include "language/translate.h"
#include "languages.h"
#include "lobby_hub.h"
#include "remote/friend_match.h"
#include "remote/server_address.h"
#include "rules/global.h"
#include "rules/point_names.h"
#include "rules/rules.h"
#include "rules/turn.h"
#include "screen_window.h"
#include "text_boxes.h"
#include "ui/friend_screen.h"
#include "ui/layout.h"
#include "ui/qr_code.h"
#include "ui/text_renderer.h"
#include "ui/viewport.h"

namespace Tolvane::screens {
namespace {

using namespace std::chrono_literals;
using text_boxes::Box;
using text_boxes::overlap;

const std::filesystem::path SCREENS = NINEMEN_SCREENS_DIR;
constexpr unsigned char ENTER = 13;
constexpr unsigned char BACKSPACE = 8;
// The address a friend is told for a game hosted here.
const ServerAddress HOSTED{"192.168.1.20", ServerAddress::DEFAULT_PORT};

// Every text print was asked to draw since it was last cleared.
struct Drawn {
    int x;
    int y;
    std::string text;
    double scale;
};
std::vector<Drawn> drawn;

void observeDraw(int x, int y, const std::string& text, double scale) {
    drawn.push_back({x, y, text, scale});
}

struct Size {
    int width;
    int height;
};
constexpr std::array<Size, 2> SIZES{{{700, 500}, {500, 700}}};

std::string sizeName(Size size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// The screens' kinds, by how their texts are arranged.
enum class Kind { Menu, Friend, Match };

// A part of the screen, in layout pixels.
struct Part {
    std::string name;
    double x0, y0, x1, y1;
};

constexpr double MARGIN = 5;

bool isStatusLine(const Layout& layout, const Drawn& text) {
    const int below = text.y - layout.status.y;
    return text.x == layout.status.x && text.scale == layout.status.scale && below >= 0 &&
           below % layout.statusStep == 0 && below / layout.statusStep < layout.statusLines;
}

// The part of the screen that a text drawn from (x, y) belongs to: the whole window on the menu
// and the friend screens; on the match screen the board, or the side panel, which in the tall
// arrangement has two columns, and a status of a game between people across both.
Part partOf(Kind kind, const Layout& layout, const Drawn& text) {
    const double width = layout.width;
    const double height = layout.height;
    if (kind != Kind::Match) return {"the window", MARGIN, MARGIN, width - MARGIN, height - MARGIN};
    constexpr double BOARD = Global::BOARD_WIDTH;
    const Part board{"the board", MARGIN, MARGIN, BOARD - MARGIN, BOARD - MARGIN};
    if (layout.height <= layout.width) {
        if (text.x < BOARD) return board;
        return {"the side panel", BOARD + MARGIN, MARGIN, width - MARGIN, height - MARGIN};
    }
    if (text.y < BOARD) return board;
    if (isStatusLine(layout, text))
        return {"the panel below the board", MARGIN, BOARD + MARGIN, width - MARGIN,
                height - MARGIN};
    // The right column starts with the strength; the left one ends well before it.
    const double right = layout.strength.x;
    if (text.x < right)
        return {"the panel's left column", MARGIN, BOARD + MARGIN, right - 10, height - MARGIN};
    return {"the panel's right column", right, BOARD + MARGIN, width - MARGIN, height - MARGIN};
}

std::string describe(const Box& box) {
    std::ostringstream out;
    out << "(" << box.x0 << ", " << box.y0 << ") to (" << box.x1 << ", " << box.y1 << ")";
    return out.str();
}

// Each text inside its part of the screen, over no obstacle and a space clear of every text drawn
// before it.
void expectEveryTextInItsPlace(const std::string& shot, Kind kind, const Layout& layout,
                               const std::vector<Drawn>& texts, const std::vector<Box>& obstacles) {
    std::vector<Box> boxes;
    std::vector<double> scales;  // each box's text's
    for (const Drawn& text : texts) {
        if (text.text.find_first_not_of(' ') == std::string::npos) continue;  // a blank part
        const Box box =
            text_boxes::wrappedLineBox(text.text, {text.x, text.y, text.scale}, text.text);
        const Part part = partOf(kind, layout, text);
        if (box.x0 < part.x0 || box.x1 > part.x1 || box.y0 < part.y0 || box.y1 > part.y1)
            ADD_FAILURE() << shot << ": \"" << text.text << "\" runs past " << part.name
                          << ": it takes " << describe(box) << ", the part "
                          << describe({"", part.x0, part.y0, part.x1, part.y1});
        for (const Box& obstacle : obstacles)
            if (overlap(box, obstacle))
                ADD_FAILURE() << shot << ": \"" << text.text << "\" runs into " << obstacle.name;
        // Two texts side by side keep a space between them (of the smaller one's size), or
        // they read as one.
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const double space = TextRenderer::textWidth(" ", std::min(text.scale, scales[i]));
            Box spaced = box;
            spaced.x0 -= space;
            spaced.x1 += space;
            if (overlap(spaced, boxes[i]))
                ADD_FAILURE() << shot << ": \"" << text.text << "\" runs into \"" << boxes[i].name
                              << "\"";
        }
        boxes.push_back(box);
        scales.push_back(text.scale);
    }
}

// The legend's rings left of their labels (radius 10 and half a mark's width).
std::vector<Box> legendRings(const Layout& layout) {
    std::vector<Box> rings;
    for (const Layout::Text& label : layout.legend) {
        const double cx = label.x - Layout::LEGEND_RING_DX;
        const double cy = label.y - Layout::LEGEND_RING_DY;
        rings.push_back({"a legend's ring", cx - 12.5, cy - 12.5, cx + 12.5, cy + 12.5});
    }
    return rings;
}

// The words of `text`: its runs of letters, a letter beyond ASCII counting as one.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || std::isalpha(byte)) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

bool hasUmlautOrSharpS(const std::string& word) {
    for (const char* letter : {"ä", "ö", "ü", "Ä", "Ö", "Ü", "ß"})
        if (word.find(letter) != std::string::npos) return true;
    return false;
}

// The program in one language, drawn into the test program's window, with a game server's
// lobby in this process for its games with a friend.
class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(openWindow()) << "these tests need an X display in DISPLAY";
        TextRenderer::observe(observeDraw);
        app_.reduceMotion(true);  // each turn shown at its end, so that a picture is steady
        FriendService friends;
        friends.connect = [this](const ServerAddress&) { return hub_.connect(); };
        friends.host = [](std::string&) { return std::optional(HOSTED); };
        friends.qrCode = [](const std::string& link) { return QrCode::encode(link); };
        app_.setFriendService(std::move(friends));
    }
    void TearDown() override {
        TextRenderer::observe(nullptr);
        useCatalogue(nullptr);
    }

    // Puts the language of `code` ("" for English) in use, as the menu's key would.
    ::testing::AssertionResult speak(const std::string& code) {
        if (!languages::use(code))
            return ::testing::AssertionFailure() << "no catalogue for " << code;
        code_ = code.empty() ? "en" : code;
        std::vector<std::string> codes = languages::all();
        codes.erase(codes.begin());  // English is always there
        app_.setLanguageService(
            {codes, code, [](const std::string& c) { return languages::use(c); }});
        return ::testing::AssertionSuccess();
    }

    // The screen drawn at `size`, its picture saved; the texts it drew are left in `drawn`.
    Picture draw(const std::string& shot, Size size) {
        EXPECT_TRUE(resizeWindow(size.width, size.height)) << shot << ": the window kept its size";
        app_.reshape(size.width, size.height);
        drawn.clear();
        app_.display();
        const Picture picture = capture();
        EXPECT_TRUE(savePng(picture, SCREENS / (shot + ".png"))) << shot << ": not saved";
        return picture;
    }

    // The screen as it stands at both sizes, saved and checked.
    void shoot(const std::string& screen, Kind kind,
               const std::function<std::vector<Box>(const Layout&)>& obstacles = {}) {
        for (const Size size : SIZES) {
            const std::string shot = code_ + "-" + screen + "-" + sizeName(size);
            const Picture picture = draw(shot, size);
            EXPECT_FALSE(drawn.empty()) << shot << ": no text drawn";
            const std::string edge = picture.inkAtTheEdge(3);
            EXPECT_EQ(edge, "") << shot << ": drawn at the window's edge, at " << edge;
            const Layout& layout = layoutFor(size.width, size.height);
            expectEveryTextInItsPlace(shot, kind, layout, drawn,
                                      obstacles ? obstacles(layout) : std::vector<Box>{});
        }
    }

    void type(const std::string& keys) {
        for (const char key : keys)
            app_.keyboard(static_cast<unsigned char>(key), 0, 0);
    }

    // Draws the screen, with the friend's device polled, until `done`, for at most 30 s.
    ::testing::AssertionResult drawUntil(const std::string& what, const std::function<bool()>& done,
                                         FriendMatch* other = nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            app_.poll();
            if (other) other->poll();
            drawn.clear();
            app_.display();
            if (done()) return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(10ms);
        }
        std::string shown;
        for (const Drawn& text : drawn)
            shown +=
                "\n  (" + std::to_string(text.x) + ", " + std::to_string(text.y) + ") " + text.text;
        return ::testing::AssertionFailure()
               << code_ << ": the screen never showed " << what << "; it showed:" << shown;
    }

    static bool drewAt(const Layout::Text& at) {
        for (const Drawn& text : drawn)
            if (text.x == at.x && text.y == at.y) return true;
        return false;
    }

    // The whole turns in the match's record: its words but the move numbers ("12.", "1...").
    int turnsPlayed() const {
        std::istringstream words(app_.record());
        int turns = 0;
        for (std::string word; words >> word;)
            turns += word.back() == '.' ? 0 : 1;
        return turns;
    }

    // Draws the screen until the match has played `turns` whole turns, as the window's ticks
    // would (the computer plays once the screen has shown the turn before): the next turn's
    // words are read in the position it shows then.
    void waitForTurns(int turns) {
        ASSERT_TRUE(
            drawUntil("turn " + std::to_string(turns), [&] { return turnsPlayed() >= turns; }));
    }

    // White's turn `turn` (from 0) against the computer, once the computer has played: the
    // first empty point where a piece closes no mill; back once the match has played it.
    void playWhite(int turn) {
        const std::string computersTurn = tr("Wait: it is the computer's turn.");
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        for (int point = 0; point < 24;) {
            const std::string refused = app_.playWritten(std::string(pointName(point)));
            if (refused.empty()) return waitForTurns(2 * turn + 1);
            if (refused != computersTurn) {
                ++point;
                continue;
            }
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the computer never played";
            std::this_thread::sleep_for(10ms);
        }
        FAIL() << "no point was taken";
    }

    void menuAndMatchAgainstTheComputer() {
        shoot("menu", Kind::Menu);
        type("W");
        for (int turn = 0; turn < 3; ++turn)
            ASSERT_NO_FATAL_FAILURE(playWhite(turn));
        ASSERT_NO_FATAL_FAILURE(waitForTurns(6));  // the computer's third reply
        type("a");                                 // half a point's name
        app_.hint();
        ASSERT_TRUE(drawUntil("the hint", [] { return drewAt(Viewport::current().hint); }));
        shoot("placing", Kind::Match, legendRings);
    }

    // Two people play a game that ends: White plays the computer's turns at strength 2, Black
    // its first legal turn. The screen is taken in the moving phase, and at the end.
    void matchOfTwoPeopleToItsEnd() {
        type("MH");
        Agent white;
        State position;
        int moved = 0;
        for (int turns = 0; !rules::isOver(position); ++turns) {
            ASSERT_LT(turns, 400) << "the game was not decided";
            const std::vector<Turn> legal = rules::legalTurns(position);
            Turn chosen = legal.front();
            if (position.getTurn() == Side::White) {
                const State::Move move = white.chooseMove(position, 2);
                for (const Turn& turn : legal)
                    if (clicksOf(turn) == std::vector<int>(move.begin(), move.end())) chosen = turn;
            }
            ASSERT_EQ(app_.playWritten(writeTurn(chosen)), "") << writeTurn(chosen);
            ASSERT_NO_FATAL_FAILURE(waitForTurns(turns + 1));
            position = rules::apply(position, chosen);
            if (!chosen.isPlacement() && ++moved == 2) shoot("moving", Kind::Match, legendRings);
        }
        ASSERT_GE(moved, 2) << "the game ended before its pieces moved";
        shoot("end", Kind::Match, legendRings);
    }

    // Where the screen of a game hosted here puts its QR code, for the link the window shows.
    std::vector<Box> hostedCode(const Layout& layout) const {
        const std::string code = app_.friendCode();
        const std::string link = gameLink(HOSTED, code);
        const FriendScreen screen = FriendScreen::waiting(
            layout, "",
            FriendScreen::Invitation{link, writeAddress(HOSTED), code, QrCode::encode(link)});
        EXPECT_TRUE(screen.qr.has_value()) << "the link has no QR code";
        if (!screen.qr) return {};
        const FriendScreen::PlacedQr& qr = *screen.qr;
        return {{"the QR code", static_cast<double>(qr.left), static_cast<double>(qr.top),
                 static_cast<double>(qr.left + qr.side()),
                 static_cast<double>(qr.top + qr.side())}};
    }

    void gameWithAFriend() {
        type("MF");
        const std::string noAddress = "192.168.1.20:99999";  // no such port
        type(noAddress);
        app_.keyboard(ENTER, 0, 0);
        shoot("friend-address", Kind::Friend);
        for (std::size_t i = 0; i < noAddress.size(); ++i)
            app_.keyboard(BACKSPACE, 0, 0);
        app_.keyboard(ENTER, 0, 0);  // none: hosted here, and the side asked
        shoot("friend-side", Kind::Friend);
        type("W");
        ASSERT_TRUE(
            drawUntil("the hosted game's code", [this] { return !app_.friendCode().empty(); }));
        shoot("friend-hosting", Kind::Friend, [this](const Layout& l) { return hostedCode(l); });

        // A friend's device has created a game on another server, which this one joins.
        type("M");
        FriendMatch other(RemoteGame::creating(protocol::SideChoice::WHITE), hub_.connect());
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (other.remote().code().empty() && std::chrono::steady_clock::now() < deadline) {
            other.poll();
            std::this_thread::sleep_for(5ms);
        }
        const std::string code = other.remote().code();
        ASSERT_FALSE(code.empty()) << "the friend's game was never created";
        type("F" + writeAddress(HOSTED));
        app_.keyboard(ENTER, 0, 0);
        type(code.substr(0, 3));
        shoot("friend-code", Kind::Friend);
        type(code.substr(3));
        app_.keyboard(ENTER, 0, 0);
        shoot("friend-joining", Kind::Friend);
        ASSERT_TRUE(drawUntil(
            "the friend's game",
            [this] {
                const FriendMatch* match = app_.friendMatch();
                return match && match->game() && match->friendPresent();
            },
            &other));
        other.offerDraw();
        ASSERT_TRUE(drawUntil(
            "the friend's offer", [this] { return app_.friendMatch()->offer().has_value(); },
            &other));
        shoot("friend-match", Kind::Match, legendRings);
    }

    // A device of another player's on the hub, polled until `done`, for at most 30 s.
    static ::testing::AssertionResult pollUntil(const std::vector<FriendMatch*>& devices,
                                                const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            for (FriendMatch* device : devices)
                device->poll();
            if (done()) return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(5ms);
        }
        return ::testing::AssertionFailure() << "the other players' devices never got there";
    }

    // "Play someone": the address and the name asked (a bad one refused), the lobby with an open
    // game and one under way between players with long names, the wait for a pairing, and the
    // game it finds, with both clocks on the panel, one of them running.
    void lobbyAndAGameWithClocks() {
        using protocol::ClockKind;
        using protocol::ClockSetting;
        const ClockSetting rapid{ClockKind::INCREMENT, 5, 3, 0};
        const ClockSetting blitz{ClockKind::INCREMENT, 3, 2, 0};
        type("MP");
        shoot("lobby-address", Kind::Friend);
        type(writeAddress(HOSTED));
        app_.keyboard(ENTER, 0, 0);
        type("Ann!");
        app_.keyboard(ENTER, 0, 0);
        shoot("lobby-name", Kind::Friend);
        app_.keyboard(BACKSPACE, 0, 0);
        app_.keyboard(ENTER, 0, 0);

        FriendMatch open(
            RemoteGame::seeking(protocol::SideChoice::WHITE, rapid, "Łucja Wiśniewska"),
            hub_.connect());
        FriendMatch white(RemoteGame::pairing(blitz, "Jürgen Größer-Weiß"), hub_.connect());
        FriendMatch black(RemoteGame::pairing(blitz, "Ann-Marie 2"), hub_.connect());
        ASSERT_TRUE(pollUntil({&open, &white, &black}, [&] {
            return !open.remote().code().empty() && white.remote().started() &&
                   black.remote().started();
        }));
        ASSERT_TRUE(drawUntil("the lobby's two games", [this] {
            int games = 0;
            for (const Drawn& text : drawn)
                games += text.text.find("Łucja") != std::string::npos ||
                         text.text.find("Jürgen") != std::string::npos;
            return games == 2;
        }));
        shoot("lobby", Kind::Friend);
        type("P2");
        shoot("lobby-waiting", Kind::Friend);

        FriendMatch other(RemoteGame::pairing(rapid, "Bob"), hub_.connect());
        ASSERT_TRUE(drawUntil(
            "the paired game",
            [&] {
                const FriendMatch* match = app_.friendMatch();
                return match && match->game() && other.game();
            },
            &other));
        // No clock runs before White's first turn: the screen is not drawn again for it.
        app_.display();
        std::this_thread::sleep_for(150ms);
        EXPECT_FALSE(app_.clockRunning());
        EXPECT_FALSE(app_.needsRedraw()) << "redrawn for a clock that does not run";
        // White's first turn starts Black's clock.
        if (app_.friendMatch()->side() == Side::White)
            ASSERT_EQ(app_.playWritten("d2"), "");
        else
            other.game()->playWholeTurn({pointFromName("d2")});
        ASSERT_TRUE(drawUntil(
            "Black's clock running",
            [this] {
                const auto clocks = app_.friendMatch()->clocks();
                return clocks && clocks->running == Side::Black;
            },
            &other));
        shoot("clocks", Kind::Match, legendRings);
        // A running clock asks for the next frame once a tenth of a second has passed.
        app_.display();
        std::this_thread::sleep_for(150ms);
        EXPECT_TRUE(app_.clockRunning());
        EXPECT_TRUE(app_.needsRedraw()) << "the running clock's tenths not redrawn";
    }

    // Declared first, so that the program's links to it go before it does.
    testing::LobbyHub hub_;
    NineMenMorris app_;
    std::string code_;
};

class EveryScreen : public Screens, public ::testing::WithParamInterface<std::string> {};

TEST_P(EveryScreen, ShowsEveryTextInsideItsPlace) {
    ASSERT_TRUE(speak(GetParam()));
    menuAndMatchAgainstTheComputer();
    if (HasFatalFailure()) return;
    matchOfTwoPeopleToItsEnd();
    if (HasFatalFailure()) return;
    gameWithAFriend();
    if (HasFatalFailure()) return;
    lobbyAndAGameWithClocks();
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryScreen, ::testing::ValuesIn(languages::all()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.empty() ? std::string("en") : info.param;
                         });

// What tesseract (Debian's tesseract-ocr, with tesseract-ocr-deu) reads in the picture at
// `path` as German; "" where it cannot run.
std::string readGerman(const std::filesystem::path& path) {
    const std::string command = "tesseract '" + path.string() + "' - -l deu 2>/dev/null";
    std::string text;
    if (FILE* read = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, read))
            text.append(buffer, n);
        ::pclose(read);
    }
    return text;
}

TEST_F(Screens, TheGermanMenuReadsBackWithItsUmlautsAndSharpS) {
    ASSERT_TRUE(speak("de"));
    const std::string shot = "read-de-menu-700x500";
    draw(shot, SIZES[0]);
    std::set<std::string> sought;
    for (const Drawn& text : drawn)
        for (const std::string& word : wordsOf(text.text))
            if (hasUmlautOrSharpS(word)) sought.insert(word);
    ASSERT_GE(sought.size(), 2u) << "the German menu has too few words with ä, ö, ü or ß";

    const std::string read = readGerman(SCREENS / (shot + ".png"));
    ASSERT_FALSE(read.empty()) << "tesseract read nothing (tesseract-ocr, tesseract-ocr-deu)";
    std::set<std::string> seen;
    for (const std::string& word : wordsOf(read))
        if (sought.count(word)) seen.insert(word);
    std::string soughtList;
    for (const std::string& word : sought)
        soughtList += " " + word;
    EXPECT_GE(seen.size(), 2u) << "read exactly: " << seen.size() << " of" << soughtList
                               << "\ntesseract read:\n"
                               << read;
}

}  // namespace
}  // namespace Tolvane::screens
