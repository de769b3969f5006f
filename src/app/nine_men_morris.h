#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/narrator.h"
#include "remote/friend_setup.h"
#include "remote/link.h"
#include "remote/lobby_choice.h"
#include "remote/remote_game.h"
#include "remote/server_address.h"
#include "rules/global.h"
#include "ui/qr_code.h"
#include "ui/viewport.h"

namespace Tolvane {

class Audio;
class FriendMatch;
class Game;
class Menu;

// How this build reaches game servers, given by the shell where it can; without `connect` the
// menu offers no game with a friend.
struct FriendService {
    // A link to the server at the address, connecting by itself.
    std::function<std::unique_ptr<Link>(const ServerAddress&)> connect;
    // Starts a server in this process for a friend on the local network, once: the address the
    // friend types, or nothing with the reason in `error`.
    std::function<std::optional<ServerAddress>(std::string& error)> host;
    // The platform's own questions for a game (the page's panel), asked in place of the typed
    // ones; the answers come back through playFriend.
    std::function<void()> choose;
    // Whether `connect` reaches secure (wss://) servers.
    bool secure = false;
    // The QR code of a link, where the shell has an encoder: the screen of a game hosted here
    // shows the link to the game's page by it.
    std::function<std::optional<QrCode>(const std::string&)> qrCode;
    // What the device keeps of its player (remote/kept_player.h), where it keeps anything: the
    // name the lobby shows and the server's address last typed, "" for none kept.
    std::function<std::string()> keptName;
    std::function<void(const std::string&)> keepName;
    std::function<std::string()> keptServer;
    std::function<void(const std::string&)> keepServer;
};

// The languages the shell can switch between on the menu's key, where it can: each by its
// code, English ("") apart.
struct LanguageService {
    std::vector<std::string> codes;
    std::string current;  // "" for English
    // Uses the catalogue of `code` ("" for English) from now on and keeps the choice; false,
    // changing nothing, where it cannot be had.
    std::function<bool(const std::string& code)> use;
};

// The application: owns the menu for the whole run and the current match, and routes the
// window's events to the screen that is shown. Event thread only.
class NineMenMorris {
public:
    // Makes no GL or GLUT call, so it may run before the window exists.
    NineMenMorris();
    ~NineMenMorris();

    // Draws the whole current screen into the whole window, whatever has changed.
    void display();
    // The window's new size in pixels.
    void reshape(int width, int height);
    // Mouse position in window pixels.
    void mouse(int button, int state, int x, int y);
    void keyboard(unsigned char key, int x, int y);
    // The window's keys that are no character (GLUT_KEY_UP...): the arrows choose in the lobby.
    void special(int key, int x, int y);
    // The hint for the person to move, and redo, as H and Ctrl+Y ask for them in a match.
    void hint();
    void redo();
    // The turns played in the match shown, as a player writes them; empty on the menu.
    std::string record() const;
    // True when the screen has changed since it was last drawn: a new match or screen, a new
    // window size, or a turn of the match, which may still be moving on it.
    bool needsRedraw() const;
    // Whether a clock of the game shown runs: the window then looks for a change every frame,
    // so that the time shown falls each tenth of a second.
    bool clockRunning() const;

