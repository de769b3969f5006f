#include "ui/friend_screen.h"

#include <algorithm>

#include "language/translate.h"
#include "ui/gl.h"
#include "ui/text_renderer.h"
#include "ui/text_wrap.h"
#include "ui/viewport.h"

namespace Tolvane {

namespace {

// Where each arrangement puts the friend screens' parts. Wide: the texts left, the QR code at
// the right beside them, the keys across the bottom. Tall: the texts across the width, the code
// centred below them.
struct Arrangement {
    Layout::Text title;
    int left;    // the texts' column
    int right;   // above the keys
    int top;     // the first line's baseline
    int qrLeft;  // the QR code's square
    int qrTop;
    int qrSide;
    int keysTop;  // the keys' lines, across the whole width
    Layout::Text menuKey;
};

constexpr Arrangement WIDE{{350, 100, 2.0}, 30, 460, 165, 470, 125, 222, 418, {30, 480, 0.8}};
constexpr Arrangement TALL{{250, 110, 1.6}, 30, 470, 175, 120, 350, 260, 638, {30, 688, 0.8}};

const Arrangement& arrangementFor(const Layout& layout) {
    return layout.height > layout.width ? TALL : WIDE;
}

constexpr double TEXT = 0.6;   // the status and the link
constexpr double SMALL = 0.5;  // what the link is for
constexpr double KEYS = 0.45;
constexpr double LINE_STEP = 36;  // between baselines, in pixels at scale 1
constexpr int PARAGRAPH_GAP = 12;

// Lines placed one below the other from a baseline, each wrapped to its column.
class Column {
public:
    Column(FriendScreen& screen, int left, int right, int top)
        : screen_(screen), left_(left), width_(right - left), y_(top) {}

    void paragraph(const std::string& text, double scale) {
        for (std::string& line : wrapText(text, scale, width_)) {
            screen_.lines.push_back({{left_, y_, scale}, std::move(line)});
            y_ += static_cast<int>(LINE_STEP * scale);
        }
        y_ += PARAGRAPH_GAP;
    }
    // One line that is never wrapped: the end of the text that fits.
    void tail(const std::string& text, double scale) {
        screen_.lines.push_back({{left_, y_, scale}, tailThatFits(text, scale, width_)});
        y_ += static_cast<int>(LINE_STEP * scale) + PARAGRAPH_GAP;
    }

private:
    FriendScreen& screen_;
    int left_;
    int width_;
    int y_;
};

FriendScreen begin(const Layout& layout, const Arrangement& a, const std::string& title = {}) {
    FriendScreen screen;
    const std::string text = title.empty() ? tr("Play a friend") : title;
    // A title wider than the window, in some language, smaller until it fits with its margins.
    Layout::Text at = a.title;
    const double width = TextRenderer::textWidth(text, 1.0);
    if (width > 0) at.scale = std::min(at.scale, (layout.width - 2 * a.left) / width);
    screen.lines.push_back({at, text, true});
    return screen;
}

// The way back, and the friend's keys once the game begins.
void addKeys(FriendScreen& screen, const Layout& layout, const Arrangement& a, bool inGame) {
    Column keys(screen, a.left, layout.width - a.left, a.keysTop);
    if (inGame)
        keys.paragraph(
            // TRANSLATORS: the keys' letters stay as they are.
            tr("In the game: Q resigns, O offers a draw, U asks to take back, "
               "K claims the game when your friend has left"),
            KEYS);
    screen.lines.push_back({a.menuKey, inGame ? tr("M: Main Menu") : tr("Esc: Main Menu")});
}

}  // namespace

FriendScreen FriendScreen::setup(const Layout& layout, const std::string& prompt,
                                 const std::string& typed, const std::string& error,
                                 const std::string& title) {
    const Arrangement& a = arrangementFor(layout);
    FriendScreen screen = begin(layout, a, title);
    Column column(screen, a.left, layout.width - a.left, a.top);
    column.paragraph(prompt, TEXT);
    column.tail("> " + typed + "_", 1.5 * TEXT);
    column.paragraph(error, TEXT);
    addKeys(screen, layout, a, false);
    return screen;
}

FriendScreen FriendScreen::waiting(const Layout& layout, const std::string& status,
                                   const std::optional<Invitation>& invitation) {
    const Arrangement& a = arrangementFor(layout);
    FriendScreen screen = begin(layout, a);
    Column column(screen, a.left, invitation ? a.right : layout.width - a.left, a.top);
    column.paragraph(status, TEXT);
    if (invitation) {
        column.paragraph(
            invitation->qr ? tr("On a phone: scan the code, or open") : tr("On a phone, open"),
            SMALL);
        column.tail(invitation->link, TEXT);
        // TRANSLATORS: how another computer joins: the server's address, then the game's code.
        column.paragraph(
            compose(tr("In the game on a computer: Play a friend, the address %1$s and "
                       "the code %2$s"),
                    invitation->address, invitation->code),
            SMALL);
        if (invitation->qr) {
            const int modules = invitation->qr->size() + 2 * QrCode::QUIET_ZONE;
            const int modulePixels = std::max(1, a.qrSide / modules);
            const int side = modules * modulePixels;
            // Centred in its square.
            screen.qr = PlacedQr{a.qrLeft + (a.qrSide - side) / 2, a.qrTop + (a.qrSide - side) / 2,
                                 modulePixels, *invitation->qr};
        }
    }
    addKeys(screen, layout, a, true);
    return screen;
}

namespace {

// The rectangle as two triangles of a batch already begun.
void emitRectangle(float x0, float y0, float x1, float y1) {
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
}

// Dark modules on a light square that includes the quiet zone.
void drawQr(const FriendScreen::PlacedQr& c) {
    glPushMatrix();
    Viewport::loadLayoutFrame();
    glBegin(GL_TRIANGLES);
    glColor3ub(255, 255, 255);
    emitRectangle(static_cast<float>(c.left), static_cast<float>(c.top),
                  static_cast<float>(c.left + c.side()), static_cast<float>(c.top + c.side()));
    glColor3ub(0, 0, 0);
    const int origin = QrCode::QUIET_ZONE * c.modulePixels;
    for (int y = 0; y < c.modules.size(); ++y) {
        for (int x = 0; x < c.modules.size(); ++x) {
            if (!c.modules.dark(x, y)) continue;
            const float left = static_cast<float>(c.left + origin + x * c.modulePixels);
            const float top = static_cast<float>(c.top + origin + y * c.modulePixels);
            emitRectangle(left, top, left + static_cast<float>(c.modulePixels),
                          top + static_cast<float>(c.modulePixels));
        }
    }
    glEnd();
    glPopMatrix();
}

}  // namespace

void FriendScreen::draw() const {
    glLoadIdentity();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    for (const Line& line : lines) {
        if (line.centred)
            TextRenderer::printCenter(line.at.x, line.at.y, line.text, line.at.scale);
        else
            TextRenderer::print(line.at.x, line.at.y, line.text, line.at.scale);
    }
    if (qr) drawQr(*qr);
    glFlush();
}

}  // namespace Tolvane
