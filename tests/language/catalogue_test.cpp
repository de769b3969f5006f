// The reader of compiled catalogues: msgfmt's own files in both byte orders, messages with a
// context and counted ones, and broken files, which are refused whole.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "language/catalogue.h"
#include "mo_file.h"

namespace Tolvane {
namespace {

using namespace std::string_literals;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string text(std::optional<std::string_view> found) {
    return found ? std::string(*found) : std::string("(none)");
}

// tests/language/sample.po, compiled by msgfmt as a little-endian and a big-endian machine
// writes it (tests/language/CMakeLists.txt).
TEST(Catalogue, ReadsMsgfmtsFilesOfEitherByteOrder) {
    for (const char* name : {"sample-little.mo", "sample-big.mo"}) {
        SCOPED_TRACE(name);
        const std::string bytes = readFile(std::string(NINEMEN_TEST_CATALOGUES) + "/" + name);
        ASSERT_FALSE(bytes.empty());
        const auto catalogue = Catalogue::read(bytes);
        ASSERT_TRUE(catalogue.has_value());
        EXPECT_EQ(text(catalogue->find("", "Placing Phase")), "Phase de pose");
        // One English word, two translations by context.
        EXPECT_EQ(text(catalogue->find("side", "White")), "Blancs");
        EXPECT_EQ(text(catalogue->find("colour", "White")), "blanc");
        EXPECT_EQ(text(catalogue->find("", "White")), "(none)");
        // Untranslated and fuzzy messages are not in the file.
        EXPECT_EQ(text(catalogue->find("", "Not translated")), "(none)");
        EXPECT_EQ(text(catalogue->find("", "Only a guess")), "(none)");
        // French: 0 and 1 take the first form.
        EXPECT_EQ(catalogue->pluralRule().forms(), 2);
        EXPECT_EQ(text(catalogue->findCounted("", "%d piece", 0)), "%d pion");
        EXPECT_EQ(text(catalogue->findCounted("", "%d piece", 1)), "%d pion");
        EXPECT_EQ(text(catalogue->findCounted("", "%d piece", 2)), "%d pions");
    }
}

// One good file, broken once per row at the place the row names.
TEST(Catalogue, ABrokenFileIsRefusedWhole) {
    using mo_file::Entry;
    const std::vector<Entry> entries{
        {"", mo_file::header("nplurals=2; plural=(n != 1);")},
        {"Placing Phase", "Setzphase"},
        {"White", "Weiß"},
    };
    for (const bool big : {false, true}) {
        const std::string good = mo_file::file(entries, big);
        ASSERT_TRUE(Catalogue::read(good).has_value()) << "the file the rows break";
        // The word at `at` set to `word`, in the file's byte order.
        const auto withWord = [&](std::size_t at, std::uint32_t word) {
            std::string bytes = good;
            mo_file::putWord(bytes, at, word, big);
            return bytes;
        };
        // The entry for "White" in the originals' table.
        const std::size_t white = mo_file::TABLES_START + 2 * 8;
        const auto length = static_cast<std::uint32_t>(good.size());
        struct Case {
            const char* name;
            std::string bytes;
        };
        const std::vector<Case> cases{
            {"empty", ""},
            {"cut inside the magic number", good.substr(0, 3)},
            {"cut inside the header", good.substr(0, 20)},
            {"cut inside the tables", good.substr(0, mo_file::TABLES_START + 12)},
            {"cut inside the last string", good.substr(0, good.size() - 3)},
            {"cut before the last NUL", good.substr(0, good.size() - 1)},
            {"wrong magic number", withWord(0, 0x12345678)},
            {"a major revision of its own", withWord(4, 0x00010000)},
            {"more entries than the file holds", withWord(mo_file::COUNT_AT, 0x0fffffff)},
            {"the originals' table past the end", withWord(mo_file::ORIGINALS_AT, length - 4)},
            {"the translations' table past the end",
             withWord(mo_file::TRANSLATIONS_AT, 0xfffffff0)},
            {"a string past the end", withWord(white + 4, length + 10)},
            {"a string's length past the end", withWord(white, length)},
            {"a length that wraps around", withWord(white, 0xffffffff)},
            {"a string without its NUL", withWord(white, 6)},
            {"a header in Latin-1",
             mo_file::file({{"", mo_file::header("nplurals=2; plural=(n != 1);", "ISO-8859-1")},
                            {"White", "Wei\xdf"}},
                           big)},
            {"a plural rule that does not parse",
             mo_file::file({{"", mo_file::header("nplurals=2; plural=(n !=;")}}, big)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (big ? ", big-endian" : ", little-endian"));
            EXPECT_FALSE(Catalogue::read(c.bytes).has_value());
        }
    }
}

// Minor revisions add to the format without changing what this reader reads; a file with no
// header keeps English's rule; a plural short of the form asked for has no translation.
TEST(Catalogue, WhatAReaderMayAccept) {
    using mo_file::Entry;
    std::string minor = mo_file::file({{"White", "Weiß"}});
    mo_file::putWord(minor, 4, 1, false);
    const auto catalogue = Catalogue::read(minor);
    ASSERT_TRUE(catalogue.has_value());
    EXPECT_EQ(text(catalogue->find("", "White")), "Weiß");
    EXPECT_EQ(catalogue->pluralRule().forms(), 2);
    EXPECT_EQ(catalogue->pluralRule().form(1), 0);
    EXPECT_EQ(catalogue->pluralRule().form(5), 1);

    const auto polish = Catalogue::read(mo_file::file({
        {"", mo_file::header("nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
                             "n%100>=20) ? 1 : 2);")},
        {"%d piece\0%d pieces"s, "%d pionek\0%d pionki"s},
    }));
    ASSERT_TRUE(polish.has_value());
    EXPECT_EQ(text(polish->findCounted("", "%d piece", 1)), "%d pionek");
    EXPECT_EQ(text(polish->findCounted("", "%d piece", 3)), "%d pionki");
    EXPECT_EQ(text(polish->findCounted("", "%d piece", 5)), "(none)");
}

}  // namespace
}  // namespace Tolvane