    // Where the program's words go for a screen reader, on the page: each turn and event
    // announced once, and the status as it stands. The window has none.
    struct Voice {
        std::function<void(const std::string&)> announce;
        std::function<void(const std::string&)> status;
    };
    void setVoice(Voice voice) { voice_ = std::move(voice); }
    // The key that announces every piece on the board by its point.
    static constexpr char DESCRIBE_KEY = 'V';
    // Plays a whole turn written in the notation (d2, a7-d7, b6-a7xd7) for the person to move;
    // or, while a mill's removal is due, the name of the piece to remove. Returns what is
    // wrong, in words, and changes nothing then; empty once the turn is played.
    std::string playWritten(std::string_view text);
    // Shows each turn at its end, without motion, for people who ask for less motion.
    void reduceMotion(bool on) { reduceMotion_ = on; }
    // Whether the screen shows a turn in motion now.
    bool moving() const;
    // Opens the audio device the first time; until then the program is silent.
    void startAudio();
    // Play between devices, where the shell can give it.
    void setFriendService(FriendService service);
    // Takes what a friend's server sent since the last tick, and sends this device's turns.
    // Returns whether the screen has changed.
    bool poll();
    // A game with a friend on the server that `connect` reaches with any address (the page's
    // own), asked for by the platform's questions.
    void playFriend(RemoteGame remote);
    // The code and seat token of the game with a friend, once the server has given them.
    std::string friendCode() const;
    std::string friendToken() const;
    // The game between people shown, for the page's controls; null when there is none.
    const FriendMatch* friendMatch() const { return friend_.get(); }
    // The choice of language on the menu's key, where the shell gives it.
    void setLanguageService(LanguageService service);
    // The catalogue in use has changed under the program (the page's choice): every screen is
    // drawn and told again in the new language.
    void languageChanged();
    // Whether sound is on; S switches it for the rest of the run.
    bool soundOn() const { return soundOn_; }

private:
    void displayMatch(std::chrono::steady_clock::time_point now);
    // The questions of a game with a friend, and the screen that waits for the friend.
    void displayFriendSetup() const;
    void displayFriendWaiting() const;
    // "Play someone": its questions and its lobby, and what each of its requests does.
    void displayLobby() const;
    void openLobby();
    void doLobby(const LobbyChoice::Request& request);
    void leaveLobby();
    // Takes the lobby's news, and seats the player once a pairing has found a game; returns
    // whether the screen has changed.
    bool pollLobby();
    // The lobby's keys and news, in words.
    std::string lobbyPrompt() const;
    std::string lobbySpoken() const;
    // The clocks of the game shown at `now` to the tenth, as they were last drawn.
    std::optional<std::array<std::int64_t, 3>> clockShown(
        std::chrono::steady_clock::time_point now) const;
    // The friend's keys in a game with a friend; false for any other key.
    bool friendKey(char key);
    // The next language on the menu's key.
    void nextLanguage();
    // Leaves the questions for the game they asked for.
    void startFriendMatch();
    // Shows `remote`'s game through a new link to `address`.
    void beginFriendMatch(RemoteGame remote, const ServerAddress& address);
    // What the friend's game says to a player, for the screen and the status.
    std::string friendLine() const;
    // Plays the sounds the match asks for at `now`.
    void hearMatch(std::chrono::steady_clock::time_point now);
    void stopSound();

    std::shared_ptr<Game> game_;
    std::shared_ptr<Menu> menu_;
    int screen_ = Global::MENU_SCREEN;
    Viewport viewport_{Global::SCREEN_WIDTH, Global::SCREEN_HEIGHT};  // of the current size
    bool changed_ = true;

    // Says `words` through the voice, if there is one and they are not empty.
    void announce(const std::string& words) const;
    // Tells the voice what the screen now shows: the match's news and its status.
    void narrate();
    Voice voice_;
    Narrator narrator_;   // of the current match
    std::string status_;  // the status last told
    bool reduceMotion_ = false;
    std::unique_ptr<Audio> audio_;
    bool soundOn_ = true;
    FriendService friends_;
    LanguageService languages_;
    FriendSetup setup_;
    std::string setupError_;  // why the last game with a friend could not start
    // The game with a friend shown, if any; game_ is its match once both seats are taken.
    std::unique_ptr<FriendMatch> friend_;
    std::optional<ServerAddress> hosted_;  // the address a friend types for this computer
    std::string friendStatus_;             // friend_'s status when last drawn
    // "Play someone": its questions and lobby, the lobby's own link and the server's address;
    // a pairing asked for waits as friend_ on this screen until it is seated.
    std::optional<LobbyChoice> lobby_;
    std::unique_ptr<Link> lobbyLink_;
    ServerAddress lobbyAddress_;
    std::string lobbyNews_;  // why the last pairing or offer ended without a game
    std::optional<std::array<std::int64_t, 3>> clockDrawn_;
};

}  // namespace Tolvane
