#include "live_game.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto POLL_INTERVAL = std::chrono::milliseconds(40);
// Three redraw ticks and half a tick to spare: two captures this far apart that agree saw no
// drawing in between, even where a tick comes late.
constexpr auto STEADY_INTERVAL = 3 * REDRAW_TICK + REDRAW_TICK / 2;
constexpr const char* WINDOW_TITLE = "Nine Men Morris";

// Windows come and go while the harness looks at them (and the game's goes at exit), so X
// errors are expected; the default handler would end the test process.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

void betweenPolls() {
    std::this_thread::sleep_for(POLL_INTERVAL);
}

}  // namespace

std::string windowTitle(Display* display, Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, netName, 0, 256, False, utf8, &type, &format, &count,
                           &remaining, &data) == Success &&
        data != nullptr) {
        std::string title(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (type == utf8) return title;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
        std::string title(name);
        XFree(name);
        return title;
    }
    return {};
}

namespace {

std::vector<Window> titledWindows(Display* display) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> found;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count; ++i)
        if (windowTitle(display, children[i]) == WINDOW_TITLE) found.push_back(children[i]);
    if (children != nullptr) XFree(children);
    return found;
}

// Scales one colour channel of a pixel to 0..255, whatever the visual's layout.
int channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long maximum = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / maximum);
}

// The game's environment: this process's, with leak checking turned off for the game alone.
// In the AddressSanitizer build the game's exit would run LeakSanitizer, which finds blocks
// that Mesa's software renderer keeps until the end; the driver is unloaded by then, so their
// stacks name no module and no suppression can single them out. The suites that create the
// game's objects directly check those for leaks; this process is still checked too.
std::vector<std::string> gameEnvironment() {
    std::vector<std::string> environment;
    std::string asanOptions = "detect_leaks=0";
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        if (variable.starts_with("ASAN_OPTIONS="))
            asanOptions = variable.substr(13) + ":detect_leaks=0";  // the last setting wins
        else
            environment.push_back(variable);
    }
    environment.push_back("ASAN_OPTIONS=" + asanOptions);
    return environment;
}

// The command that starts the game: the game built beside these tests, or else the words of
// NINEMEN_E2E_COMMAND, split at spaces (scripts/windows-check.sh gives "wine .../ninemen.exe").
std::vector<std::string> gameCommand() {
    const char* command = std::getenv("NINEMEN_E2E_COMMAND");
    if (command == nullptr || *command == '\0') return {NINEMEN_EXECUTABLE};
    std::vector<std::string> words;
    std::istringstream in(command);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Black, white or a grey between them, as the smoothed edges of black text on white are.
bool isNeutral(int rgb) {
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r == g && g == b;
}

}  // namespace

bool isTextInk(int rgb) {
    return rgb >= 0 && isNeutral(rgb) && (rgb & 0xFF) <= 0x40;
}

Mapping Mapping::forWindow(int width, int height) {
    Mapping mapping;
    if (height > width) std::swap(mapping.layoutWidth, mapping.layoutHeight);
    mapping.scale = std::min(static_cast<double>(width) / mapping.layoutWidth,
                             static_cast<double>(height) / mapping.layoutHeight);
    mapping.left = (width - mapping.layoutWidth * mapping.scale) / 2;
    mapping.top = (height - mapping.layoutHeight * mapping.scale) / 2;
    return mapping;
}

Spot Mapping::at(Spot spot) const {
    return {static_cast<int>(std::lround(left + spot.x * scale)),
            static_cast<int>(std::lround(top + spot.y * scale))};
}

int Mapping::right() const {
    return static_cast<int>(std::lround(left + layoutWidth * scale));
}

int Mapping::bottom() const {
    return static_cast<int>(std::lround(top + layoutHeight * scale));
}

int countOf(const BoardPicture& board, Piece piece) {
    return static_cast<int>(std::count(board.begin(), board.end(), piece));
}

int Frame::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    return pixels_[y * width_ + x];
}

bool Frame::sameIn(const Frame& other, Region region) const {
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x)
            if (at(x, y) != other.at(x, y)) return false;
    return true;
}

