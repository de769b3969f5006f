// The friend screens at their longest texts: every line within the screen in both
// arrangements, clear of every other and of the QR code, and the code large enough for a
// phone's camera at arm's length.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/translate.h"
#include "languages.h"
#include "text_boxes.h"
#include "ui/friend_screen.h"
#include "ui/layout.h"
#include "ui/qr_code.h"
#include "ui/text_renderer.h"
#include "ui/text_wrap.h"

namespace Tolvane {
namespace {

using text_boxes::Box;

// The space a line takes, as its descenders might (every line is checked as if it had some).
// The title and the way back are drawn as they are; every other line is one that wrapText made.
Box boxOf(const FriendScreen::Line& line) {
    const bool whole =
        line.centred || line.text == tr("Esc: Main Menu") || line.text == tr("M: Main Menu");
    Box box = whole ? text_boxes::textBox(line.text, line.at, line.text, line.centred)
                    : text_boxes::wrappedLineBox(line.text, line.at, line.text);
    box.y1 = line.at.y + 6.6 * line.at.scale;
    return box;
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
    text_boxes::expectInsideAndApart(layout, boxes, 5);
}

// Every text at its longest: the widest address, a status with a refusal's reason after it,
// a line typed to the longest the questions take.
const std::string LINK = "http://255.255.255.255:65535/?game=WWWWWW";
const std::string STATUS =
    "Waiting for your friend: the code is WWWWWW (connecting to the server). The server "
    "refused the turn: it is not your turn";

// The same status in the language in use, with the longest of the server's refusals in set
// words.
std::string translatedStatus() {
    return compose(tr("%1$s. %2$s"),
                   compose(tr("%s (connecting to the server)"),
                           compose(tr("Waiting for your friend: the code is %s"), "WWWWWW")),
                   tr("you have played no turn to take back"));
}

FriendScreen::Invitation invitation() {
    return {LINK, "255.255.255.255:65535", "WWWWWW", QrCode::encode(LINK)};
}

struct Arrangement {
    const char* name;
    const Layout* layout;
};
constexpr Arrangement ARRANGEMENTS[] = {{"wide", &WIDE_LAYOUT}, {"tall", &TALL_LAYOUT}};

class FriendScreenInEveryLanguage : public languages::EveryLanguage {};

TEST_F(FriendScreenInEveryLanguage, EveryLineFitsClearOfTheOthersAndOfTheCode) {
    const std::string typed(64, 'W');
    for (const std::string& language : languages::all()) {
        SCOPED_TRACE(languageName(language));
        ASSERT_TRUE(languages::use(language));
        const std::vector<std::string> prompts{
            tr("Server address (Enter alone: host a game on this computer):"),
            tr("Game code to join (Enter alone: start a new game):"),
            tr("Your side: W for White, B for Black, Enter for either:")};
        const std::string error =
            tr("Not a game's code: six letters and digits, as your friend was shown");
        const std::string status = translatedStatus();
        for (const Arrangement& a : ARRANGEMENTS) {
            SCOPED_TRACE(a.name);
            for (const std::string& prompt : prompts) {
                SCOPED_TRACE(prompt);
                expectInsideAndApart(*a.layout,
                                     FriendScreen::setup(*a.layout, prompt, typed, error));
            }
            {
                SCOPED_TRACE("hosting");
                expectInsideAndApart(*a.layout,
                                     FriendScreen::waiting(*a.layout, status, invitation()));
            }
            {
                SCOPED_TRACE("joining");
                expectInsideAndApart(*a.layout, FriendScreen::waiting(*a.layout, status, {}));
            }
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
        {"tabs and line breaks part words",
         "\tWWWW\nWWWW\r\n\vWW\fW",
         4 * wordW,
         {"WWWW WWWW WW W"}},
        {"white space alone", " \t\n ", wordW, {}},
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
