#include <chrono>
#include <memory>
#include <string>

#include "ai/endgame_tables.h"
#include "app/nine_men_morris.h"
#include "app/window_identity.h"
#include "rules/global.h"
#include "ui/gl.h"

#ifdef _WIN32
#include <windows.h>
#endif

#ifdef NINEMEN_FRIENDS
#include "app/desktop_friends.h"
#endif

#ifdef NINEMEN_DESKTOP_LANGUAGE
#include <cstdio>
#include <string_view>

#include "app/desktop_language.h"
#include "app/usage.h"
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "app/friend_controls.h"
#include "app/friend_table.h"
#include "app/web_friends.h"
#include "language/translate.h"
#include "protocol/clock.h"
#endif

#ifdef __EMSCRIPTEN__
// Tells the page that a game between people has news, so that it reads its controls again. What
// the page defines is named in brackets, which the closure compiler leaves as written.
EM_JS(void, ninemen_friend_news, (), {
    if (window['ninemenFriendNews']) window['ninemenFriendNews']();
});
#endif

namespace {

std::shared_ptr<Tolvane::NineMenMorris> nineMen = std::make_shared<Tolvane::NineMenMorris>();

// A changed screen is looked for every REDRAW_TICK; while a turn moves, each frame asks for the
// next, which comes after FRAME_INTERVAL, about the display's own pace.
constexpr int REDRAW_TICK = 100;
constexpr int FRAME_INTERVAL = 16;

#ifdef __EMSCRIPTEN__
// The page's choice of side: 0 White, 1 Black, 2 (or anything else) either.
Tolvane::protocol::SideChoice sideChoice(int side) {
    using Tolvane::protocol::SideChoice;
    const SideChoice sides[] = {SideChoice::WHITE, SideChoice::BLACK, SideChoice::EITHER};
    return sides[side >= 0 && side <= 2 ? side : 2];
}
#endif

void display() {
    nineMen->display();
#ifdef __EMSCRIPTEN__
    // The page has the browser draw the next frame of a motion with the screen's next refresh.
    if (nineMen->needsRedraw()) glutPostRedisplay();
#endif
}
void reshape(int width, int height) {
    nineMen->reshape(width, height);
}
void mouse(int button, int state, int x, int y) {
    nineMen->mouse(button, state, x, y);
}
// The speaker opens with the first key (or the page's button for it): a page may start sound
// only from a person's key or click, and nothing sounds before a key has started a match.
void keyboard(unsigned char key, int x, int y) {
    nineMen->startAudio();
    nineMen->keyboard(key, x, y);
}
void special(int key, int x, int y) {
    nineMen->special(key, x, y);
}

// For as long as the window exists, posts a redisplay if the screen has changed; the window
// system's own requests (exposed, uncovered, resized) reach display directly. A change may start
// a motion, so the tick after it comes at the frame interval. A tick that was already due when
// the window closed finds no window; posting then would end the program with an error.
void display2(int /*value*/) {
#ifdef __EMSCRIPTEN__
    // A worker's search cannot start the endgame tables' maker on a page; the main thread does.
    Tolvane::EndgameTables::shared().startIfNeeded();
#else
    if (glutGetWindow() == 0) return;
#endif
    const bool polled = nineMen->poll();
#ifdef __EMSCRIPTEN__
    // The page's controls of a game between people follow each piece of news at once.
    if (polled) ninemen_friend_news();
#endif
    const bool changed = polled || nineMen->needsRedraw();
    if (changed) glutPostRedisplay();
    // A running clock is looked at every frame, so that each of its tenths is shown.
    glutTimerFunc(changed || nineMen->clockRunning() ? FRAME_INTERVAL : REDRAW_TICK, display2, 0);
}

}  // namespace

