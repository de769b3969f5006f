#include "language/catalogue.h"

#include <algorithm>
#include <cctype>

namespace Tolvane {

namespace {

constexpr std::uint32_t MAGIC = 0x950412de;
constexpr std::uint32_t SWAPPED_MAGIC = 0xde120495;
// What joins a message's context to its text in the file.
constexpr char CONTEXT_END = '\x04';

std::uint32_t swapped(std::uint32_t word) {
    return (word >> 24) | ((word >> 8) & 0xff00) | ((word << 8) & 0xff0000) | (word << 24);
}

// The file's 32-bit words, in the order its magic number shows.
class Words {
public:
    explicit Words(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::uint32_t> at(std::size_t offset) const {
        if (offset > bytes_.size() || bytes_.size() - offset < 4) return std::nullopt;
        std::uint32_t word = 0;
        for (int i = 3; i >= 0; --i)
            word = (word << 8) |
                   static_cast<unsigned char>(bytes_[offset + static_cast<std::size_t>(i)]);
        return swap_ ? swapped(word) : word;
    }
    void swap(bool on) { swap_ = on; }
    // The string a table's entry at `offset` describes (its length, then its start), or nothing
    // where either the entry or the string with its closing NUL lies outside the file.
    std::optional<std::string_view> string(std::size_t offset) const {
        const auto length = at(offset);
        const auto start = at(offset + 4);
        if (!length || !start || *start > bytes_.size() || bytes_.size() - *start <= *length)
            return std::nullopt;
        if (bytes_[*start + *length] != '\0') return std::nullopt;
        return bytes_.substr(*start, *length);
    }

private:
    std::string_view bytes_;
    bool swap_ = false;
};

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The value of the header's line "Name: value", or nothing.
std::optional<std::string_view> headerField(std::string_view header, std::string_view name) {
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find('\n', start);
        if (end == std::string_view::npos) end = header.size();
        const std::string_view line = header.substr(start, end - start);
        if (line.size() > name.size() && line.substr(0, name.size()) == name &&
            line[name.size()] == ':')
            return line.substr(name.size() + 1);
        start = end + 1;
    }
    return std::nullopt;
}

// Whether the header's Content-Type names UTF-8, or no charset at all (ASCII, a part of it).
bool utf8(std::string_view header) {
    const auto type = headerField(header, "Content-Type");
    if (!type) return true;
    const std::string value = lower(*type);
    const std::size_t at = value.find("charset=");
    if (at == std::string::npos) return true;
    const std::string charset = value.substr(at + 8, value.find_first_of("; \r", at + 8) - at - 8);
    return charset == "utf-8" || charset == "utf8" || charset == "ascii" || charset == "us-ascii";
}

}  // namespace

std::optional<Catalogue> Catalogue::read(std::string_view bytes) {
    Words words(bytes);
    const auto magic = words.at(0);
    if (!magic || (*magic != MAGIC && *magic != SWAPPED_MAGIC)) return std::nullopt;
    words.swap(*magic == SWAPPED_MAGIC);
    // Revision 0 and its compatible minor revisions; a new major revision may mean anything.
    const auto revision = words.at(4);
    const auto count = words.at(8);
    const auto originals = words.at(12);
    const auto translations = words.at(16);
    if (!revision || (*revision >> 16) != 0 || !count || !originals || !translations)
        return std::nullopt;

    Catalogue catalogue;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto original = words.string(std::size_t{*originals} + std::size_t{i} * 8);
        const auto translation = words.string(std::size_t{*translations} + std::size_t{i} * 8);
        if (!original || !translation) return std::nullopt;
        if (original->empty()) {
            if (!utf8(*translation)) return std::nullopt;
            if (const auto forms = headerField(*translation, "Plural-Forms")) {
                const auto rule = PluralRule::parse(*forms);
                if (!rule) return std::nullopt;
                catalogue.rule_ = *rule;
            }
            continue;
        }
        // A counted message is keyed by its singular alone.
        const std::string_view singular = original->substr(0, original->find('\0'));
        if (!translation->empty())
            catalogue.messages_.emplace(std::string(singular), std::string(*translation));
    }
    return catalogue;
}

std::string Catalogue::key(std::string_view context, std::string_view message) {
    if (context.empty()) return std::string(message);
    std::string joined(context);
    joined += CONTEXT_END;
    joined += message;
    return joined;
}

std::optional<std::string_view> Catalogue::find(std::string_view context,
                                                std::string_view message) const {
    const auto found = messages_.find(key(context, message));
    if (found == messages_.end()) return std::nullopt;
    return std::string_view(found->second);
}

std::optional<std::string_view> Catalogue::findCounted(std::string_view context,
                                                       std::string_view singular,
                                                       std::uint64_t n) const {
    const auto forms = find(context, singular);
    if (!forms) return std::nullopt;
    // The n-th of the NUL-separated forms; a catalogue short of forms has no translation.
    std::size_t start = 0;
    for (int form = rule_.form(n); form > 0; --form) {
        start = forms->find('\0', start);
        if (start == std::string_view::npos) return std::nullopt;
        ++start;
    }
    const std::string_view chosen = forms->substr(start, forms->find('\0', start) - start);
    if (chosen.empty()) return std::nullopt;
    return chosen;
}

}  // namespace Tolvane
