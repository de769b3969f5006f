/*
 * Runs the lobby's questions as a machine of steps in which a key yields a Request, the one thing
 * the program has to carry out. key() hands the key to the handler of the current step; a good
 * answer leads on, and Escape leads back. Lobby messages change only view_, and the rows, the
 * selection and the request to join or watch are worked out from it afresh at each call. The
 * selection is stored as a game's code, not as a row number, so it stays on its game when the
 * server's lists grow or shrink.
 */
#include "remote/lobby_choice.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "language/translate.h"
#include "remote/kept_player.h"

namespace Tolvane {

using protocol::ClockKind;
using protocol::ClockSetting;
using protocol::SideChoice;

namespace {

constexpr unsigned char BACKSPACE = 8;
constexpr unsigned char DELETE = 127;
constexpr unsigned char ENTER = 13;
constexpr unsigned char ESCAPE = 27;

bool isBlank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

std::string nameOrSomeone(const std::string& name) {
    // TRANSLATORS: a player who gave no name, in the lobby's lists.
    return name.empty() ? tr("someone") : name;
}

std::string openGameText(const protocol::OpenGame& game) {
    const std::string name = nameOrSomeone(game.name);
    const std::string clock = clockWords(game.clock);
    // TRANSLATORS: an open game in the lobby: its creator's name and its clock.
    if (game.side == SideChoice::WHITE) return compose(tr("%1$s plays White, %2$s"), name, clock);
    if (game.side == SideChoice::BLACK) return compose(tr("%1$s plays Black, %2$s"), name, clock);
    return compose(tr("%1$s plays either side, %2$s"), name, clock);
}

std::string playingGameText(const protocol::PlayingGame& game) {
    // A negative count is raised to 0 before the cast, since -1 turned unsigned would show as an
    // enormous number of watchers.
    const auto watchers = static_cast<std::uint64_t>(std::max(0, game.watchers));
    // TRANSLATORS: a game under way: White's name, Black's, the clock and how many watch it.
    return compose(trCounted("%1$s against %2$s, %3$s, %4$d watching",
                             "%1$s against %2$s, %3$s, %4$d watching", watchers),
                   nameOrSomeone(game.whiteName), nameOrSomeone(game.blackName),
                   clockWords(game.clock), watchers);
}

}  // namespace

// A key's digit minus '1' is the index here, so the order decides which key picks which clock.
// prompt() spells out the five entries by index and has to change along with the size.
const std::array<ClockSetting, 5> LobbyChoice::CLOCKS{{
    {ClockKind::INCREMENT, 3, 2, 0},
    {ClockKind::INCREMENT, 5, 3, 0},
    {ClockKind::INCREMENT, 10, 5, 0},
    {ClockKind::INCREMENT, 15, 10, 0},
    {ClockKind::DAILY, 0, 0, 1},
}};

std::string clockWords(const ClockSetting& clock) {
    if (clock.kind == ClockKind::NONE) return tr("no clock");
    if (clock.kind == ClockKind::DAILY) {
        const auto days = static_cast<std::uint64_t>(clock.days);
        return compose(trCounted("%d day a turn", "%d days a turn", days), days);
    }
    return protocol::writeClock(clock);  // "5+3", as players say it
}

LobbyChoice::LobbyChoice(std::string server, std::string name)
    : server_(std::move(server)), name_(std::move(name)) {}

LobbyChoice::Request LobbyChoice::key(unsigned char key) {
    if (step_ == Step::BROWSING) return browse(key);
    if (step_ == Step::CLOCK) return chooseClock(key);
    if (step_ == Step::SIDE) return chooseSide(key);
    if (step_ == Step::WAITING) {
        if (key != ESCAPE) return {};
        step_ = Step::BROWSING;
        return {Act::STOP_WAITING};
    }
    // The questions typed: the address, the name.
    if (key == ESCAPE) {
        // Escape leaves the question only if there is a name to fall back on; without one it goes
        // to the main menu, so a player without a name does not reach the games.
        if (step_ == Step::NAMING && !name_.empty()) {
            error_.clear();
            line_.clear();
            step_ = Step::BROWSING;  // the name stays as it was
            return {};
        }
        return {Act::BACK};
    }
    if (key == ENTER || key == '\n') return enter();
    if (key == BACKSPACE || key == DELETE) {
        // A whole character of UTF-8, its continuation bytes with it.
        while (!line_.empty() && (static_cast<unsigned char>(line_.back()) & 0xC0) == 0x80)
            line_.pop_back();
        // The lead byte goes here: with "é", stored as C3 A9, the loop removed A9 and this removes
        // C3. An ASCII letter skips the loop, and an empty line stays empty.
        if (!line_.empty()) line_.pop_back();
        return {};
    }
    // Bytes from 0x80 up pass as well, so a letter beyond ASCII is built up over several calls.
    // The limit counts bytes, not characters; a key past it is dropped.
    if ((key >= 0x20 && key != DELETE) && line_.size() < LONGEST_LINE)
        line_ += static_cast<char>(key);
    return {};
}

LobbyChoice::Request LobbyChoice::enter() {
    error_.clear();
    // Emptying line_ here gives the next question a fresh start; the two refusals below put the
    // typed text back so that it can be corrected.
    const std::string typed = std::exchange(line_, {});
    if (step_ == Step::ADDRESS) {
        const std::string text = isBlank(typed) ? server_ : typed;
        const std::optional<ServerAddress> address = readAddress(text);
        if (!address) {
            error_ = tr("Not an address: type one as 192.168.1.20:8080");
            line_ = typed;
            return {};
        }
        server_ = text;
        step_ = name_.empty() ? Step::NAMING : Step::BROWSING;
        Request request{Act::CONNECT};
        request.address = *address;
        return request;
    }
    // The name, as the server checks it; its own refusal comes later if it finds more.
    const std::size_t start = typed.find_first_not_of(' ');
    // Spaces at the ends are cut, as isPlayerName() refuses them: in " Ann " the first letter is
    // at 1 and the last at 3, which gives a length of 3. Spaces alone become an empty name,
    // refused below.
    const std::string name = start == std::string::npos
                                 ? ""
                                 : typed.substr(start, typed.find_last_not_of(' ') - start + 1);
    if (!isPlayerName(name)) {
        error_ = tr("Not a name: 1 to 20 letters, digits, spaces, - or _");
        line_ = typed;
        return {};
    }
    name_ = name;
    step_ = Step::BROWSING;
    return {Act::NAMED};
}

LobbyChoice::Request LobbyChoice::browse(unsigned char key) {
    switch (std::toupper(key)) {
        case ESCAPE:
            return {Act::BACK};
        case ENTER:
        case '\n':
            return act();
        case 'P':
            seeking_ = false;
            step_ = Step::CLOCK;
            return {};
        case 'O':
            seeking_ = true;
            step_ = Step::CLOCK;
            return {};
        case 'N':
            line_ = name_;
            step_ = Step::NAMING;
            return {};
        default:
            return {};
    }
}

LobbyChoice::Request LobbyChoice::chooseClock(unsigned char key) {
    if (key == ESCAPE) {
        step_ = Step::BROWSING;
        return {};
    }
    // With five clocks the keys '1' to '5' pass, as '1' + 5 is '6'. This test keeps the index
    // below inside the array.
    if (key < '1' || key >= '1' + CLOCKS.size()) return {};
    clock_ = CLOCKS[key - '1'];
    // An offer needs a side before it can be sent, while a pairing goes out at once and waits for
    // the server.
    if (seeking_) {
        step_ = Step::SIDE;
        return {};
    }
    step_ = Step::WAITING;
    Request request{Act::PAIR};
    request.clock = clock_;
    return request;
}

LobbyChoice::Request LobbyChoice::chooseSide(unsigned char key) {
    if (key == ESCAPE) {
        step_ = Step::BROWSING;
        return {};
    }
    const int k = std::toupper(key);
    Request request{Act::SEEK};
    request.clock = clock_;
    // Enter passes the last test with the side still at EITHER, the default of Request. Any other
    // key returns before step_ changes, so the question stays.
    if (k == 'W')
        request.side = SideChoice::WHITE;
    else if (k == 'B')
        request.side = SideChoice::BLACK;
    else if (k != ENTER && k != '\n')
        return {};
    step_ = Step::BROWSING;
    return request;
}

// receive() does not change the step, so the program has to call this when a pairing fails. In any
// other step it does nothing, and a late call cannot pull the player out of a question.
void LobbyChoice::stopWaiting() {
    if (step_ == Step::WAITING) step_ = Step::BROWSING;
}

// The order must match rows(), open games first, or the arrow keys would jump about on the screen.
std::vector<std::string> LobbyChoice::codes() const {
    std::vector<std::string> codes;
    for (const protocol::OpenGame& game : view_.open())
        codes.push_back(game.code);
    for (const protocol::PlayingGame& game : view_.playing())
        codes.push_back(game.code);
    return codes;
}

void LobbyChoice::moveSelection(int by) {
    const std::vector<std::string> all = codes();
    if (all.empty()) return;
    const auto at = std::find(all.begin(), all.end(), chosen_);
    // None chosen, or a game no longer listed: the first game is the one shown chosen.
    const int from = at == all.end() ? 0 : static_cast<int>(at - all.begin());
    // With three games and none chosen, down gives 0 + 1 = 1, the second game, since the first
    // already shows as chosen; up stays at 0. The early return for an empty list matters here, as
    // clamp() needs an upper bound not below the lower.
    const int to = std::clamp(from + by, 0, static_cast<int>(all.size()) - 1);
    chosen_ = all[static_cast<std::size_t>(to)];
}

std::vector<LobbyChoice::Row> LobbyChoice::rows() const {
    std::vector<Row> rows;
    if (!view_.listed()) {
        rows.push_back({tr("Asking the server for its games"), "", false});
        return rows;
    }
    rows.push_back({tr("Open games:"), "", false});
    for (const protocol::OpenGame& game : view_.open())
        rows.push_back({openGameText(game), game.code, true});
    if (view_.open().empty()) rows.push_back({tr("None: offer one with O"), "", false});
    rows.push_back({tr("Games under way:"), "", false});
    for (const protocol::PlayingGame& game : view_.playing())
        rows.push_back({playingGameText(game), game.code, false});
    if (view_.playing().empty()) rows.push_back({tr("None at the moment"), "", false});
    return rows;
}

// Headings have no code and are passed over. If chosen_ is empty or its game has gone, the first
// game's row is the answer: row 1 when a game is open, as row 0 is the heading.
std::optional<std::size_t> LobbyChoice::selected() const {
    const std::vector<Row> all = rows();
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].code.empty()) continue;
        if (all[i].code == chosen_) return i;
        if (!first) first = i;
    }
    return first;
}