#ifdef __EMSCRIPTEN__
// The page's side of the game: its buttons press keys as the keyboard does, and it sizes the
// canvas (in device pixels) to the browser's window.
extern "C" {
EMSCRIPTEN_KEEPALIVE void ninemen_key(int key) {
    keyboard(static_cast<unsigned char>(key), 0, 0);
}
// For the page's Sound button, which shows whether sound is on.
EMSCRIPTEN_KEEPALIVE int ninemen_sound_on() {
    return nineMen->soundOn() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void ninemen_resize(int width, int height) {
    glutReshapeWindow(width, height);
}
// The Hint and Redo buttons, which no plain key names on every screen (H on the menu is a mode).
EMSCRIPTEN_KEEPALIVE void ninemen_hint() {
    nineMen->hint();
}
EMSCRIPTEN_KEEPALIVE void ninemen_redo() {
    nineMen->redo();
}
// The turns played, for the page's list; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* ninemen_record() {
    static std::string record;
    record = nineMen->record();
    return record.c_str();
}
// The "Your turn" field: a whole turn in the notation; what is wrong with it, or "".
EMSCRIPTEN_KEEPALIVE const char* ninemen_play(const char* text) {
    static std::string answer;
    answer = nineMen->playWritten(text);
    return answer.c_str();
}
// The page's prefers-reduced-motion.
EMSCRIPTEN_KEEPALIVE void ninemen_reduce_motion(int on) {
    nineMen->reduceMotion(on != 0);
}
EMSCRIPTEN_KEEPALIVE int ninemen_moving() {
    return nineMen->moving() ? 1 : 0;
}
// The page's language: the bytes of a whole compiled catalogue (locale/<code>.mo), `length` 0 for
// English. Used at once, the screen redrawn; a catalogue that cannot be read leaves English.
EMSCRIPTEN_KEEPALIVE void ninemen_use_catalogue(const unsigned char* mo, int length) {
    std::shared_ptr<const Tolvane::Catalogue> catalogue;
    if (mo != nullptr && length > 0)
        if (auto read = Tolvane::Catalogue::read(
                {reinterpret_cast<const char*>(mo), static_cast<std::size_t>(length)}))
            catalogue = std::make_shared<const Tolvane::Catalogue>(std::move(*read));
    Tolvane::useCatalogue(std::move(catalogue));
    nineMen->languageChanged();
    glutPostRedisplay();
}
// Whether the page's endgame tables are made, for its checks.
EMSCRIPTEN_KEEPALIVE int ninemen_tables_ready() {
    return Tolvane::EndgameTables::shared().finished() ? 1 : 0;
}
// The page offers a game with a friend where the server that gave it holds games.
EMSCRIPTEN_KEEPALIVE void ninemen_offer_friends() {
    nineMen->setFriendService(Tolvane::webFriendService());
}
// The page's panel for a game with a friend: a new game (0 White, 1 Black, 2 either side), a
// game joined by its code, or a seat held before, kept by the page with its code.
EMSCRIPTEN_KEEPALIVE void ninemen_friend_create(int side) {
    nineMen->playFriend(Tolvane::RemoteGame::creating(sideChoice(side)));
}
// `name` is the player's, "" for none; the server refuses a name it does not take, with its
// reason, which the page's controls show (ninemen_friend_state's "news").
EMSCRIPTEN_KEEPALIVE void ninemen_friend_join(const char* code, const char* name) {
    nineMen->playFriend(Tolvane::RemoteGame::joining(code, name));
}
// The lobby's games: one offered to anyone with the clock `clock` ("3+2", "1d"), and a game
// with the next player who asks for the same clock. A clock that does not read starts nothing.
EMSCRIPTEN_KEEPALIVE void ninemen_friend_seek(int side, const char* clock, const char* name) {
    if (const auto read = Tolvane::protocol::readClock(clock).clock)
        nineMen->playFriend(Tolvane::RemoteGame::seeking(sideChoice(side), *read, name));
}
EMSCRIPTEN_KEEPALIVE void ninemen_friend_pair(const char* clock, const char* name) {
    if (const auto read = Tolvane::protocol::readClock(clock).clock)
        nineMen->playFriend(Tolvane::RemoteGame::pairing(*read, name));
}
EMSCRIPTEN_KEEPALIVE void ninemen_friend_watch(const char* code) {
    nineMen->playFriend(Tolvane::RemoteGame::watching(code));
}
EMSCRIPTEN_KEEPALIVE void ninemen_friend_resume(const char* code, const char* token) {
    nineMen->playFriend(Tolvane::RemoteGame::resuming(code, token));
}
// The game's code and this seat's token, once given ("" before); valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* ninemen_friend_code() {
    static std::string code;
    code = nineMen->friendCode();
    return code.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* ninemen_friend_token() {
    static std::string token;
    token = nineMen->friendToken();
    return token.c_str();
}
// What the page's controls show of a game between people (app/friend_controls.h), as JSON;
// valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* ninemen_friend_state() {
    static std::string state;
    state = Tolvane::friendControls(nineMen->friendMatch(), std::chrono::steady_clock::now());
    return state.c_str();
}
// What the page shows beside the board of a game between people (app/friend_table.h): names,
// clocks ticking, the result; as JSON, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* ninemen_friend_table() {
    static std::string table;
    table = Tolvane::friendTable(nineMen->friendMatch(), std::chrono::steady_clock::now());
    return table.c_str();
}
// The game between people shown as a file to keep (remote/game_record_file.h), played on `date`
// ("YYYY.MM.DD"); "" without one. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* ninemen_friend_record_file(const char* date) {
    static std::string file;
    file = Tolvane::friendRecordFile(nineMen->friendMatch(), date);
    return file.c_str();
}
}

