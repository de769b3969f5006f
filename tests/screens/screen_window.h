#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The screens' tests draw the whole program into one real window of the X display named by
// DISPLAY, at the sizes a player gives it, and read back what it shows.
namespace Tolvane::screens {

// What the window showed: width by height pixels, the top row first, three bytes a pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    // 0xRRGGBB at (x, y), origin top left.
    int at(int x, int y) const;
    // The first pixel within `depth` pixels of the window's edge that is not white, as
    // "x, y", or "" where all of them are.
    std::string inkAtTheEdge(int depth) const;
};

// Opens the window once, for the whole test program; false without a display.
bool openWindow();
// Gives the window width by height pixels and waits until it has them; false if it never does.
bool resizeWindow(int width, int height);
// What the window shows now, after everything drawn so far has finished.
Picture capture();
// Writes the picture as a PNG file, making its folder if need be; false where it cannot.
bool savePng(const Picture& picture, const std::filesystem::path& path);

}  // namespace Tolvane::screens
