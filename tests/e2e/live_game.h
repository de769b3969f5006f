#pragma once

// GoogleTest comes first: Xlib defines macros (None, Bool, Status) that clash with its names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <sys/types.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Drives the real game executable in an X display as a person would: key presses and mouse
// clicks are faked through XTest, and what the game shows is read back from the window's pixels.
namespace e2e {

// The game draws a changed screen at its next redraw tick.
inline constexpr std::chrono::milliseconds REDRAW_TICK{100};
// Generous, since the sanitizer builds search far more slowly than the optimised one.
inline constexpr std::chrono::milliseconds DEADLINE{60'000};

inline constexpr int WINDOW_WIDTH = 700;
inline constexpr int WINDOW_HEIGHT = 500;
inline constexpr int WHITE_PIXEL = 0xFFFFFF;
inline constexpr int BLACK_PIXEL = 0x000000;
inline constexpr int EMPTY_DOT_PIXEL = 0x6E6054;
// The solid ring round the point last played to, or a piece just selected.
inline constexpr int PLAYED_TO_MARK_PIXEL = 0x0057B8;
inline constexpr int BOARD_PIXEL = 0xF7E4D2;
// The board seen through the translucent white veil laid over a decided match.
inline constexpr int VEILED_BOARD_PIXEL = 0xF9ECDF;

struct Spot {
    int x;
    int y;
};

// Where each of the 24 points is drawn, in window pixels.
inline constexpr std::array<Spot, 24> POINTS{
    {{57, 57},   {250, 57},  {442, 57},  {121, 121}, {250, 121}, {378, 121},
     {185, 185}, {250, 185}, {314, 185}, {57, 250},  {121, 250}, {185, 250},
     {314, 250}, {378, 250}, {442, 250}, {185, 314}, {250, 314}, {314, 314},
     {121, 378}, {250, 378}, {378, 378}, {57, 442},  {250, 442}, {442, 442}}};

// The side panel's lines that describe the match: side to move, phase and piece counts.
struct Region {
    int left, top, right, bottom;  // right and bottom exclusive
};
inline constexpr Region STATUS_PANEL{505, 125, WINDOW_WIDTH, 270};

// Where the game shows its layout in a window of another size: the 700 by 500 one, or 500 by 700
// with the side panel below the board in a window taller than wide, scaled uniformly to fit and
// centred. Worked out here from the window's size alone.
struct Mapping {
    int layoutWidth = WINDOW_WIDTH;
    int layoutHeight = WINDOW_HEIGHT;
    double scale = 1.0;
    double left = 0.0;  // the scaled layout's top-left corner in window pixels
    double top = 0.0;

    static Mapping forWindow(int width, int height);
    // The window pixel that shows layout position `spot`.
    Spot at(Spot spot) const;
    // The scaled layout's right and bottom edges, exclusive.
    int right() const;
    int bottom() const;
};

enum class Piece { Empty, White, Black };
using BoardPicture = std::array<Piece, 24>;

int countOf(const BoardPicture& board, Piece piece);

// An opening of two people in which White closes the top row (points 0, 1 and 2) with its third
// piece while Black builds on the left.
inline constexpr std::array<std::pair<int, Piece>, 5> MILL_OPENING{{{0, Piece::White},
                                                                    {9, Piece::Black},
                                                                    {1, Piece::White},
                                                                    {10, Piece::Black},
                                                                    {2, Piece::White}}};

// The window's content at one moment.
class Frame {
public:
    Frame() = default;
    Frame(int width, int height) : width_(width), height_(height), pixels_(width * height, -1) {}

    int width() const { return width_; }
    int height() const { return height_; }
    // 0xRRGGBB, or -1 for a pixel outside the window or not captured (off the screen).
    int at(int x, int y) const;
    void set(int x, int y, int rgb) { pixels_[y * width_ + x] = rgb; }
    bool empty() const { return pixels_.empty(); }
    bool sameIn(const Frame& other, Region region) const;
    bool operator==(const Frame& other) const = default;
    // Writes the frame as a binary PPM picture (uncaptured pixels grey); false on failure.
    bool save(const std::string& path) const;

    // What lies on each point, when the frame shows the match board where `mapping` puts the
    // layout; nothing otherwise.
    std::optional<BoardPicture> board(const Mapping& mapping = {}) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<int> pixels_;
};

// True when the frame shows a decided match: the board behind the winner's veil.
bool showsDecidedMatch(const Frame& frame);

// The window's title as a window manager would show it: _NET_WM_NAME, else WM_NAME.
std::string windowTitle(Display* display, Window window);

// True for the window's pixel `rgb` (or -1 off the screen) where text is: black, or the darkest
// grey of its smoothed edges.
bool isTextInk(int rgb);

// True when the frame shows the main menu: black text on white, with the heading centred on the
// window's middle column in its band around y 100.
bool looksLikeMenu(const Frame& frame);

// True when the frame shows the match screen without a match: white, but for the black hint
// "M: Main Menu" at the side panel's usual place.
bool showsEmptyMatchScreen(const Frame& frame);

// Starts the game in SetUp and waits for its window to show the menu; TearDown kills and reaps
// it if it is still running.
class LiveGame : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Presses and releases the key over the game's window, with Shift held if asked.
    void typeKey(KeySym key, bool shifted = false);
    // Presses and releases the key with `modifier` (a Shift or Control key) held.
    void typeChord(KeySym modifier, KeySym key);
    // The same with two modifiers held, as Ctrl+Shift+Z.
    void typeChord(KeySym first, KeySym second, KeySym key);
    // Moves the pointer to the window position and clicks the left button there.
    void clickAt(int x, int y);
    // Clicks where the window shows the point at the current window size.
    void clickPoint(int point);
    // Gives the game's window a new size, as a window manager would (there is none here).
    void resizeWindow(int width, int height);

    // The whole window at its current size.
    Frame capture();
    // Polls the window until a frame satisfies `accept`. Fails once `within` has passed, or at
    // once when the game has exited. The last frame seen is stored in `seen` when given.
    ::testing::AssertionResult waitForFrame(const std::string& what,
                                            const std::function<bool(const Frame&)>& accept,
                                            Frame* seen = nullptr,
                                            std::chrono::milliseconds within = DEADLINE);
    // The same for a frame that shows the board, judged by what lies on the points where the
    // window shows them at its last requested size.
    ::testing::AssertionResult waitForBoard(const std::string& what,
                                            const std::function<bool(const BoardPicture&)>& accept,
                                            BoardPicture* seen = nullptr,
                                            std::chrono::milliseconds within = DEADLINE);
    // A frame that two captures in a row agree on, so that no drawing is under way in it.
    ::testing::AssertionResult waitForSteadyFrame(Frame* steady);

    // Asks the window to close as a window manager does when a person clicks its close button.
    void closeWindow();
    // Waits for the game to end and gives its wait status.
    ::testing::AssertionResult waitForExit(int* status);

    Display* display_ = nullptr;
    Window window_ = 0;
    pid_t pid_ = -1;
    bool reaped_ = false;
    // Where the layout lies in the window at the size last given to it.
    Mapping mapping_;

private:
    void moveTo(int x, int y);
    ::testing::AssertionResult findWindow(const std::vector<Window>& before);
    // Empty while the game runs; otherwise how it ended.
    std::string exitReason();
};

}  // namespace e2e