// The page's live region and status text, for a screen reader.
EM_JS(void, ninemen_announce, (const char* words), {
    if (window['ninemenAnnounce']) window['ninemenAnnounce'](UTF8ToString(words));
});
EM_JS(void, ninemen_status, (const char* words), {
    if (window['ninemenStatus']) window['ninemenStatus'](UTF8ToString(words));
});
#endif

int main(int argc, char** argv) {
    using namespace Tolvane::Global;
#ifdef NINEMEN_DESKTOP_LANGUAGE
    // The language before anything is said, --help included.
    Tolvane::LanguageService languages = Tolvane::desktopLanguageService();
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help") {
            std::fputs(Tolvane::usage().c_str(), stdout);
            return 0;
        }
#endif
#ifdef _WIN32
    FreeConsole();  // the console build would otherwise keep an empty console window open
#endif
    glutInit(&argc, argv);
#ifdef __EMSCRIPTEN__
    // The page has sized the canvas; the event loop starts at that size and never returns.
    glutCreateWindow("Nine Men Morris");
#else
    // Closing the window returns from the event loop, so the match is stopped below while
    // everything its workers use still exists.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutCreateWindow("Nine Men Morris");
    // The window's class and icon for the desktop, which freeglut does not set.
    Tolvane::setWindowIdentity();
    glutInitWindowSize(SCREEN_WIDTH, SCREEN_HEIGHT);
    glutReshapeWindow(SCREEN_WIDTH, SCREEN_HEIGHT);
#endif
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutMouseFunc(mouse);
    glutKeyboardFunc(keyboard);
    glutSpecialFunc(special);
#ifdef __EMSCRIPTEN__
    nineMen->setVoice({[](const std::string& words) { ninemen_announce(words.c_str()); },
                       [](const std::string& words) { ninemen_status(words.c_str()); }});
#endif
#ifdef NINEMEN_FRIENDS
    nineMen->setFriendService(Tolvane::desktopFriendService());
#endif
#ifdef NINEMEN_DESKTOP_LANGUAGE
    nineMen->setLanguageService(std::move(languages));
#endif
    glutTimerFunc(REDRAW_TICK, display2, 2);
    glutMainLoop();
    nineMen.reset();
    return 0;
}
