// The desktop game plays a friend through a local ninemen-server: a friend's device (the test's
// own match, on the same code as the page's) creates the game and Black's seat; the person at
// the window chooses Play a friend, types the server's address and the code, and plays White
// with the mouse. Each turn appears on the other device, and at the end the window's board, the
// friend's record and the server's stored record agree; then a rematch, accepted with P, goes on
// in the window with the colours swapped.

// clang-format off
#include <gtest/gtest.h>
// The game's headers before Xlib's, which defines ClientMessage and other names as macros.
#include "ai/agent.h"
#include "remote/friend_match.h"
#include "remote/websocket_link.h"
#include "server/sqlite_store.h"
#include "server_process.h"
#include "live_game.h"
#include <X11/keysym.h>
// clang-format on

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace e2e {
namespace {

using namespace std::chrono_literals;
using Tolvane::FriendMatch;
using Tolvane::RemoteGame;
using Tolvane::State;
namespace Global = Tolvane::Global;

BoardPicture pictureOf(const State& state) {
    BoardPicture picture{};
    for (int p = 0; p < 24; ++p)
        picture[p] = state.getBoardAt(p) == Global::WHITE   ? Piece::White
                     : state.getBoardAt(p) == Global::BLACK ? Piece::Black
                                                            : Piece::Empty;
    return picture;
}

// The address by which another device on the local network reaches this computer, as the
// hosting game finds it: the one its route to the outside leaves from (a UDP socket connected,
// which sends nothing).
std::string localNetworkAddress() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in outside{};
    outside.sin_family = AF_INET;
    outside.sin_port = htons(9);
    ::inet_pton(AF_INET, "192.0.2.1", &outside.sin_addr);
    sockaddr_in local{};
    socklen_t length = sizeof local;
    char text[INET_ADDRSTRLEN] = "127.0.0.1";
    if (::connect(fd, reinterpret_cast<sockaddr*>(&outside), sizeof outside) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0)
        ::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text);
    ::close(fd);
    return text;
}

// The texts of the QR codes that zbarimg (Debian's zbar-tools) reads in the frame.
std::vector<std::string> readQrCodes(const Frame& frame) {
    const std::string picture = (std::filesystem::temp_directory_path() /
                                 ("ninemen-qr-" + std::to_string(getpid()) + ".ppm"))
                                    .string();
    std::vector<std::string> texts;
    if (!frame.save(picture)) return texts;
    const std::string command =
        "zbarimg --quiet --raw -Sdisable -Sqrcode.enable '" + picture + "' 2>/dev/null";
    if (FILE* read = ::popen(command.c_str(), "r")) {
        char line[1024];
        while (std::fgets(line, sizeof line, read) != nullptr) {
            std::string text = line;
            if (!text.empty() && text.back() == '\n') text.pop_back();
            texts.push_back(text);
        }
        ::pclose(read);
    }
    std::filesystem::remove(picture);
    return texts;
}

class FriendTest : public LiveGame {
protected:
    void typeText(const std::string& text) {
        for (const char c : text)
            typeKey(c == ':' ? XK_colon : c == '.' ? XK_period : static_cast<KeySym>(c), c == ':');
        typeKey(XK_Return);
    }
    // Polls the friend's match until `done`, or fails after the deadline.
    ::testing::AssertionResult pollFriend(FriendMatch& friendMatch, const std::string& what,
                                          const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + DEADLINE;
        while (std::chrono::steady_clock::now() < end) {
            friendMatch.poll();
            if (done()) return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(5ms);
        }
        return ::testing::AssertionFailure() << "the friend's device never saw " << what;
    }
    // Plays `turns` turns from the position as it stands, the window's White by the mouse and
    // the friend's Black on its device, each seen on the other side before the next; ends with
    // the window showing the last.
    void playTurns(FriendMatch& black, int turns) {
        Tolvane::Agent agent;
        for (int turn = 0; turn < turns; ++turn) {
            SCOPED_TRACE("turn " + std::to_string(turn + 1));
            const State position = black.game()->view().state;
            const std::size_t played = black.remote().stored().size();
            ASSERT_TRUE(waitForBoard("the position before the turn", [&](const BoardPicture& b) {
                return b == pictureOf(position);
            }));
            const State::Move move = agent.chooseMove(position, 1);
            if (position.getTurn() == Tolvane::Side::White) {
                for (const int p : move) {
                    clickPoint(p);
                    std::this_thread::sleep_for(50ms);
                }
            } else {
                black.game()->playWholeTurn(move);
            }
            ASSERT_TRUE(pollFriend(black, "the turn stored", [&] {
                return black.remote().stored().size() == played + 1 &&
                       black.game()->view().played.size() == played + 1;
            }));
        }
        const State last = black.game()->view().state;
        ASSERT_TRUE(waitForBoard("the last turn",
                                 [&](const BoardPicture& b) { return b == pictureOf(last); }));
    }
};

