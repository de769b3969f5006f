#include "ui/clock_lines.h"

#include "language/translate.h"
#include "ui/clock_text.h"
#include "ui/text_renderer.h"

namespace Tolvane {

namespace {

constexpr const char* RUNNING = "> ";

std::string lineOf(Side side, const std::string& name, const std::string& time) {
    const bool white = side == Side::White;
    // TRANSLATORS: a side's clock on the board's panel; %s is its time left, as "4:59".
    if (name.empty()) return compose(white ? tr("White: %s") : tr("Black: %s"), time);
    // TRANSLATORS: a side's clock: %1$s is the player's name, %2$s the time left, as "4:59".
    return compose(white ? tr("White (%1$s): %2$s") : tr("Black (%1$s): %2$s"), name, time);
}

// The name less its last letters, and a dot for them, until the line fits in `width`; no name
// at all when even one letter does not.
std::string fittedLine(Side side, const std::string& name, const std::string& time, double scale,
                       int width) {
    std::string kept = name;
    std::string shown = name;
    while (!kept.empty() && TextRenderer::textWidth(lineOf(side, shown, time), scale) > width) {
        // The last code point goes whole, its UTF-8 continuation bytes with it.
        while (!kept.empty() && (static_cast<unsigned char>(kept.back()) & 0xC0) == 0x80)
            kept.pop_back();
        if (!kept.empty()) kept.pop_back();
        shown = kept.empty() ? kept : kept + ".";
    }
    return lineOf(side, shown, time);
}

}  // namespace

ClockLines ClockLines::make(const Layout& layout, const std::string& whiteName,
                            const std::string& blackName, std::int64_t whiteMs,
                            std::int64_t blackMs, std::optional<Side> running) {
    ClockLines clocks;
    const auto line = [&](int i, Side side, const std::string& name, std::int64_t ms) {
        const Layout::Text& at = layout.clocks[static_cast<std::size_t>(i)];
        const std::string mark = running == side ? RUNNING : "";
        const int width =
            layout.clockWidth - static_cast<int>(TextRenderer::textWidth(mark, at.scale) + 1);
        clocks.lines[static_cast<std::size_t>(i)] = {
            at, mark + fittedLine(side, name, clockText(ms), at.scale, width)};
    };
    line(0, Side::White, whiteName, whiteMs);
    line(1, Side::Black, blackName, blackMs);
    return clocks;
}

void ClockLines::draw() const {
    for (const Line& line : lines)
        TextRenderer::print(line.at.x, line.at.y, line.text, line.at.scale);
}

}  // namespace Tolvane
