/*
 * Draws text into a GL window, captures the pixels and judges them by the known proportions of a
 * capital H, by a second print that should give the same picture, or by the span that textWidth
 * reports. Clear, print and capture have to come in that order, because the prints share one
 * window; a captured frame keeps its pixels while the window is drawn over again. GL's matrix,
 * colour and write mask and the renderer's font are shared state too, so several tests set them to
 * unusual values first and then check what printing or measuring leaves behind. Rows count
 * downwards, so the top of a glyph has a smaller y than its baseline.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "gl_window.h"
#include "ui/gl.h"
#include "ui/text_renderer.h"

namespace Tolvane::DisplayTest {
namespace {

// Both corners of a Box belong to it, hence the minus ones; {x, y, x, y} is a single pixel.
constexpr Box WHOLE{0, 0, WIDTH - 1, HEIGHT - 1};

class TextRendererTest : public GlWindowTest {
protected:
    // Clears first, so the frame holds this text and nothing printed earlier. Whatever else is on
    // the window is lost, so a picture needed for comparison must be captured before calling this.
    static Frame printed(int x, int y, const std::string& text, double scale) {
        clearWhite();
        TextRenderer::print(x, y, text, scale);
        return Frame::capture();
    }
};

// The font's own advance widths, in font units, summed: an oracle independent of the matrix
// arithmetic that textWidth uses.
double fontLength(const std::string& text) {
    // GLUT looks up one glyph per byte and stops at the terminating zero, so this measures plain
    // ASCII text.
    return glutStrokeLengthf(GLUT_STROKE_ROMAN,
                             reinterpret_cast<const unsigned char*>(text.c_str()));
}

TEST_F(TextRendererTest, PrintPutsTheBaselineStartAtThePosition) {
    // A capital H stands 100 font units on the baseline with a small left bearing, so its ink
    // spans 20 pixels per unit of scale upwards from y and starts just right of x.
    struct Case {
        const char* name;
        int x;
        int y;
        double scale;
    };
    const std::vector<Case> cases{
        {"panel position, scale 1", 515, 50, 1.0},
        {"scale 2", 100, 300, 2.0},
        {"legend scale 0.6", 300, 420, 0.6},
        {"winner scale 3", 40, 250, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Box> ink = printed(c.x, c.y, "H", c.scale).inkBounds(WHOLE);
        ASSERT_TRUE(ink.has_value());
        // At scale 2 and y 300 the top of the H is expected at 300 - 40 = 260, with a slack of 1 +
        // 1.5 = 2.5 pixels for the stroke's half width and rounding.
        const double capTop = c.y - 20 * c.scale;
        const double slack = 1 + 0.75 * c.scale;  // half the line width of 1.5 per scale
        EXPECT_GE(ink->x0, c.x - 1);
        // The left bearing grows with the scale: at scale 2 and x 100 the ink may start from 99 to
        // 107.
        EXPECT_LE(ink->x0, c.x + 3 * c.scale + 1);
        EXPECT_NEAR(ink->y1, c.y, slack) << "glyph bottom on the baseline";
        EXPECT_NEAR(ink->y0, capTop, slack) << "cap height";
    }
}

TEST_F(TextRendererTest, PrintIgnoresTheCallersTransform) {
    // The reference is taken before the matrix is disturbed.
    const Frame plain = printed(200, 200, "Black Won!", 1.5);
    clearWhite();
    loadWindowFrame();
    glTranslatef(25, 25, 0);  // the board frame, as while the board draws its panel
    // Were print to build on this matrix, its start (200, 200) would go to (200 * 0.5 + 25, 200 *
    // 2 + 25) = (125, 425), far enough off for the comparison to notice.
    glScalef(0.5f, 2.0f, 1);
    TextRenderer::print(200, 200, "Black Won!", 1.5);
    const Frame moved = Frame::capture();
    // Two blank frames would also show no differences, so the reference must have ink.
    ASSERT_GT(plain.inkCount(WHOLE), 0);
    EXPECT_EQ(moved.differences(plain, WHOLE), 0);
}

TEST_F(TextRendererTest, WithoutAFontFileTheStrokeFontsAdvancesMeasure) {
    // The stroke font stands in for a font file that cannot be read.
    TextRenderer::useFont(openFontFile("/nonexistent/DejaVuSans.ttf"));
    // Named so that it lives until the test returns; an unnamed temporary would be destroyed at
    // the end of this statement, before anything is measured.
    const StrokeFontInUse restored;
    const std::vector<std::string> texts{
        "H", "i", "Nine Men's Morris", "Black Won!", "W: Play white against computer", "White: 7"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const double one = TextRenderer::textWidth(text, 1.0);
        // One font unit is 0.2 pixels at scale 1, the same ratio that makes the 100-unit H 20
        // pixels high. The tolerance is relative, so long texts are held to the same precision as
        // short ones.
        EXPECT_NEAR(one, fontLength(text) * 0.2, 1e-4 * one);
        for (double scale : {0.6, 0.8, 2.0, 3.0}) {
            SCOPED_TRACE("scale " + std::to_string(scale));
            // Width must grow in proportion to scale, with no fixed part added: at 3.0 it is three
            // times the width at 1.0.
            EXPECT_NEAR(TextRenderer::textWidth(text, scale), scale * one, 1e-4 * scale * one);
        }
    }
}

TEST_F(TextRendererTest, EmptyTextMeasuresNothingAndDrawsNothing) {
    for (double scale : {0.6, 1.0, 3.0}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        // Compared exactly, since a relative tolerance would mean nothing at zero.
        EXPECT_EQ(TextRenderer::textWidth("", scale), 0.0);
        EXPECT_EQ(printed(300, 300, "", scale).inkCount(WHOLE), 0);
    }
}

TEST_F(TextRendererTest, MeasuredWidthIsWhereTheNextGlyphIsDrawn) {
    // Printing prefix + "H" must put the H where printing "H" alone at x + width(prefix) does.
    struct Case {
        const char* name;
        std::string prefix;
        double scale;
    };
    const std::vector<Case> cases{
        {"short word", "Black", 1.0},
        {"with spaces and punctuation", "Nine Men's ", 1.0},
        {"panel count label", "White: ", 1.0},
        {"legend scale", "Last played ", 0.6},
        {"large", "Won", 2.0},
    };
    const int x = 30;
    const int y = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double width = TextRenderer::textWidth(c.prefix, c.scale);
        const std::optional<Box> whole = printed(x, y, c.prefix + "H", c.scale).inkBounds(WHOLE);
        // Positions are whole pixels, so the measured width is rounded to the nearest one. That
        // can shift the lone H by up to half a pixel, which the tolerance of 1 below absorbs.
        const std::optional<Box> last =
            printed(x + static_cast<int>(std::lround(width)), y, "H", c.scale).inkBounds(WHOLE);
        ASSERT_TRUE(whole && last);
        // Right edges are compared because both prints end in the H; the left edge of the longer
        // text belongs to its prefix.
        EXPECT_NEAR(whole->x1, last->x1, 1);
        EXPECT_GT(whole->x1 - x, width) << "the H lies beyond the measured prefix";
    }
}

TEST_F(TextRendererTest, PrintCenterStartsHalfTheWidthLeftOfX) {
    struct Case {
        const char* name;
        int x;
        int y;
        std::string text;
        double scale;
    };
    const std::vector<Case> cases{
        {"menu title", 350, 100, "Nine Men's Morris", 2.0},
        {"menu subtitle", 350, 130, "A project by Kelmoran", 0.9},
        {"winner line", 250, 250, "Black Won!", 3.0},
        {"other winner", 250, 250, "White Won!", 3.0},
        {"single letter", 123, 77, "W", 1.0},
        {"short word", 401, 333, "Moving", 1.3},
    };
    // Counts the cases that can tell truncation from rounding. A start of 100.7 truncates to 100
    // but rounds to 101, while 100.3 gives 100 either way; if every start were of the second kind,
    // the pixel comparison would pass for both.
    int halfPixelCases = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double start = c.x - TextRenderer::textWidth(c.text, c.scale) / 2;
        // Truncation and rounding part ways when the fraction is at least a half.
        if (start - std::trunc(start) >= 0.5) ++halfPixelCases;
        clearWhite();
        TextRenderer::printCenter(c.x, c.y, c.text, c.scale);
        const Frame centred = Frame::capture();
        // The cast drops the fraction, so this pins printCenter to truncating its start.
        const Frame reference = printed(static_cast<int>(start), c.y, c.text, c.scale);
        ASSERT_GT(reference.inkCount(WHOLE), 0);
        EXPECT_EQ(centred.differences(reference, WHOLE), 0);
        // The ink lies within the measured span, around x.
        const std::optional<Box> ink = centred.inkBounds(WHOLE);
        ASSERT_TRUE(ink.has_value());
        EXPECT_GE(ink->x0, static_cast<int>(start) - 1);
        // Twice the distance from start to x is the whole width: with x 350 and start 250 the span
        // ends at 250 + 200 = 450.
        EXPECT_LE(ink->x1, static_cast<int>(start + 2 * (c.x - start)) + 1);
        EXPECT_LT(ink->x0, c.x);
        EXPECT_GT(ink->x1, c.x);
    }
    EXPECT_GT(halfPixelCases, 0) << "no case tells truncation from rounding";
}

TEST_F(TextRendererTest, PrintLeavesBlackButNotItsMatrixNorALineWidth) {
    for (double scale : {0.6, 0.8, 1.0, 2.0, 3.0}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        loadWindowFrame();
        glTranslatef(25, 25, 0);
        const std::array<float, 16> before = modelview();
        // Red and a width of 4 are chosen to differ from what print might set, so black afterwards
        // must come from print and an unchanged 4 shows that it left the width alone.
        glColor3f(1, 0, 0);
        glLineWidth(4.0f);
        TextRenderer::print(515, 50, "Nine Men's", scale);
        EXPECT_EQ(modelview(), before);
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[0], 0);
        EXPECT_FLOAT_EQ(colour[1], 0);
        EXPECT_FLOAT_EQ(colour[2], 0);
        GLfloat width = 0;
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_FLOAT_EQ(width, 4.0f) << "the strokes are filled shapes, not GL lines";
    }
}

TEST_F(TextRendererTest, MeasuringDrawsNothingAndLeavesTheColourWrites) {
    struct Case {
        const char* name;
        GLboolean mask[4];
    };
    // With all writes off, stray drawing could leave no trace, so the first case is the one that
    // would reveal it; the others show that the mask is handed back as it was.
    const std::vector<Case> cases{
        {"all writes on", {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE}},
        {"all writes off", {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE}},
        {"mixed", {GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearWhite();
        loadWindowFrame();
        glTranslatef(-7, 11, 0);
        const std::array<float, 16> before = modelview();
        // Set after the clear, because GL clears obey the colour mask too.
        glColorMask(c.mask[0], c.mask[1], c.mask[2], c.mask[3]);
        // This check and the mask checks below are EXPECTs, which carry on after a failure. An
        // ASSERT here could return before the mask is restored and leave later drawing masked.
        EXPECT_GT(TextRenderer::textWidth("Nine Men's Morris", 2.0), 0);
        GLboolean mask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(mask[i], c.mask[i]) << "channel " << i;
        // Writes go back on before the next case, whose clear would otherwise be masked.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        EXPECT_EQ(modelview(), before);
        EXPECT_EQ(Frame::capture().inkCount(WHOLE), 0) << "measuring must not draw";
    }
}

TEST_F(TextRendererTest, PrintCenterLeavesTheMatrix) {
    loadWindowFrame();
    glTranslatef(25, 25, 0);
    const std::array<float, 16> before = modelview();
    TextRenderer::printCenter(250, 250, "White Won!", 3.0);
    EXPECT_EQ(modelview(), before);
}

}  // namespace
}  // namespace Tolvane::DisplayTest

namespace Tolvane::DisplayTest {
namespace {

// Text beyond ASCII, drawn by the outline font.
class UnicodeTextTest : public TextRendererTest {
protected:
    static constexpr int X = 100;
    static constexpr int Y = 300;
    // At this scale capitals are 40 pixels high, from about y 260 down to the baseline at 300.
    static constexpr double SCALE = 2.0;

    // The pixels where the two frames differ, as a box; none when they are the same.
    static std::optional<Box> differing(const Frame& a, const Frame& b) {
        std::optional<Box> box;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) {
                // Compares one pixel at a time, through a box of a single pixel.
                if (a.differences(b, {x, y, x, y}) == 0) continue;
                // The first difference opens the box and later ones stretch it: differences at (5,
                // 2) and (3, 4) give {3, 2, 5, 4}.
                if (!box) box = Box{x, y, x, y};
                box->x0 = std::min(box->x0, x);
                box->x1 = std::max(box->x1, x);
                box->y0 = std::min(box->y0, y);
                box->y1 = std::max(box->y1, y);
            }
        return box;
    }
};

TEST_F(UnicodeTextTest, InkLiesInTheMeasuredBoxOnTheBaseline) {
    // The texts are written as UTF-8 bytes. The last one is split before its "d", which is a hex
    // digit and would otherwise be read as part of the escape in front of it.
    const std::vector<std::string> texts{"M\xC3\xBChle Wei\xC3\x9F", "Noirs \xC3\xA0 jouer",
                                         "\xC5\x81\xC3\xB3"
                                         "d\xC5\xBA"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::optional<Box> ink = printed(X, Y, text, SCALE).inkBounds(WHOLE);
        ASSERT_TRUE(ink.has_value());
        const double width = TextRenderer::textWidth(text, SCALE);
        EXPECT_GE(ink->x0, X);
        EXPECT_LE(ink->x1, X + width);
        // Together with the line above, the last ink must lie within 20 pixels of the measured
        // end, so a width that is much too large fails as well as one too small.
        EXPECT_GT(ink->x1, X + width - 10 * SCALE) << "the last glyph drawn short of the width";
        // Accents rise a little above the capitals; "j" descends below the baseline.
        EXPECT_GE(ink->y0, Y - 25 * SCALE);
        EXPECT_LE(ink->y1, Y + 6 * SCALE);
    }
}

TEST_F(UnicodeTextTest, TheUmlautsDotsStandOverItsLetter) {
    const Frame umlaut = printed(X, Y, "M\xC3\xBChle Wei\xC3\x9F", SCALE);
    const Frame plain = printed(X, Y, "Muhle Wei\xC3\x9F", SCALE);
    // The box stays on the dots as long as both letters advance equally; otherwise the letters
    // after them would shift, differ too, and push the box past the limit on x1 below.
    const std::optional<Box> dots = differing(umlaut, plain);
    ASSERT_TRUE(dots.has_value()) << "no dots";
    EXPECT_GT(umlaut.inkCount(*dots), 0) << "dots too pale to see";
    // Over the u, which starts where "M" ends, and above its x-height (15 pixels a unit of
    // scale, three quarters of the capitals').
    const double u = X + TextRenderer::textWidth("M", SCALE);
    EXPECT_GE(dots->x0, u);
    EXPECT_LE(dots->x1, X + TextRenderer::textWidth("M\xC3\xBC", SCALE));
    // With the baseline at 300, the dots must lie strictly between y 250 and y 270.
    EXPECT_LT(dots->y1, Y - 15 * SCALE);
    EXPECT_GT(dots->y0, Y - 25 * SCALE);
}

TEST_F(UnicodeTextTest, EveryCharacterInksItsOwnSpan) {
    // Each character after a prefix: between the prefix's width and the width with it.
    struct Case {
        const char* name;
        std::string prefix;
        std::string character;
    };
    const std::vector<Case> cases{
        {"sharp s", "Wei", "\xC3\x9F"},
        {"umlaut", "M", "\xC3\xBC"},
        {"Polish L with stroke", "", "\xC5\x81"},
        {"z with acute",
         "\xC5\x81\xC3\xB3"
         "d",
         "\xC5\xBA"},
        {"a grave", "Noirs ", "\xC3\xA0"},
        {"missing character, its stand-in", "a", "\xE4\xB8\x80"},
        {"broken UTF-8, its stand-in", "a", "\xC3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The H behind the character gives the broken case a real successor: its lone lead byte is
        // cut short by the end of the text when measured, but by the H when drawn.
        const std::string text = c.prefix + c.character + "H";
        const Frame frame = printed(X, Y, text, SCALE);
        const int x0 = static_cast<int>(std::lround(X + TextRenderer::textWidth(c.prefix, SCALE)));
        const int x1 = static_cast<int>(
            std::lround(X + TextRenderer::textWidth(c.prefix + c.character, SCALE)));
        // Leaves at least two columns once the edge columns are dropped below, and fails for a
        // character that was given no width.
        ASSERT_GT(x1, x0 + 2);
        // The edge columns are left out so that smoothed edges of the neighbouring glyphs do not
        // count as this character's ink.
        EXPECT_GT(frame.inkCount({x0 + 1, static_cast<int>(Y - 25 * SCALE), x1 - 1, Y}), 0);
    }
}

}  // namespace
}  // namespace Tolvane::DisplayTest
