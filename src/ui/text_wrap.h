#pragma once

#include <string>
#include <vector>

namespace Tolvane {

// The text in lines that each fit `width` layout pixels at `scale`, broken between words; a
// word wider than a line on its own is broken between its characters. Measured by
// TextRenderer::textWidth; makes no GL call. No line for an empty text.
std::vector<std::string> wrapText(const std::string& text, double scale, double width);

// The end of the text that fits `width` at `scale`, after "..." where its start is cut, as a
// field shows the end of a line typed into it.
std::string tailThatFits(const std::string& text, double scale, double width);

}  // namespace Tolvane
