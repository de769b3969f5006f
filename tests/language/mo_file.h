#pragma once

// Compiled catalogues made in memory, laid out as msgfmt lays them out: the header of seven
// words, the table of originals, the table of translations, then the strings, each closed by a
// NUL. Tests break them at known places.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tolvane::mo_file {

struct Entry {
    std::string original;     // with its context before '\4', a plural after '\0'
    std::string translation;  // the forms of a plural joined by '\0'
};

// Where the parts of the file start.
inline constexpr std::size_t COUNT_AT = 8;
inline constexpr std::size_t ORIGINALS_AT = 12;
inline constexpr std::size_t TRANSLATIONS_AT = 16;
inline constexpr std::size_t TABLES_START = 28;

inline void putWord(std::string& out, std::size_t at, std::uint32_t word, bool big) {
    for (int i = 0; i < 4; ++i) {
        const int shift = big ? 24 - 8 * i : 8 * i;
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((word >> shift) & 0xff);
    }
}

// The file for `entries`, which must come sorted by original as msgfmt sorts them (the reader
// does not rely on it).
inline std::string file(const std::vector<Entry>& entries, bool big = false) {
    const auto n = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t originals = TABLES_START;
    const std::uint32_t translations = originals + 8 * n;
    std::string out(translations + 8 * n, '\0');
    putWord(out, 0, 0x950412de, big);
    putWord(out, 4, 0, big);
    putWord(out, COUNT_AT, n, big);
    putWord(out, ORIGINALS_AT, originals, big);
    putWord(out, TRANSLATIONS_AT, translations, big);
    putWord(out, 20, 0, big);  // no hash table
    putWord(out, 24, 0, big);
    const auto add = [&](std::size_t entryAt, const std::string& text) {
        putWord(out, entryAt, static_cast<std::uint32_t>(text.size()), big);
        putWord(out, entryAt + 4, static_cast<std::uint32_t>(out.size()), big);
        out += text;
        out += '\0';
    };
    for (std::uint32_t i = 0; i < n; ++i)
        add(originals + 8 * i, entries[i].original);
    for (std::uint32_t i = 0; i < n; ++i)
        add(translations + 8 * i, entries[i].translation);
    return out;
}

inline std::string header(const std::string& pluralForms, const std::string& charset = "UTF-8") {
    return "Content-Type: text/plain; charset=" + charset +
           "\nContent-Transfer-Encoding: 8bit\nPlural-Forms: " + pluralForms + "\n";
}

}  // namespace Tolvane::mo_file
