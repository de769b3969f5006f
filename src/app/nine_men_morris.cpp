#include "app/nine_men_morris.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <vector>

#include "app/audio.h"
#include "app/refusal_words.h"
#include "language/language_choice.h"
#include "language/translate.h"
#include "match/game.h"
#include "match/typed_turn.h"
#include "remote/friend_match.h"
#include "ui/clock_lines.h"
#include "ui/friend_screen.h"
#include "ui/gl.h"
#include "ui/lobby_screen.h"
#include "ui/menu.h"
#include "ui/spoken.h"
#include "ui/text_renderer.h"
#include "ui/text_wrap.h"

namespace Tolvane {

using Global::FRIEND_SCREEN;
using Global::GAME_SCREEN;
using Global::LOBBY_SCREEN;
using Global::MENU_SCREEN;

namespace {

constexpr unsigned char ESCAPE = 27;
constexpr unsigned char CTRL_Z = 0x1A;  // the character the window reports for Ctrl+Z
// Ctrl+Y; Ctrl+Shift+Z comes as Ctrl+Z with Shift held.
constexpr unsigned char CTRL_Y = 0x19;

bool isRedo(unsigned char key) {
    return key == CTRL_Y || (key == CTRL_Z && (glutGetModifiers() & GLUT_ACTIVE_SHIFT) != 0);
}

// The match screen after a menu key that names no mode: white, with the match screen's own
// hint of the way back at its usual place.
void drawEmptyMatchScreen() {
    glLoadIdentity();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const Layout::Text& hint = Viewport::current().keys[0];
    TextRenderer::print(hint.x, hint.y, tr("M: Main Menu"), hint.scale);
    glFlush();
}

}  // namespace

NineMenMorris::NineMenMorris() : menu_(std::make_shared<Menu>()) {}

NineMenMorris::~NineMenMorris() {
    // The menu goes first, the match last, then the speaker.
    menu_.reset();
    game_.reset();
    friend_.reset();
    audio_.reset();
}

void NineMenMorris::display() {
    changed_ = false;
    viewport_.apply();
    if (screen_ == MENU_SCREEN)
        menu_->display();
    else if (screen_ == FRIEND_SCREEN)
        displayFriendSetup();
    else if (screen_ == LOBBY_SCREEN)
        displayLobby();
    else if (friend_ && !game_)
        displayFriendWaiting();
    else if (game_) {
        game_->reduceMotion(reduceMotion_);
        displayMatch(std::chrono::steady_clock::now());
    } else
        drawEmptyMatchScreen();
    narrate();
}

bool NineMenMorris::moving() const {
    return screen_ == GAME_SCREEN && game_ && game_->inMotion();
}

std::string NineMenMorris::playWritten(std::string_view text) {
    if (screen_ != GAME_SCREEN || !game_) return tr("No match yet: choose a mode first.");
    const MatchView view = game_->view();
    if (view.winner) return tr("The match is over.");
    if (!game_->isHumanSide(view.state.getTurn()))
        return friend_ ? tr("Wait: it is your friend's turn.")
                       : tr("Wait: it is the computer's turn.");
    const TypedTurn typed = readTypedTurn(text, view.state);
    if (typed.clicks.empty()) return typed.error;
    game_->playWholeTurn(typed.clicks);
    return "";
}

void NineMenMorris::announce(const std::string& words) const {
    if (voice_.announce && !words.empty()) voice_.announce(words);
}

void NineMenMorris::narrate() {
    std::string status;
    if (screen_ == MENU_SCREEN) {
        // TRANSLATORS: the menu read aloud; the keys' letters stay as they are, %d is the
        // strength chosen, from 1 to 5.
        status = compose(tr("Main menu. W: play White against the computer. B: play Black against "
                            "the computer. H: two players. X: the computer plays itself. 1 to 5: "
                            "the computer's strength, now %d."),
                         menu_->strength());
    } else if (screen_ == FRIEND_SCREEN) {
        // TRANSLATORS: the screen's question, what is typed so far, and what was wrong with
        // the last answer.
        status = compose(tr("Play a friend. %1$s %2$s %3$s"), setup_.prompt(), setup_.line(),
                         setup_.error());
    } else if (screen_ == LOBBY_SCREEN) {
        status = lobbySpoken();
    } else if (friend_) {
        // The turn played, then each change of the friend's line (whose turn, the friend's
        // presence, offers, the result), in one announcement so that neither cuts the other.
        status = friendLine();
        std::string words = game_ ? narrator_.follow(game_->view()) : std::string();
        if (status != status_) words += (words.empty() ? "" : " ") + status + ".";
        announce(words);
    } else if (game_) {
        const MatchView view = game_->view();
        announce(narrator_.follow(view));
        status = Spoken::status(view.state, view.winner);
        const int computer =
            game_->whitePlayer() != Game::HUMAN ? game_->whitePlayer() : game_->blackPlayer();
        if (computer != Game::HUMAN) status += " " + compose(tr("Strength %d."), computer);
    } else {
        status = tr("No match. M: main menu.");
    }
    if (status != status_ && voice_.status) voice_.status(status);
    status_ = status;
}

void NineMenMorris::displayMatch(std::chrono::steady_clock::time_point now) {
    game_->display(now);
    if (friend_) {
        // Where the title stands in other matches, wrapped to its lines; a status longer than
        // they hold ends where they do (the live region and the page say it whole).
        const Layout& layout = Viewport::current();
        const std::optional<FriendMatch::Clocks> clocks = friend_->clocks(now);
        const std::vector<std::string> lines =
            wrapText(friendLine(), layout.status.scale, layout.statusWidth);
        const auto shown = std::min<std::size_t>(
            lines.size(), clocks ? layout.statusLinesWithClocks : layout.statusLines);
        for (std::size_t i = 0; i < shown; ++i)
            TextRenderer::print(layout.status.x,
                                layout.status.y + static_cast<int>(i) * layout.statusStep, lines[i],
                                layout.status.scale);
        if (clocks) {
            const RemoteGame::Table& table = friend_->remote().table();
            ClockLines::make(layout, table.whiteName, table.blackName, clocks->whiteMs,
                             clocks->blackMs, clocks->running)
                .draw();
        }
        clockDrawn_ = clockShown(now);
        glFlush();
    }
    hearMatch(now);  // after the frame that shows the moment of a sound
}

void NineMenMorris::hearMatch(std::chrono::steady_clock::time_point now) {
    if (audio_ && game_) audio_->play(game_->soundCues(now, soundOn_));
}

void NineMenMorris::startAudio() {
    if (!audio_) audio_ = std::make_unique<Audio>();
}

void NineMenMorris::stopSound() {
    if (audio_) audio_->stopAll();
}

void NineMenMorris::reshape(int width, int height) {
    viewport_ = Viewport(width, height);
    if (game_) game_->endMotion();
    changed_ = true;
    glutPostRedisplay();
}

void NineMenMorris::mouse(int button, int state, int x, int y) {
    const auto [layoutX, layoutY] = viewport_.toLayout(x, y);
    if (screen_ == LOBBY_SCREEN) {
        if (button != GLUT_LEFT_BUTTON || state != GLUT_DOWN) return;
        const LobbyChoice::Step step = lobby_->step();
        if (step != LobbyChoice::Step::BROWSING) return;
        const std::vector<LobbyChoice::Row> rows = lobby_->rows();
        std::vector<std::string> texts;
        for (const LobbyChoice::Row& row : rows)
            texts.push_back(row.text);
        const LobbyScreen screen =
            LobbyScreen::make(Viewport::current(), lobby_->name(), texts, lobby_->selected(), "");
        if (const auto row = screen.rowAt(static_cast<int>(layoutX), static_cast<int>(layoutY))) {
            changed_ = true;
            doLobby(lobby_->click(*row));
        }
        return;
    }
    if (!game_) return;
    game_->mouse(button, state, layoutX, layoutY);
}

void NineMenMorris::keyboard(unsigned char key, int /*x*/, int /*y*/) {
    const char k = static_cast<char>(std::toupper(key));
    // A key acts on the match as it is, not as the screen is still moving to show it.
    if (game_) game_->endMotion();
    if (screen_ == FRIEND_SCREEN) {
        // Every key is typed here, the letters of sound and the menu included; Escape goes back.
        changed_ = true;
        if (key == ESCAPE) {
            screen_ = MENU_SCREEN;
            return;
        }
        setup_.key(key);
        if (setup_.step() == FriendSetup::Step::DONE) startFriendMatch();
        return;
    }
    if (screen_ == LOBBY_SCREEN) {
        // Every key is the lobby's, as on the friend screen.
        changed_ = true;
        doLobby(lobby_->key(key));
        return;
    }
    if (screen_ == MENU_SCREEN && k == Menu::LOBBY_KEY && friends_.connect && !friends_.choose) {
        openLobby();
        return;
    }
    if (screen_ == MENU_SCREEN && k == Menu::LANGUAGE_KEY && languages_.use) {
        nextLanguage();
        return;
    }
    if (screen_ == MENU_SCREEN && k == Menu::FRIEND_KEY && friends_.choose) {
        friends_.choose();
        return;
    }
    if (screen_ == MENU_SCREEN && k == Menu::FRIEND_KEY && friends_.connect) {
        setup_ = {};
        screen_ = FRIEND_SCREEN;
        changed_ = true;
        return;
    }
    if (friend_ && friendKey(k)) return;
    if (k == 'S') {
        // On every screen, so that the page's Sound button works on the menu as well; switched
        // off, what still plays stops at once.
        soundOn_ = !soundOn_;
        hearMatch(std::chrono::steady_clock::now());
    } else if (screen_ == MENU_SCREEN && menu_->chooseStrength(k)) {
        changed_ = true;  // the menu shows the new strength
    } else if (screen_ == MENU_SCREEN) {
        // Every other key leaves the menu; one that names no mode leads to an empty match screen.
        game_ = menu_->chooseGameMode(k);
        narrator_ = {};
        screen_ = GAME_SCREEN;
        changed_ = true;
        glutPostRedisplay();
    } else if (const auto typed =
                   game_ ? game_->typeKey(static_cast<char>(key)) : PointTyping::Outcome::Ignored;
               typed != PointTyping::Outcome::Ignored) {
        // A key of a point's name; the match redraws its panel itself.
        if (typed == PointTyping::Outcome::NoPoint) announce(game_->typingLine() + ".");
    } else if (k == DESCRIBE_KEY && game_) {
        announce(Spoken::board(game_->view().state));
    } else if (k == 'M') {
        stopSound();
        screen_ = MENU_SCREEN;
        game_.reset();  // stops the match's workers before returning
        friend_.reset();
        changed_ = true;
    } else if (k == 'R') {
        stopSound();
        // The new match starts before the old one is stopped.
        game_ = menu_->lastGameMode();
        narrator_ = {};
        changed_ = true;
    } else if (isRedo(key)) {
        redo();
    } else if ((k == 'U' || key == CTRL_Z) && game_) {
        game_->takeBack();  // the match asks for its own redraw, as for redo and the hint
    } else if (k == 'H') {
        hint();
    }
}

void NineMenMorris::special(int key, int /*x*/, int /*y*/) {
    if (screen_ != LOBBY_SCREEN || (key != GLUT_KEY_UP && key != GLUT_KEY_DOWN)) return;
    lobby_->moveSelection(key == GLUT_KEY_UP ? -1 : 1);
    changed_ = true;
}

void NineMenMorris::hint() {
    if (screen_ == GAME_SCREEN && game_) game_->askHint();
}

void NineMenMorris::redo() {
    if (screen_ == GAME_SCREEN && game_) game_->redo();
}

std::string NineMenMorris::record() const {
    return screen_ == GAME_SCREEN && game_ ? game_->recordText() : std::string();
}

void NineMenMorris::setFriendService(FriendService service) {
    friends_ = std::move(service);
    menu_->offerFriends(static_cast<bool>(friends_.connect));
    // The page has its own questions, and its lobby of its own.
    menu_->offerLobby(friends_.connect && !friends_.choose);
}

void NineMenMorris::setLanguageService(LanguageService service) {
    languages_ = std::move(service);
    menu_->showLanguage(languages_.use ? languageName(languages_.current) : "");
    changed_ = true;
}

void NineMenMorris::nextLanguage() {
    // Past a language whose catalogue cannot be had, to the next; English always can.
    std::string code = languages_.current;
    do
        code = Tolvane::nextLanguage(code, languages_.codes);
    while (!code.empty() && !languages_.use(code));
    if (code.empty()) languages_.use(code);
    languages_.current = code;
    menu_->showLanguage(languageName(code));
    languageChanged();
}

void NineMenMorris::languageChanged() {
    changed_ = true;
    // The status is told again, in the new words, with the next frame.
    status_.clear();
}

void NineMenMorris::startFriendMatch() {
    std::optional<ServerAddress> address = setup_.address();
    setupError_.clear();
    if (!address) {
        // Hosted here: this device reaches its own server on the loopback.
        if (!hosted_ && friends_.host) hosted_ = friends_.host(setupError_);
        if (!hosted_) {
            if (setupError_.empty()) setupError_ = tr("This build cannot host a game");
            setup_ = {};
            return;
        }
        address = ServerAddress{"127.0.0.1", hosted_->port};
    }
    if (address->secure && !friends_.secure) {
        setupError_ = tr("This build cannot reach a secure (wss://) server");
        setup_ = {};
        return;
    }
    RemoteGame remote = setup_.code().empty() ? RemoteGame::creating(setup_.side())
                                              : RemoteGame::joining(setup_.code());
    // Hosting shows this computer's address; joining or using another server, none.
    if (setup_.address()) hosted_.reset();
    beginFriendMatch(std::move(remote), *address);
}

void NineMenMorris::playFriend(RemoteGame remote) {
    if (!friends_.connect) return;
    hosted_.reset();
    beginFriendMatch(std::move(remote), ServerAddress{});
}

void NineMenMorris::beginFriendMatch(RemoteGame remote, const ServerAddress& address) {
    stopSound();
    game_.reset();
    friend_.reset();  // one link at a time
    friend_ = std::make_unique<FriendMatch>(std::move(remote), friends_.connect(address));
    narrator_ = {};
    screen_ = GAME_SCREEN;
    changed_ = true;
}

std::string NineMenMorris::friendCode() const {
    return friend_ ? friend_->remote().code() : std::string();
}

std::string NineMenMorris::friendToken() const {
    return friend_ ? friend_->remote().token() : std::string();
}

bool NineMenMorris::poll() {
    const bool lobby = pollLobby();
    if (!friend_) return lobby;
    bool changed = friend_->poll() || lobby;
    // The first match, or a rematch's in place of the finished one.
    if (friend_->game() && game_ != friend_->game()) {
        game_ = friend_->game();
        game_->reduceMotion(reduceMotion_);
        narrator_ = {};
        changed = true;
    }
    const std::string status = friendLine();
    if (status != friendStatus_) changed = true;
    friendStatus_ = status;
    changed_ = changed_ || changed;
    return changed;
}

std::string NineMenMorris::friendLine() const {
    if (!friend_) return "";
    std::string line = friend_->status();
    if (const auto& offer = friend_->remote().offer();
        offer && offer->side != friend_->remote().side())
        // TRANSLATORS: %s is the friend's offer, as "Your friend offers a draw"; the keys'
        // letters stay as they are.
        line =
            compose(offer->offer == protocol::Offer::REMATCH ? tr("%s: P or Y accepts, N declines")
                                                             : tr("%s: Y accepts, N declines"),
                    line);
    // TRANSLATORS: the status, then the server's answer to the last request.
    if (!friend_->news().empty())
        line = compose(tr("%1$s. %2$s"), line, translatedRefusal(friend_->news()));
    return line;
}

bool NineMenMorris::friendKey(char key) {
    switch (key) {
        case 'Y':
        case 'N':
            friend_->answerOffer(key == 'Y');
            return true;
        case 'O':
            friend_->offerDraw();
            return true;
        case 'Q':
            friend_->resign();
            return true;
        case 'K':
            friend_->claim();
            return true;
        case 'U':
        case CTRL_Z:
            friend_->askTakeBack();  // the friend answers it, on the other device
            return true;
        case 'P':
            friend_->rematch();
            return true;
        case 'H':
            return !friend_->over();  // a hint helps review the game once it is over
        case 'R':
            return true;  // no restart while people play each other
        default:
            return false;
    }
}

void NineMenMorris::displayFriendSetup() const {
    const std::string& error = setup_.error().empty() ? setupError_ : setup_.error();
    FriendScreen::setup(Viewport::current(), setup_.prompt(), setup_.line(), error).draw();
}

void NineMenMorris::displayFriendWaiting() const {
    std::optional<FriendScreen::Invitation> invitation;
    if (hosted_ && !friend_->remote().code().empty()) {
        const std::string& code = friend_->remote().code();
        const std::string link = gameLink(*hosted_, code);
        invitation = FriendScreen::Invitation{
            link, writeAddress(*hosted_), code,
            friends_.qrCode ? friends_.qrCode(link) : std::optional<QrCode>()};
    }
    FriendScreen::waiting(Viewport::current(), friendLine(), invitation).draw();
}

bool NineMenMorris::needsRedraw() const {
    if (changed_ || (game_ && game_->needsRedraw())) return true;
    // A clock that runs, once its tenth of a second has changed.
    return screen_ == GAME_SCREEN && friend_ && game_ &&
           clockDrawn_ != clockShown(std::chrono::steady_clock::now());
}

bool NineMenMorris::clockRunning() const {
    if (screen_ != GAME_SCREEN || !friend_ || !game_) return false;
    const std::optional<FriendMatch::Clocks> clocks = friend_->clocks();
    return clocks && clocks->running;
}

std::optional<std::array<std::int64_t, 3>> NineMenMorris::clockShown(
    std::chrono::steady_clock::time_point now) const {
    if (!friend_) return std::nullopt;
    const std::optional<FriendMatch::Clocks> clocks = friend_->clocks(now);
    if (!clocks) return std::nullopt;
    const std::int64_t running = clocks->running ? (*clocks->running == Side::White ? 1 : 2) : 0;
    return std::array<std::int64_t, 3>{clocks->whiteMs / 100, clocks->blackMs / 100, running};
}

void NineMenMorris::openLobby() {
    lobby_.emplace(friends_.keptServer ? friends_.keptServer() : std::string(),
                   friends_.keptName ? friends_.keptName() : std::string());
    lobbyLink_.reset();
    lobbyNews_.clear();
    screen_ = LOBBY_SCREEN;
    changed_ = true;
}

void NineMenMorris::leaveLobby() {
    lobbyLink_.reset();
    lobby_.reset();
}

void NineMenMorris::doLobby(const LobbyChoice::Request& request) {
    using Act = LobbyChoice::Act;
    lobbyNews_.clear();
    switch (request.act) {
        case Act::NONE:
            return;
        case Act::BACK:
            friend_.reset();  // a pairing given up with the screen
            leaveLobby();
            screen_ = MENU_SCREEN;
            return;
        case Act::CONNECT:
            if (request.address.secure && !friends_.secure) {
                lobbyNews_ = tr("This build cannot reach a secure (wss://) server");
                return;
            }
            lobbyAddress_ = request.address;
            lobbyLink_ = friends_.connect(request.address);
            if (friends_.keepServer) friends_.keepServer(writeAddress(request.address));
            return;
        case Act::NAMED:
            if (friends_.keepName) friends_.keepName(lobby_->name());
            return;
        case Act::JOIN:
        case Act::WATCH:
        case Act::SEEK: {
            const std::string& name = lobby_->name();
            RemoteGame remote = request.act == Act::JOIN ? RemoteGame::joining(request.code, name)
                                : request.act == Act::WATCH
                                    ? RemoteGame::watching(request.code)
                                    : RemoteGame::seeking(request.side, request.clock, name);
            const ServerAddress address = lobbyAddress_;
            leaveLobby();
            hosted_.reset();
            beginFriendMatch(std::move(remote), address);
            return;
        }
        case Act::PAIR:
            stopSound();
            game_.reset();
            hosted_.reset();
            friend_ =
                std::make_unique<FriendMatch>(RemoteGame::pairing(request.clock, lobby_->name()),
                                              friends_.connect(lobbyAddress_));
            return;
        case Act::STOP_WAITING:
            friend_.reset();  // the closed connection stops the server's wait
            return;
    }
}

bool NineMenMorris::pollLobby() {
    if (screen_ != LOBBY_SCREEN || !lobby_) return false;
    bool changed = false;
    if (lobbyLink_) {
        for (const LinkNews& news : lobbyLink_->take()) {
            if (news.kind == LinkNews::Kind::OPENED) {
                lobbyLink_->send(LobbyView::hello());
                changed = true;
            } else if (news.kind == LinkNews::Kind::MESSAGE) {
                changed = lobby_->receive(news.text) || changed;
            }
        }
    }
    if (friend_ && lobby_->step() == LobbyChoice::Step::WAITING) {
        changed = friend_->poll() || changed;
        if (friend_->remote().seated()) {
            // Paired: the game is played as any other with a friend.
            leaveLobby();
            narrator_ = {};
            screen_ = GAME_SCREEN;
            changed = true;
        } else if (!friend_->news().empty()) {
            lobbyNews_ = friend_->news();  // refused: the name, or a second wait
            friend_.reset();
            lobby_->stopWaiting();
            changed = true;
        }
    }
    changed_ = changed_ || changed;
    return changed;
}

std::string NineMenMorris::lobbyPrompt() const {
    std::string prompt = lobby_->prompt();
    std::string news = lobbyNews_.empty() ? lobby_->view().refusal() : lobbyNews_;
    if (!news.empty()) prompt = compose(tr("%1$s. %2$s"), translatedRefusal(news), prompt);
    return prompt;
}

std::string NineMenMorris::lobbySpoken() const {
    using Step = LobbyChoice::Step;
    const Step step = lobby_->step();
    if (step == Step::ADDRESS || step == Step::NAMING)
        // TRANSLATORS: the screen's question, what is typed so far, and what was wrong with
        // the last answer.
        return compose(tr("Play someone. %1$s %2$s %3$s"), lobby_->prompt(), lobby_->line(),
                       lobby_->error().empty() ? lobbyNews_ : lobby_->error());
    std::string rows;
    const std::vector<LobbyChoice::Row> all = lobby_->rows();
    const std::optional<std::size_t> selected = lobby_->selected();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // TRANSLATORS: the lobby's game chosen by the arrows, read aloud.
        const std::string row =
            selected == i ? compose(tr("Chosen: %s"), all[i].text) : all[i].text;
        rows += (rows.empty() ? "" : " ") + row + ".";
    }
    // TRANSLATORS: the lobby read aloud: its lines, then its keys.
    return compose(tr("Play someone. %1$s %2$s"), rows, lobbyPrompt());
}

void NineMenMorris::displayLobby() const {
    using Step = LobbyChoice::Step;
    const Step step = lobby_->step();
    if (step == Step::ADDRESS || step == Step::NAMING) {
        const std::string& error = lobby_->error().empty() ? lobbyNews_ : lobby_->error();
        FriendScreen::setup(Viewport::current(), lobby_->prompt(), lobby_->line(), error,
                            tr("Play someone"))
            .draw();
        return;
    }
    std::vector<std::string> texts;
    for (const LobbyChoice::Row& row : lobby_->rows())
        texts.push_back(row.text);
    LobbyScreen::make(Viewport::current(), lobby_->name(), texts, lobby_->selected(), lobbyPrompt())
        .draw();
}

}  // namespace Tolvane
