#include "ui/lobby_screen.h"

#include <algorithm>

#include "language/translate.h"
#include "ui/gl.h"
#include "ui/text_renderer.h"
#include "ui/text_wrap.h"
#include "ui/viewport.h"

namespace Tolvane {

namespace {

// Where each arrangement puts the lobby: the title, the name, the rows one below the other,
// then the keys across the bottom.
struct Arrangement {
    Layout::Text title;
    int left;
    int nameY;
    int firstRow;  // the first row's baseline
    int rowStep;
    int rowsShown;
    int keysTop;
    int keysLines;
};

constexpr Arrangement WIDE{{350, 60, 1.6}, 30, 95, 130, 24, 11, 410, 4};
constexpr Arrangement TALL{{250, 70, 1.4}, 30, 105, 140, 24, 18, 590, 5};

constexpr double NAME = 0.5;
constexpr double ROW = 0.55;
constexpr double SMALLEST_ROW =
    0.42;  // a long row is drawn smaller, down to this, before it is cut
constexpr double KEYS = 0.45;
constexpr int KEYS_STEP = 16;
constexpr const char* MARK = "> ";  // the chosen row's, so that colour is not all that shows it

// The first line of `text` wrapped to `width`: a row that is too long ends where it fits.
std::string headThatFits(const std::string& text, double scale, int width) {
    const std::vector<std::string> lines = wrapText(text, scale, width);
    return lines.empty() ? std::string() : lines.front();
}

}  // namespace

LobbyScreen LobbyScreen::make(const Layout& layout, const std::string& name,
                              const std::vector<std::string>& rows,
                              std::optional<std::size_t> selected, const std::string& prompt) {
    const Arrangement& a = layout.height > layout.width ? TALL : WIDE;
    const int width = layout.width - 2 * a.left;
    LobbyScreen screen;
    // A title wider than the window, in some language, smaller until it fits with its margins.
    Layout::Text title = a.title;
    const double titleWidth = TextRenderer::textWidth(tr("Play someone"), 1.0);
    if (titleWidth > 0) title.scale = std::min(title.scale, width / titleWidth);
    screen.lines.push_back({title, tr("Play someone"), true});
    if (!name.empty())
        // TRANSLATORS: %s is the player's name, as the lobby shows it.
        screen.lines.push_back({{a.left, a.nameY, NAME},
                                headThatFits(compose(tr("You play as %s"), name), NAME, width)});

    // A window of the rows that holds the chosen one, from the top while it can.
    const std::size_t shown = static_cast<std::size_t>(a.rowsShown);
    std::size_t first = 0;
    if (selected && *selected >= shown) first = *selected + 1 - shown;
    const std::size_t markWidth =
        static_cast<std::size_t>(TextRenderer::textWidth(MARK, ROW) + 0.5);
    for (std::size_t i = first; i < rows.size() && i < first + shown; ++i) {
        const int y = a.firstRow + static_cast<int>(i - first) * a.rowStep;
        const bool chosen = selected == i;
        const int room = width - static_cast<int>(markWidth);
        const double whole = TextRenderer::textWidth(rows[i], 1.0);
        const double scale = whole > 0 ? std::clamp(room / whole, SMALLEST_ROW, ROW) : ROW;
        const std::string text = (chosen ? MARK : "") + headThatFits(rows[i], scale, room);
        if (chosen) screen.chosen = screen.rows.size();
        screen.rows.push_back({{{a.left, y, scale}, text}, i, y - a.rowStep + 6, y + 6});
    }

    const std::vector<std::string> keys = wrapText(prompt, KEYS, width);
    for (std::size_t i = 0; i < keys.size() && i < static_cast<std::size_t>(a.keysLines); ++i)
        screen.lines.push_back(
            {{a.left, a.keysTop + static_cast<int>(i) * KEYS_STEP, KEYS}, keys[i]});
    return screen;
}

std::optional<std::size_t> LobbyScreen::rowAt(int /*x*/, int y) const {
    for (const Row& row : rows)
        if (y >= row.top && y < row.bottom) return row.index;
    return std::nullopt;
}

void LobbyScreen::draw() const {
    glLoadIdentity();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (chosen) {
        // The chosen row's bar, behind its text.
        const Row& row = rows[*chosen];
        glPushMatrix();
        Viewport::loadLayoutFrame();
        glColor3ub(225, 230, 240);
        glBegin(GL_QUADS);
        glVertex2f(static_cast<float>(row.line.at.x - 6), static_cast<float>(row.top));
        glVertex2f(static_cast<float>(Viewport::current().width - row.line.at.x + 6),
                   static_cast<float>(row.top));
        glVertex2f(static_cast<float>(Viewport::current().width - row.line.at.x + 6),
                   static_cast<float>(row.bottom));
        glVertex2f(static_cast<float>(row.line.at.x - 6), static_cast<float>(row.bottom));
        glEnd();
        glPopMatrix();
    }
    for (const Line& line : lines) {
        if (line.centred)
            TextRenderer::printCenter(line.at.x, line.at.y, line.text, line.at.scale);
        else
            TextRenderer::print(line.at.x, line.at.y, line.text, line.at.scale);
    }
    for (const Row& row : rows)
        TextRenderer::print(row.line.at.x, row.line.at.y, row.line.text, row.line.at.scale);
    glFlush();
}

}  // namespace Tolvane
