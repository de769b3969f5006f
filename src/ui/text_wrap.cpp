#include "ui/text_wrap.h"

#include <string_view>

#include "ui/text_renderer.h"

namespace Tolvane {

namespace {

bool fits(const std::string& text, double scale, double width) {
    return TextRenderer::textWidth(text, scale) <= width;
}

// Adds `word` to the lines, on the last one where it fits after a space, else on lines of its
// own, as many as it needs.
void addWord(std::vector<std::string>& lines, const std::string& word, double scale, double width) {
    if (!lines.empty() && fits(lines.back() + " " + word, scale, width)) {
        lines.back() += " " + word;
        return;
    }
    lines.emplace_back();
    for (const char c : word) {
        if (!lines.back().empty() && !fits(lines.back() + c, scale, width)) lines.emplace_back();
        lines.back() += c;
    }
}

}  // namespace

std::vector<std::string> wrapText(const std::string& text, double scale, double width) {
    // Words are what white space separates, as a stream reads them; split here rather than by
    // a stream, which would bring iostreams and their locales into the page.
    constexpr std::string_view SPACE = " \t\n\v\f\r";
    std::vector<std::string> lines;
    for (std::size_t start = text.find_first_not_of(SPACE); start != std::string::npos;) {
        const std::size_t end = text.find_first_of(SPACE, start);
        addWord(lines, text.substr(start, end - start), scale, width);
        start = text.find_first_not_of(SPACE, end);
    }
    return lines;
}

std::string tailThatFits(const std::string& text, double scale, double width) {
    if (fits(text, scale, width)) return text;
    const std::string cut = "...";
    std::size_t start = 1;
    while (start < text.size() && !fits(cut + text.substr(start), scale, width))
        ++start;
    return cut + text.substr(start);
}

}  // namespace Tolvane