TEST_F(FriendTest, TheWindowPlaysAFriendThroughAServerAndBothShowEveryTurn) {
    constexpr int TURNS = 12;  // then White resigns
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ninemen-friend-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const Tolvane::ServerAddress address{"127.0.0.1", Tolvane::testing::freePort()};
    Tolvane::testing::ServerProcess server(folder / "games.sqlite", address.port);

    FriendMatch black(RemoteGame::creating(Tolvane::protocol::SideChoice::BLACK),
                      std::make_unique<Tolvane::WebSocketLink>(address));
    ASSERT_TRUE(pollFriend(black, "its seat", [&] { return black.remote().seated(); }));

    // The person types the address and the code.
    typeKey('f');
    typeText(Tolvane::writeAddress(address));
    typeText(black.remote().code());
    ASSERT_TRUE(pollFriend(black, "the window join", [&] { return black.game() != nullptr; }));

    playTurns(black, TURNS);
    typeKey('q');  // White resigns
    ASSERT_TRUE(pollFriend(black, "the result", [&] { return black.remote().over(); }));
    EXPECT_EQ(black.remote().ending()->winner, Tolvane::Side::Black);
    const std::string first = black.remote().code();
    std::vector<std::string> played;
    for (const auto& t : black.game()->view().played)
        played.push_back(Tolvane::writeTurn(t));

    // The friend offers a rematch and the person accepts it with P: the window shows the new
    // game, where the friend now plays White, and plays Black in it.
    black.rematch();
    ASSERT_TRUE(
        pollFriend(black, "its rematch offered", [&] { return black.offer().has_value(); }));
    // The window may take the key before it has heard of the end: then P does nothing, and the
    // person presses it again, as a person would.
    const auto rematched = [&] {
        return black.remote().code() != first && black.game() && black.friendPresent();
    };
    for (int press = 0; press < 50 && !rematched(); ++press) {
        typeKey('p');
        const auto until = std::chrono::steady_clock::now() + 200ms;
        while (!rematched() && std::chrono::steady_clock::now() < until) {
            black.poll();
            std::this_thread::sleep_for(5ms);
        }
    }
    ASSERT_TRUE(rematched()) << black.status();
    EXPECT_EQ(black.side(), Tolvane::Side::White);
    Tolvane::Agent agent;
    black.game()->playWholeTurn(agent.chooseMove(black.game()->view().state, 1));
    ASSERT_TRUE(pollFriend(black, "its first turn stored",
                           [&] { return black.remote().stored().size() == 1; }));
    const State afterFirst = black.game()->view().state;
    ASSERT_TRUE(waitForBoard("the rematch's first turn",
                             [&](const BoardPicture& b) { return b == pictureOf(afterFirst); }));
    for (const int p : agent.chooseMove(afterFirst, 1)) {
        clickPoint(p);
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(pollFriend(black, "the window's turn in the rematch",
                           [&] { return black.remote().stored().size() == 2; }));
    const std::string second = black.remote().code();
    server.kill();

    std::string error;
    const auto store = Tolvane::SqliteStore::open((folder / "games.sqlite").string(), error);
    ASSERT_TRUE(store) << error;
    const auto games = store->loadAll();
    ASSERT_EQ(games.size(), 2u);
    const auto& finished = games[0].code == first ? games[0] : games[1];
    const auto& rematch = games[0].code == first ? games[1] : games[0];
    EXPECT_EQ(finished.code, first);
    EXPECT_EQ(finished.turns, played);
    EXPECT_EQ(finished.turns.size(), static_cast<std::size_t>(TURNS));
    EXPECT_EQ(rematch.code, second);
    EXPECT_EQ(rematch.turns.size(), 2u);
    std::filesystem::remove_all(folder);
}

// The game hosting its own server: Enter alone for the address; its screen shows the link to the
// game's page as a QR code. Its games go to a data folder of this test's own.
class HostedFriendTest : public FriendTest {
protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("ninemen-hosted-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        setenv("XDG_DATA_HOME", folder_.c_str(), 1);
        FriendTest::SetUp();
    }
    void TearDown() override {
        FriendTest::TearDown();
        unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
};

TEST_F(HostedFriendTest, WithNoServerGivenTheGameHostsOneAndTheFriendJoinsByItsCode) {
    typeKey('f');
    typeKey(XK_Return);  // no address: host here
    typeKey('w');        // and play White

    // The code the window shows, as the hosted server stored it.
    std::string code;
    const auto end = std::chrono::steady_clock::now() + DEADLINE;
    while (code.empty() && std::chrono::steady_clock::now() < end) {
        std::string error;
        const auto store =
            Tolvane::SqliteStore::open((folder_ / "ninemen" / "games.sqlite").string(), error);
        const auto games = store ? store->loadAll() : std::vector<Tolvane::GameRecord>{};
        if (games.size() == 1) code = games[0].code;
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(code.empty()) << "no game was hosted";

    // A phone's camera reads the link to the game's page from the window, in both arrangements:
    // the first port free from 8080 up (another test may be hosting on 8080 meanwhile).
    const std::string before = "http://" + localNetworkAddress() + ":";
    const std::string after = "/?game=" + code;
    const auto hostedPort = [&](const std::string& link) -> unsigned short {
        if (link.size() <= before.size() + after.size() || link.rfind(before, 0) != 0 ||
            link.compare(link.size() - after.size(), after.size(), after) != 0)
            return 0;
        const std::string digits =
            link.substr(before.size(), link.size() - before.size() - after.size());
        const int port =
            digits.find_first_not_of("0123456789") == std::string::npos ? std::stoi(digits) : 0;
        const int first = Tolvane::ServerAddress::DEFAULT_PORT;
        return port >= first && port < first + 10 ? static_cast<unsigned short>(port) : 0;
    };
    unsigned short port = 0;
    for (const auto& [width, height] :
         {std::pair{WINDOW_WIDTH, WINDOW_HEIGHT}, std::pair{500, 700}}) {
        SCOPED_TRACE(std::to_string(width) + " by " + std::to_string(height));
        resizeWindow(width, height);
        std::vector<std::string> read;
        EXPECT_TRUE(waitForFrame("the link's QR code",
                                 [&](const Frame& frame) {
                                     read = readQrCodes(frame);
                                     if (read.size() != 1 || hostedPort(read[0]) == 0) return false;
                                     if (port == 0) port = hostedPort(read[0]);
                                     return hostedPort(read[0]) == port;
                                 }))
            << "read: " << ::testing::PrintToString(read);
    }
    ASSERT_NE(port, 0) << "no link to the hosted game was read";
    resizeWindow(WINDOW_WIDTH, WINDOW_HEIGHT);

    FriendMatch black(RemoteGame::joining(code), std::make_unique<Tolvane::WebSocketLink>(
                                                     Tolvane::ServerAddress{"127.0.0.1", port}));
    ASSERT_TRUE(pollFriend(black, "its seat", [&] { return black.game() != nullptr; }));
    EXPECT_EQ(black.remote().side(), Tolvane::Side::Black);
    playTurns(black, 4);
}

}  // namespace
}  // namespace e2e