bool Frame::save(const std::string& path) const {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return false;
    std::fprintf(file.get(), "P6\n%d %d\n255\n", width_, height_);
    for (const int rgb : pixels_) {
        const int shown = rgb < 0 ? 0x808080 : rgb;
        const unsigned char bytes[3] = {static_cast<unsigned char>(shown >> 16),
                                        static_cast<unsigned char>(shown >> 8),
                                        static_cast<unsigned char>(shown)};
        std::fwrite(bytes, 1, 3, file.get());
    }
    return std::ferror(file.get()) == 0;
}

std::optional<BoardPicture> Frame::board(const Mapping& mapping) const {
    // The board's background shows at its centre and inside its outer square's corner.
    for (const Spot spot : {Spot{250, 250}, Spot{470, 470}}) {
        const auto [x, y] = mapping.at(spot);
        if (at(x, y) != BOARD_PIXEL) return std::nullopt;
    }
    BoardPicture board{};
    for (int i = 0; i < 24; ++i) {
        const auto [x, y] = mapping.at(POINTS[i]);
        // The centre and four pixels around it must agree: a piece's disc (radius 12) or an
        // empty point's dot (radius 6, drawn over the grid lines and left open by a mark)
        // covers all five.
        const int rgb = at(x, y);
        for (const auto [dx, dy] : {Spot{2, 0}, Spot{-2, 0}, Spot{0, 2}, Spot{0, -2}})
            if (at(x + dx, y + dy) != rgb) return std::nullopt;
        if (rgb == WHITE_PIXEL)
            board[i] = Piece::White;
        else if (rgb == BLACK_PIXEL)
            board[i] = Piece::Black;
        else if (rgb == EMPTY_DOT_PIXEL)
            board[i] = Piece::Empty;
        else
            return std::nullopt;
    }
    return board;
}

bool showsDecidedMatch(const Frame& frame) {
    // Corners of the board square, which neither pieces nor the winner's line reach; blending
    // may round a channel either way.
    for (const auto [x, y] : {Spot{30, 30}, Spot{470, 470}}) {
        const int rgb = frame.at(x, y);
        if (rgb < 0) return false;
        for (const int shift : {16, 8, 0})
            if (std::abs((rgb >> shift & 0xFF) - (VEILED_BOARD_PIXEL >> shift & 0xFF)) > 2)
                return false;
    }
    return true;
}

bool looksLikeMenu(const Frame& frame) {
    if (frame.empty()) return false;
    int titleLeft = WINDOW_WIDTH;
    int titleRight = -1;
    for (int y = 0; y < WINDOW_HEIGHT; ++y) {
        for (int x = 0; x < WINDOW_WIDTH; ++x) {
            const int rgb = frame.at(x, y);
            if (rgb == -1) continue;  // off the screen
            if (!isNeutral(rgb)) return false;
            const bool inTitleBand = y >= 55 && y <= 105;
            // Above the heading, but for the language's line in the top left corner, and between
            // the subtitle and the instructions there is no text.
            const bool languageLine = x < WINDOW_WIDTH / 2 && y >= 10 && y <= 40;
            const bool blank = (y <= 50 && !languageLine) || (y >= 140 && y <= 220);
            if (blank && rgb != WHITE_PIXEL) return false;
            if (inTitleBand && rgb == BLACK_PIXEL) {
                titleLeft = std::min(titleLeft, x);
                titleRight = std::max(titleRight, x);
            }
        }
    }
    if (titleRight < 0 || titleRight - titleLeft < 300) return false;
    const int middle = (titleLeft + titleRight) / 2;
    return std::abs(middle - WINDOW_WIDTH / 2) <= 4;
}

bool showsEmptyMatchScreen(const Frame& frame) {
    if (frame.empty()) return false;
    // The hint's band: "M: Main Menu" at scale 0.5 with its baseline at y 446 from x 515.
    const auto inHint = [](int x, int y) { return x >= 505 && y >= 432 && y <= 451; };
    int hintLeft = WINDOW_WIDTH;
    int ink = 0;
    for (int y = 0; y < WINDOW_HEIGHT; ++y) {
        for (int x = 0; x < WINDOW_WIDTH; ++x) {
            const int rgb = frame.at(x, y);
            if (rgb == -1 || rgb == WHITE_PIXEL) continue;
            if (!isNeutral(rgb) || !inHint(x, y)) return false;
            if (!isTextInk(rgb)) continue;
            hintLeft = std::min(hintLeft, x);
            ++ink;
        }
    }
    return ink > 40 && std::abs(hintLeft - 515) <= 3;
}

