// The two arrangements of the screens: which one a window's shape gets, and that every text of
// each fits inside it, clear of the board and of every other text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/translate.h"
#include "languages.h"
#include "text_boxes.h"
#include "ui/board.h"
#include "ui/layout.h"
#include "ui/text_renderer.h"
#include "ui/text_wrap.h"

namespace Tolvane {
namespace {

TEST(Layout, TallWhenTheAreaIsTallerThanWide) {
    struct Case {
        int width;
        int height;
        const Layout* layout;
    };
    const std::vector<Case> cases{
        {700, 500, &WIDE_LAYOUT}, {500, 500, &WIDE_LAYOUT}, {500, 501, &TALL_LAYOUT},
        {390, 600, &TALL_LAYOUT}, {844, 390, &WIDE_LAYOUT}, {1, 2, &TALL_LAYOUT},
        {0, 0, &WIDE_LAYOUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " by " + std::to_string(c.height));
        EXPECT_EQ(&layoutFor(c.width, c.height), c.layout);
    }
}

using text_boxes::Box;
using text_boxes::overlap;
using text_boxes::textBox;

// The match screen's texts at their widest in the language in use (either side's turn and
// phase, strength 5), and the legend's marks (radius 10 and half a mark's width, within 12.5).
std::vector<Box> matchScreen(const Layout& l) {
    std::vector<Box> boxes{
        textBox("title", l.titleFirst, trIn("title", "Nine Men's")),
        textBox("title, second word", Board::titleSecondAt(l, trIn("title", "Nine Men's")),
                trIn("title", "Morris")),
        textBox("strength", l.strength, compose(tr("Strength: %d"), 5)),
        textBox("White's count", l.whiteCount, compose(tr("White: %d"), 9)),
        textBox("Black's count", l.blackCount, compose(tr("Black: %d"), 9)),
    };
    // Each of the texts that take the same place, in a box as wide as the widest.
    const auto widest = [](const std::string& name, const Layout::Text& at,
                           const std::vector<std::string>& texts) {
        Box box = textBox(name, at, texts.front());
        for (const std::string& text : texts) {
            const Box other = textBox(name, at, text);
            box.x1 = std::max(box.x1, other.x1);
            box.y1 = std::max(box.y1, other.y1);
        }
        return box;
    };
    boxes.push_back(widest("turn", l.turn, {tr("White's turn"), tr("Black's turn")}));
    boxes.push_back(widest("phase", l.phase, {tr("Placing Phase"), tr("Moving Phase")}));
    const std::vector<std::string> legend{tr("Last played to"), tr("Last played from"),
                                          tr("Last removed piece")};
    const std::vector<std::string> keys{tr("M: Main Menu"), tr("R: Restart"), tr("U: Undo")};
    for (std::size_t i = 0; i < 3; ++i) {
        boxes.push_back(textBox("legend " + legend[i], l.legend[i], legend[i]));
        const double cx = l.legend[i].x - Layout::LEGEND_RING_DX;
        const double cy = l.legend[i].y - Layout::LEGEND_RING_DY;
        boxes.push_back({"ring of " + legend[i], cx - 12.5, cy - 12.5, cx + 12.5, cy + 12.5});
        boxes.push_back(textBox("key " + keys[i], l.keys[i], keys[i]));
    }
    // The turns at their widest: two numbered turns of a step and a removal, both marked.
    for (int i = 0; i < l.recordLines; ++i) {
        const Layout::Text line{l.record.x, l.record.y + i * l.recordStep, l.record.scale};
        boxes.push_back(
            textBox("turns line " + std::to_string(i), line, "99. g7-g4xa1?? g1-g4xa7??"));
    }
    const std::string verdict = compose(trCounted("loses in %d", "loses in %d", 12), 12);
    boxes.push_back(textBox("hint", l.hint, compose(tr("Hint: %1$s, %2$s"), "g7-g4xa1", verdict)));
    const std::vector<std::string> learnKeys{tr("H: Hint"), tr("Ctrl+Y: Redo")};
    for (std::size_t i = 0; i < learnKeys.size(); ++i)
        boxes.push_back(textBox("key " + learnKeys[i], l.learnKeys[i], learnKeys[i]));
    boxes.push_back(textBox("key S: Sound", l.soundKey, tr("S: Sound")));
    return boxes;
}

// The match screen of a game between people: no title nor strength, its status in their place
// (wrapped as the window wraps it), and its own keys.
std::vector<Box> friendMatchScreen(const Layout& l, const std::string& status) {
    std::vector<Box> boxes;
    for (const Box& box : matchScreen(l))
        if (box.name.rfind("title", 0) != 0 && box.name != "strength" &&
            box.name.rfind("key ", 0) != 0)
            boxes.push_back(box);
    const std::vector<std::string> lines = wrapText(status, l.status.scale, l.statusWidth);
    EXPECT_LE(lines.size(), static_cast<std::size_t>(l.statusLines)) << "the status is cut";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Layout::Text line{l.status.x, l.status.y + static_cast<int>(i) * l.statusStep,
                                l.status.scale};
        boxes.push_back(
            text_boxes::wrappedLineBox("status line " + std::to_string(i), line, lines[i]));
    }
    const Board::PanelKeys keys = Board::friendKeys();
    for (std::size_t i = 0; i < keys.match.size(); ++i)
        boxes.push_back(textBox("key " + keys.match[i], l.keys[i], tr(keys.match[i].c_str())));
    for (std::size_t i = 0; i < keys.learning.size(); ++i)
        boxes.push_back(
            textBox("key " + keys.learning[i], l.learnKeys[i], tr(keys.learning[i].c_str())));
    boxes.push_back(textBox("key S: Sound", l.soundKey, tr("S: Sound")));
    return boxes;
}

std::vector<Box> menu(const Layout& l) {
    std::vector<Box> boxes{
        textBox("title", l.menuTitle, tr("Nine Men's Morris"), true),
        textBox("subtitle", l.menuSubtitle, tr("A project by Kelmoran"), true),
        textBox("instruction", l.menuInstruction,
                tr("Use the keyboard to select one of following options:")),
        textBox("strength", l.menuStrength, compose(tr("1-5: Computer strength (now %d)"), 5)),
        // The longest of the languages' names.
        textBox("language", l.menuLanguage, compose(tr("L: Language: %s"), "Nederlands")),
    };
    const std::vector<std::string> modes{
        tr("W: Play white against computer"),     tr("B: Play black against computer"),
        tr("H: Play against another human"),      tr("X: Let AI play against each other"),
        tr("F: Play a friend on another device"), tr("P: Play someone")};
    for (std::size_t i = 0; i < modes.size(); ++i)
        boxes.push_back(textBox(modes[i], l.menuModes[i], modes[i]));
    return boxes;
}

// The board's drawn square, which the side panel must leave alone.
constexpr Box BOARD_SQUARE{"the board", 25, 25, 475, 475};

void expectInsideAndApart(const Layout& layout, const std::vector<Box>& boxes, bool clearOfBoard) {
    text_boxes::expectInsideAndApart(layout, boxes, 0, clearOfBoard ? &BOARD_SQUARE : nullptr);
}

class LayoutInEveryLanguage : public languages::EveryLanguage {};

TEST_F(LayoutInEveryLanguage, EveryTextFitsClearOfTheBoardAndOfTheOthers) {
    struct Case {
        const char* name;
        const Layout* layout;
    };
    for (const std::string& language : languages::all()) {
        SCOPED_TRACE(languageName(language));
        ASSERT_TRUE(languages::use(language));
        // The longest statuses of a game between people: an offer with its keys and the
        // refusal of a request after it, the end, a rematch with the friend away; the server's
        // refusals in set words are translated, the others come in English.
        const std::string away = compose(tr("%s (your friend is away)"), tr("Your friend's turn"));
        const std::vector<std::string> statuses{
            compose(tr("%1$s. %2$s"),
                    compose(tr("%s: Y accepts, N declines"),
                            tr("Your friend asks to take back a turn")),
                    tr("the token holds no seat in this game")),
            compose(tr("%1$s. %2$s"),
                    compose(tr("%s: P or Y accepts, N declines"),
                            compose(tr("%s. Your friend offers a rematch"),
                                    tr("Black wins: White has two pieces left"))),
                    tr("no rematch was offered to you")),
            compose(tr("%1$s. %2$s"),
                    compose(trCounted("Draw: %d turn without a piece removed",
                                      "Draw: %d turns without a piece removed", 100),
                            100),
                    tr("the friend has not joined yet")),
            compose(tr("%s (your friend is away)"),
                    tr("Rematch: you play Black: your friend's turn")),
            compose(tr("%s: Y accepts, N declines"), away),
            compose(tr("%1$s. %2$s"), away,
                    "Black has been away 45 s; the game may be claimed after 120 s"),
        };
        for (const Case& c : {Case{"wide", &WIDE_LAYOUT}, Case{"tall", &TALL_LAYOUT}}) {
            SCOPED_TRACE(c.name);
            {
                SCOPED_TRACE("match screen");
                expectInsideAndApart(*c.layout, matchScreen(*c.layout), true);
            }
            {
                SCOPED_TRACE("menu");
                expectInsideAndApart(*c.layout, menu(*c.layout), false);
            }
            for (const std::string& status : statuses) {
                SCOPED_TRACE("a game between people: " + status);
                expectInsideAndApart(*c.layout, friendMatchScreen(*c.layout, status), true);
            }
        }
    }
}

// A point's name as far as it is typed shows in the board's top margin in both arrangements,
// clear of the top row's marks (the hint's diamond reaches 19.5 pixels above a point, and its
// line half its width further) and of the other texts.
TEST_F(LayoutInEveryLanguage, TheTypedNameLiesAboveTheBoardsTopRow) {
    constexpr double TOP_ROW = 57;
    constexpr double MARK_REACH = 15 * 1.3 + 1.5;
    for (const std::string& language : languages::all()) {
        SCOPED_TRACE(languageName(language));
        ASSERT_TRUE(languages::use(language));
        for (const Layout* layout : {&WIDE_LAYOUT, &TALL_LAYOUT}) {
            SCOPED_TRACE(layout == &WIDE_LAYOUT ? "wide" : "tall");
            for (const std::string& text :
                 {compose(tr("Point: %s"), "g"), compose(tr("%s is no point"), "d4")}) {
                SCOPED_TRACE(text);
                const Box box = textBox("typed name", layout->typing, text);
                EXPECT_GE(box.y0, 5);
                EXPECT_LE(box.y1, TOP_ROW - MARK_REACH);
                EXPECT_GE(box.x0, 25);
                EXPECT_LE(box.x1, 250 - MARK_REACH) << "clear of d7's marks";
                for (const Box& other : matchScreen(*layout))
                    EXPECT_FALSE(overlap(box, other)) << "over " << other.name;
            }
        }
    }
}

TEST_F(LayoutInEveryLanguage, TheTallPanelLiesBelowTheBoardInTwoColumns) {
    // The right column starts with the strength; the left one ends well before it.
    const int rightColumn = TALL_LAYOUT.strength.x;
    for (const std::string& language : languages::all()) {
        SCOPED_TRACE(languageName(language));
        ASSERT_TRUE(languages::use(language));
        for (const Box& box : matchScreen(TALL_LAYOUT)) {
            SCOPED_TRACE(box.name);
            EXPECT_GT(box.y0, BOARD_SQUARE.y1);
            EXPECT_TRUE(box.x1 <= rightColumn - 10 || box.x0 >= rightColumn)
                << "from " << box.x0 << " to " << box.x1;
        }
    }
}

TEST(Layout, TheTallTitleReadsAsOneLine) {
    // "Morris" stands where "Nine Men's " ends, a space after it, in the font the text is drawn in.
    const Layout& l = TALL_LAYOUT;
    ASSERT_EQ(l.titleFirst.y, l.titleSecond.y);
    ASSERT_EQ(l.titleFirst.scale, l.titleSecond.scale);
    const double end = l.titleFirst.x + TextRenderer::textWidth("Nine Men's ", l.titleFirst.scale);
    EXPECT_NEAR(l.titleSecond.x, end, 1);
}

}  // namespace
}  // namespace Tolvane
