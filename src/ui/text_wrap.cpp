#include "ui/text_wrap.h"

#include <sstream>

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
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word;
    while (words >> word)
        addWord(lines, word, scale, width);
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