void LiveGame::SetUp() {
    XSetErrorHandler(ignoreXError);
    const char* name = std::getenv("DISPLAY");
    ASSERT_TRUE(name != nullptr && *name != '\0')
        << "These tests need an X display: set DISPLAY (scripts/test.sh starts a virtual one).";
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "Cannot open display " << name;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor))
        << "The X server lacks the XTest extension";

    const std::vector<Window> before = titledWindows(display_);
    const std::vector<std::string> environment = gameEnvironment();
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const std::vector<std::string> command = gameCommand();
    ASSERT_FALSE(command.empty()) << "NINEMEN_E2E_COMMAND names no program";
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0)
        << "Cannot start " << command[0];
    ASSERT_TRUE(findWindow(before));
    ASSERT_TRUE(waitForFrame("the menu", looksLikeMenu));
}

void LiveGame::TearDown() {
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
    }
    // The X server may not yet have seen the game's connection close. Its window must be gone
    // before the next test starts a game: that game's window may be given the same id, and
    // would then pass for one that was there before it (seen with the Windows build under Wine).
    if (display_ != nullptr && window_ != 0) {
        const auto deadline = Clock::now() + DEADLINE;
        while (Clock::now() < deadline) {
            const std::vector<Window> open = titledWindows(display_);
            if (std::find(open.begin(), open.end(), window_) == open.end()) break;
            betweenPolls();
        }
    }
    if (display_ != nullptr) XCloseDisplay(display_);
    display_ = nullptr;
}

::testing::AssertionResult LiveGame::findWindow(const std::vector<Window>& before) {
    const auto deadline = Clock::now() + DEADLINE;
    while (Clock::now() < deadline) {
        if (const std::string reason = exitReason(); !reason.empty())
            return ::testing::AssertionFailure() << "no window appeared: " << reason;
        for (const Window window : titledWindows(display_)) {
            if (std::find(before.begin(), before.end(), window) != before.end()) continue;
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display_, window, &attributes) &&
                attributes.map_state == IsViewable) {
                window_ = window;
                return ::testing::AssertionSuccess();
            }
        }
        betweenPolls();
    }
    return ::testing::AssertionFailure() << "no window titled \"" << WINDOW_TITLE << "\" appeared";
}

std::string LiveGame::exitReason() {
    if (reaped_) return "the game had already exited";
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return {};
    reaped_ = true;
    if (WIFEXITED(status))
        return "the game exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "the game died of signal " + std::to_string(WTERMSIG(status));
    return "the game ended";
}

void LiveGame::moveTo(int x, int y) {
    // XTest moves the pointer in screen coordinates; the window may sit anywhere.
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
    XSync(display_, False);
}

void LiveGame::typeKey(KeySym key, bool shifted) {
    typeChord(shifted ? XK_Shift_L : NoSymbol, key);
}

void LiveGame::typeChord(KeySym modifier, KeySym key) {
    typeChord(modifier, NoSymbol, key);
}

