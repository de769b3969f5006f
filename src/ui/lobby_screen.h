#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ui/layout.h"

namespace Tolvane {

// The lobby of "Play someone" as it is drawn: the player's name, the lobby's lines (a window of
// them around the chosen one, when they are more than the screen holds), and the keys or the
// question of the moment, every text placed in layout pixels and cut to the width it has.
struct LobbyScreen {
    struct Line {
        Layout::Text at;
        std::string text;
        bool centred = false;  // on at.x
    };
    // A lobby's line on the screen: where it is, and which of the lines given it shows.
    struct Row {
        Line line;
        std::size_t index;
        int top;
        int bottom;
    };

    std::vector<Line> lines;
    std::vector<Row> rows;
    std::optional<std::size_t> chosen;  // in rows, drawn with a mark and a bar

    // `rows` are the lobby's lines, `selected` the chosen one's index among them, `prompt`
    // what the player may do now.
    static LobbyScreen make(const Layout& layout, const std::string& name,
                            const std::vector<std::string>& rows,
                            std::optional<std::size_t> selected, const std::string& prompt);

    // The index of the lobby's line at (x, y) in layout pixels, none between them.
    std::optional<std::size_t> rowAt(int x, int y) const;

    // Clears the viewport to white and draws the screen (GL).
    void draw() const;
};

}  // namespace Tolvane
