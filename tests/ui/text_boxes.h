#pragma once

// The space texts take on a screen of the layout, and the check that each lies inside the
// screen and clear of every other, for the tests of the screens' arrangements.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/layout.h"
#include "ui/text_renderer.h"

namespace Tolvane::text_boxes {

struct Box {
    std::string name;
    double x0, y0, x1, y1;
};

// The width `text` takes at `scale`, as the window draws it: every letter from the outline font.
inline double textWidth(const std::string& text, double scale) {
    return TextRenderer::textWidth(text, scale);
}

// The space a text takes: from its start to its advance, from the top of its capitals to the
// bottom of its descenders if it has any (100 and 33 font units at 0.2 pixels each, times the
// scale).
inline Box textBox(const std::string& name, const Layout::Text& at, const std::string& text,
                   bool centred = false) {
    const double width = textWidth(text, at.scale);
    const double x0 = centred ? at.x - width / 2 : at.x;
    const bool descends = text.find_first_of("gjpqy,()") != std::string::npos;
    return {name, x0, at.y - 20 * at.scale, x0 + width, at.y + (descends ? 6.6 * at.scale : 0)};
}

// The same for a line that wrapText made, measured as the wrap measured it.
inline Box wrappedLineBox(const std::string& name, const Layout::Text& at,
                          const std::string& text) {
    const double width = TextRenderer::textWidth(text, at.scale);
    const bool descends = text.find_first_of("gjpqy,()") != std::string::npos;
    return {name, static_cast<double>(at.x), at.y - 20 * at.scale, at.x + width,
            at.y + (descends ? 6.6 * at.scale : 0)};
}

inline bool overlap(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Every box at least 5 pixels inside the screen's sides and top and `bottomMargin` above its
// bottom, none over another nor, where given, over `avoid`.
inline void expectInsideAndApart(const Layout& layout, const std::vector<Box>& boxes,
                                 double bottomMargin, const Box* avoid = nullptr) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        SCOPED_TRACE(a.name);
        EXPECT_GE(a.x0, 5);
        EXPECT_LE(a.x1, layout.width - 5);
        EXPECT_GE(a.y0, 5);
        EXPECT_LE(a.y1, layout.height - bottomMargin);
        if (avoid != nullptr) {
            EXPECT_FALSE(overlap(a, *avoid)) << "over " << avoid->name;
        }
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(overlap(a, boxes[j])) << "over " << boxes[j].name;
    }
}

}  // namespace Tolvane::text_boxes