void LiveGame::typeChord(KeySym first, KeySym second, KeySym key) {
    // Without a window manager the keyboard follows the pointer, so rest it in the window, near
    // the layout's bottom-right corner: the side panel's key hints, where it covers no point.
    moveTo(mapping_.right() - 10, mapping_.bottom() - 10);
    std::vector<KeyCode> held;
    for (const KeySym modifier : {first, second})
        if (modifier != NoSymbol) held.push_back(XKeysymToKeycode(display_, modifier));
    const KeyCode code = XKeysymToKeycode(display_, key);
    ASSERT_NE(code, 0) << "no key for keysym " << key;
    for (const KeyCode modifier : held)
        XTestFakeKeyEvent(display_, modifier, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        XTestFakeKeyEvent(display_, *it, False, CurrentTime);
    XSync(display_, False);
}

void LiveGame::clickPoint(int point) {
    const auto [x, y] = mapping_.at(POINTS[point]);
    clickAt(x, y);
}

void LiveGame::resizeWindow(int width, int height) {
    XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
    mapping_ = Mapping::forWindow(width, height);
}

void LiveGame::clickAt(int x, int y) {
    moveTo(x, y);
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    XSync(display_, False);
}

Frame LiveGame::capture() {
    // Only the part of the window that lies on the screen can be read.
    XWindowAttributes root{};
    XGetWindowAttributes(display_, DefaultRootWindow(display_), &root);
    XWindowAttributes window{};
    if (!XGetWindowAttributes(display_, window_, &window)) return {};
    int originX = 0;
    int originY = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &originX,
                               &originY, &child))
        return {};
    const int left = std::max(0, -originX);
    const int top = std::max(0, -originY);
    const int right = std::min(window.width, root.width - originX);
    const int bottom = std::min(window.height, root.height - originY);
    if (left >= right || top >= bottom) return {};
    // Read from the screen, as a person sees it: a window over the game's shows there, where the
    // game's own window content is undefined.
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), originX + left, originY + top,
                              static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    Frame frame(window.width, window.height);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const unsigned long pixel = XGetPixel(image, x - left, y - top);
            frame.set(x, y,
                      channel(pixel, image->red_mask) << 16 |
                          channel(pixel, image->green_mask) << 8 |
                          channel(pixel, image->blue_mask));
        }
    }
    XDestroyImage(image);
    return frame;
}

::testing::AssertionResult LiveGame::waitForFrame(const std::string& what,
                                                  const std::function<bool(const Frame&)>& accept,
                                                  Frame* seen, std::chrono::milliseconds within) {
    const auto deadline = Clock::now() + within;
    Frame frame;
    while (true) {
        frame = capture();
        if (seen != nullptr) *seen = frame;
        if (accept(frame)) return ::testing::AssertionSuccess();
        if (const std::string reason = exitReason(); !reason.empty())
            return ::testing::AssertionFailure() << "waiting for " << what << ": " << reason;
        if (Clock::now() >= deadline) {
            // The last picture tells what the game showed instead.
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string path = ::testing::TempDir() + "e2e_" +
                               (test != nullptr ? test->name() : std::string("frame")) + ".ppm";
            std::replace(path.begin() + static_cast<long>(::testing::TempDir().size()), path.end(),
                         '/', '_');
            return ::testing::AssertionFailure()
                   << "the window never showed " << what
                   << "; last picture: " << (frame.save(path) ? path : "not saved");
        }
        betweenPolls();
    }
}

::testing::AssertionResult LiveGame::waitForBoard(
    const std::string& what, const std::function<bool(const BoardPicture&)>& accept,
    BoardPicture* seen, std::chrono::milliseconds within) {
    return waitForFrame(
        what,
        [&](const Frame& frame) {
            const std::optional<BoardPicture> board = frame.board(mapping_);
            if (board && seen != nullptr) *seen = *board;
            return board && accept(*board);
        },
        nullptr, within);
}

::testing::AssertionResult LiveGame::waitForSteadyFrame(Frame* steady) {
    return waitForFrame("a steady picture", [&](const Frame& frame) {
        std::this_thread::sleep_for(STEADY_INTERVAL);
        *steady = capture();
        return !frame.empty() && frame == *steady;
    });
}

void LiveGame::closeWindow() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XSync(display_, False);
}

::testing::AssertionResult LiveGame::waitForExit(int* status) {
    const auto deadline = Clock::now() + DEADLINE;
    while (Clock::now() < deadline) {
        const pid_t done = waitpid(pid_, status, WNOHANG);
        if (done == pid_) {
            reaped_ = true;
            return ::testing::AssertionSuccess();
        }
        if (done < 0) return ::testing::AssertionFailure() << "the game cannot be waited for";
        betweenPolls();
    }
    return ::testing::AssertionFailure() << "the game did not exit";
}

}  // namespace e2e