LobbyChoice::Request LobbyChoice::act() const {
    const std::optional<std::size_t> at = selected();
    if (!at) return {};
    const Row row = rows()[*at];
    Request request{row.open ? Act::JOIN : Act::WATCH};
    request.code = row.code;
    return request;
}

LobbyChoice::Request LobbyChoice::click(std::size_t row) {
    const std::vector<Row> all = rows();
    // The row is checked against the rows as they are now, which may be fewer than those last
    // drawn. Setting chosen_ before act() makes selected() find the clicked game.
    if (step_ != Step::BROWSING || row >= all.size() || all[row].code.empty()) return {};
    chosen_ = all[row].code;
    return act();
}

std::string LobbyChoice::prompt() const {
    switch (step_) {
        case Step::ADDRESS:
            if (server_.empty()) return tr("Server address:");
            // TRANSLATORS: %s is the address of the server used last time.
            return compose(tr("Server address (Enter alone: %s):"), server_);
        case Step::NAMING:
            return tr(
                "Your name, as other players see it (1 to 20 letters, digits, spaces, "
                "- or _):");
        case Step::BROWSING:
            // TRANSLATORS: the keys' letters stay as they are.
            return tr(
                "Arrows and Enter: join or watch the game chosen. P: play the next player "
                "who wants the same clock. O: offer a game. N: your name. Esc: main menu");
        case Step::CLOCK:
            // TRANSLATORS: the clocks: minutes for each side + seconds added after each turn,
            // or a day for each turn.
            return compose(tr("The clock, by its key: 1: %1$s, 2: %2$s, 3: %3$s, 4: %4$s, "
                              "5: %5$s. Esc: back"),
                           clockWords(CLOCKS[0]), clockWords(CLOCKS[1]), clockWords(CLOCKS[2]),
                           clockWords(CLOCKS[3]), clockWords(CLOCKS[4]));
        case Step::SIDE:
            return tr("Your side: W for White, B for Black, Enter for either:");
        case Step::WAITING:
            // TRANSLATORS: %s is the clock asked for, as "5+3".
            return compose(tr("Waiting for a player who wants %s. Esc: stop waiting"),
                           clockWords(clock_));
    }
    return "";
}

}  // namespace Tolvane
