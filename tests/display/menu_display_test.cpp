#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gl_window.h"
#include "ui/gl.h"
#include "ui/layout.h"
#include "ui/menu.h"
#include "ui/text_renderer.h"
#include "ui/viewport.h"

namespace Tolvane::DisplayTest {
namespace {

constexpr Box WHOLE{0, 0, WIDTH - 1, HEIGHT - 1};

class MenuDisplayTest : public GlWindowTest {};

TEST_F(MenuDisplayTest, EveryLineIsWhereTheMenuPutsIt) {
    struct Case {
        const char* name;
        std::string text;
        bool centred;  // on x 350, else starting at x 100
        int y;
        double scale;
        Box band;  // holds this line and nothing else
    };
    const std::vector<Case> cases{
        {"title", "Nine Men's Morris", true, 100, 2.0, {0, 40, 699, 106}},
        {"subtitle", "A project by Kelmoran", true, 132, 0.9, {0, 109, 699, 162}},
        {"instruction",
         "Use the keyboard to select one of following options:",
         false,
         240,
         0.6,
         {0, 161, 699, 245}},
        {"white mode", "W: Play white against computer", false, 272, 1.2, {0, 246, 699, 281}},
        {"black mode", "B: Play black against computer", false, 308, 1.2, {0, 282, 699, 317}},
        {"two humans", "H: Play against another human", false, 344, 1.2, {0, 318, 699, 353}},
        {"computer against itself",
         "X: Let AI play against each other",
         false,
         380,
         1.2,
         {0, 354, 699, 389}},
        {"a friend", "F: Play a friend on another device", false, 416, 1.2, {0, 390, 699, 425}},
        {"someone", "P: Play someone", false, 452, 1.2, {0, 426, 699, 461}},
        {"strength", "1-5: Computer strength (now 3)", false, 482, 0.8, {0, 462, 699, 499}},
    };
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Menu menu;
    menu.offerFriends(true);
    menu.offerLobby(true);
    menu.display();
    const Frame screen = Frame::capture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int x =
            c.centred ? static_cast<int>(350 - TextRenderer::textWidth(c.text, c.scale) / 2) : 100;
        clearWhite();
        TextRenderer::print(x, c.y, c.text, c.scale);
        const Frame reference = Frame::capture();
        const std::optional<Box> ink = reference.inkBounds(WHOLE);
        ASSERT_TRUE(ink.has_value());
        ASSERT_GE(ink->y0, c.band.y0);
        ASSERT_LE(ink->y1, c.band.y1);
        EXPECT_EQ(screen.differences(reference, c.band), 0);
        const std::optional<Box> shown = screen.inkBounds(c.band);
        ASSERT_TRUE(shown.has_value());
        // The glyphs' left bearing is a few pixels at most.
        EXPECT_GE(shown->x0, x);
        EXPECT_LE(shown->x0, x + 3 * c.scale + 1);
    }
    EXPECT_TRUE(screen.near(10, 10, 0xFFFFFF, 0)) << "the screen is cleared to white";
    EXPECT_TRUE(screen.near(690, 490, 0xFFFFFF, 0));
}

TEST_F(MenuDisplayTest, StrengthLineShowsTheChosenStrength) {
    // The other digits' lines must differ from it: each shows its own number.
    Menu menu;
    ASSERT_TRUE(menu.chooseStrength('5'));
    menu.display();
    const Frame screen = Frame::capture();
    const Box band{0, 462, 699, 499};
    for (char digit : {'1', '3', '5'}) {
        SCOPED_TRACE(std::string("strength ") + digit);
        clearWhite();
        TextRenderer::print(100, 482, std::string("1-5: Computer strength (now ") + digit + ")",
                            0.8);
        const int differences = screen.differences(Frame::capture(), band);
        if (digit == '5')
            EXPECT_EQ(differences, 0);
        else
            EXPECT_GT(differences, 0);
    }
}

TEST_F(MenuDisplayTest, TitleIsCentredOnTheWindow) {
    Menu menu;
    menu.display();
    const std::optional<Box> title = Frame::capture().inkBounds({0, 40, WIDTH - 1, 106});
    ASSERT_TRUE(title.has_value());
    const double width = TextRenderer::textWidth("Nine Men's Morris", 2.0);
    EXPECT_GT(width, 200);
    EXPECT_NEAR((title->x0 + title->x1) / 2.0, 350, 6);
    EXPECT_NEAR(title->x1 - title->x0, width, 12) << "less the outer bearings";
}

TEST_F(MenuDisplayTest, InATallWindowEveryLineFitsItsWidth) {
    // 300 by 480: the tall layout at 0.6, the whole width of the window. Drawn at the wide
    // layout's places and sizes, the lines would run 150 pixels past its right edge.
    const Viewport view(300, 480);
    ASSERT_EQ(&view.layout(), &TALL_LAYOUT);
    view.apply();
    Menu menu;
    menu.display();
    const Frame screen = Frame::capture();
    Viewport(WIDTH, HEIGHT).apply();
    const int top = HEIGHT - 480;  // the stand-in window's top row in the test window
    EXPECT_EQ(screen.inkCount({300, 0, WIDTH - 1, HEIGHT - 1}), 0) << "drawn outside the window";
    const std::optional<Box> ink = screen.inkBounds({0, top, 299, HEIGHT - 1});
    ASSERT_TRUE(ink.has_value());
    EXPECT_GE(ink->x0, 5);
    EXPECT_LE(ink->x1, 294) << "a line reaches the window's right edge";
    // The title is centred on the window's middle column.
    const std::optional<Box> title = screen.inkBounds({0, top + 50, 299, top + 105});
    ASSERT_TRUE(title.has_value());
    EXPECT_NEAR((title->x0 + title->x1) / 2.0, 150, 4);
    // The lines reach down the taller window: the strength line near its foot.
    EXPECT_GT(ink->y1, top + 330);
}

}  // namespace
}  // namespace Tolvane::DisplayTest
