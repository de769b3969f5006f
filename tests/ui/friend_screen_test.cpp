// The friend screens at their longest texts: every line within the screen in both
// arrangements, clear of every other and of the QR code, and the code large enough for a
// phone's camera at arm's length.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/friend_screen.h"
#include "ui/layout.h"
#include "ui/qr_code.h"
#include "ui/text_renderer.h"
#include "ui/text_wrap.h"

namespace Tolvane {
namespace {

// The space a line takes, from the top of its capitals to the bottom of its descenders (100
// and 33 font units at 0.2 pixels each, times the scale).
struct Box {
    std::string name;
    double x0, y0, x1, y1;
};

Box boxOf(const FriendScreen::Line& line) {
    const double width = TextRenderer::textWidth(line.text, line.at.scale);
    const double x0 = line.centred ? line.at.x - width / 2 : line.at.x;
    return {line.text, x0, line.at.y - 20 * line.at.scale, x0 + width,
            line.at.y + 6.6 * line.at.scale};
}

bool overlap(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

void expectInsideAndApart(const Layout& layout, const FriendScreen& screen) {
    std::vector<Box> boxes;
    for (const FriendScreen::Line& line : screen.lines)
        boxes.push_back(boxOf(line));
    if (screen.qr) {
        const FriendScreen::PlacedQr& c = *screen.qr;
        boxes.push_back({"the QR code", static_cast<double>(c.left), static_cast<double>(c.top),
                         static_cast<double>(c.left + c.side()),
                         static_cast<double>(c.top + c.side())});
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        SCOPED_TRACE(a.name);
        EXPECT_GE(a.x0, 5);
        EXPECT_LE(a.x1, layout.width - 5);
        EXPECT_GE(a.y0, 5);
        EXPECT_LE(a.y1, layout.height - 5);
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(overlap(a, boxes[j])) << "over " << boxes[j].name;
    }
}

// Every text at its longest: the widest address, a status with a refusal's reason after it,
// a line typed to the longest the questions take.
const std::string LINK = "http://255.255.255.255:65535/?game=WWWWWW";
const std::string STATUS =
    "Waiting for your friend: the code is WWWWWW (connecting to the server). The server "
    "refused the turn: it is not your turn";

FriendScreen::Invitation invitation() {
    return {LINK, "255.255.255.255:65535", "WWWWWW", QrCode::encode(LINK)};
}

struct Arrangement {
    const char* name;
    const Layout* layout;
};
constexpr Arrangement ARRANGEMENTS[] = {{"wide", &WIDE_LAYOUT}, {"tall", &TALL_LAYOUT}};

TEST(FriendScreen, EveryLineFitsClearOfTheOthersAndOfTheCode) {
    const std::vector<std::string> prompts{
        "Server address (Enter alone: host a game on this computer):",
        "Game code to join (Enter alone: start a new game):",
        "Your side: W for White, B for Black, Enter for either:"};
    const std::string typed(64, 'W');
    const std::string error = "Not a game's code: six letters and digits, as your friend was shown";
    for (const Arrangement& a : ARRANGEMENTS) {
        SCOPED_TRACE(a.name);
        for (const std::string& prompt : prompts) {
            SCOPED_TRACE(prompt);
            expectInsideAndApart(*a.layout, FriendScreen::setup(*a.layout, prompt, typed, error));
        }
        {
            SCOPED_TRACE("hosting");
            expectInsideAndApart(*a.layout, FriendScreen::waiting(*a.layout, STATUS, invitation()));
        }
        {
            SCOPED_TRACE("joining");
            expectInsideAndApart(*a.layout, FriendScreen::waiting(*a.layout, STATUS, {}));
        }
    }
}

// The link and the address are read or typed whole: never wrapped, never cut; and the code has
// its quiet zone and modules of several pixels.
TEST(FriendScreen, TheHostingScreenShowsTheWholeLinkAndALargeCode) {
    for (const Arrangement& a : ARRANGEMENTS) {
        SCOPED_TRACE(a.name);
        const FriendScreen screen = FriendScreen::waiting(*a.layout, STATUS, invitation());
        int links = 0;
        for (const FriendScreen::Line& line : screen.lines)
            links += line.text == LINK;
        EXPECT_EQ(links, 1);
        std::string words;
        for (const FriendScreen::Line& line : screen.lines)
            words += line.text + " ";
        EXPECT_NE(words.find("255.255.255.255:65535 and the code WWWWWW"), std::string::npos)
            << words;
        ASSERT_TRUE(screen.qr);
        EXPECT_GE(screen.qr->modulePixels, 5);
        EXPECT_EQ(screen.qr->modules.size(), invitation().qr->size());
    }
}

TEST(FriendScreen, WithoutAnEncoderTheLinkShowsAsText) {
    FriendScreen::Invitation plain = invitation();
    plain.qr.reset();
    const FriendScreen screen = FriendScreen::waiting(WIDE_LAYOUT, STATUS, plain);
    EXPECT_FALSE(screen.qr);
    int links = 0;
    for (const FriendScreen::Line& line : screen.lines)
        links += line.text == LINK;
    EXPECT_EQ(links, 1);
}

TEST(TextWrap, LinesFitTheirWidthAndKeepEveryWordInOrder) {
    struct Case {
        const char* name;
        std::string text;
        double width;
        std::vector<std::string> lines;
    };
    const double wordW = TextRenderer::textWidth("WWWW", 1.0);
    const std::vector<Case> cases{
        {"fits", "WWWW WWWW", 3 * wordW, {"WWWW WWWW"}},
        {"broken between words", "WWWW WWWW WWWW", 2.5 * wordW, {"WWWW WWWW", "WWWW"}},
        {"spaces run together", "  WWWW   WWWW  ", 1.1 * wordW, {"WWWW", "WWWW"}},
        {"a word wider than a line", "WWWWWWWW", 1.6 * wordW, {"WWWWWW", "WW"}},
        {"empty", "", wordW, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines = wrapText(c.text, 1.0, c.width);
        EXPECT_EQ(lines, c.lines);
        for (const std::string& line : lines)
            EXPECT_LE(TextRenderer::textWidth(line, 1.0), c.width) << line;
    }
}

TEST(TextWrap, ALongTypedLineShowsItsEnd) {
    const double width = TextRenderer::textWidth("...WWWW", 1.0);
    EXPECT_EQ(tailThatFits("WWWW", 1.0, width), "WWWW");
    EXPECT_EQ(tailThatFits("ABCDEFWXYZ", 1.0, width).substr(0, 3), "...");
    const std::string tail = tailThatFits("ABCDEFWXYZ", 1.0, width);
    EXPECT_LE(TextRenderer::textWidth(tail, 1.0), width);
    EXPECT_EQ(tail.back(), 'Z');
}

}  // namespace
}  // namespace Tolvane
