#pragma once

#include <string>

namespace Tolvane {

// A string as JSON writes it, for the page's small objects of state; the texts are the
// program's own or names the server checked, so only quotes, backslashes and control
// characters need escaping.
inline std::string jsonQuoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace Tolvane
