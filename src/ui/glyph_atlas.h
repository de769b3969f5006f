#pragma once

#include <cstdint>
#include <unordered_map>

#include "ui/outline_font.h"

namespace Tolvane {

// Glyphs rasterised once and kept in one texture (white, the coverage as alpha), packed in
// shelves, so that text is drawn as textured quads. Each glyph is kept per size; when the
// texture is full, everything is dropped and packing starts again (a new window size makes new
// sizes). GL, event thread; the texture is made on first use.
class GlyphAtlas {
public:
    static constexpr int SIZE = 1024;  // texels along each side

    // Where a glyph lies in the texture (u, v from 0 to 1) and how it is placed on the pen, in
    // pixels as GlyphBitmap places it. A blank glyph has no size.
    struct Entry {
        float u0, v0, u1, v1;
        int width, height, left, top;
    };

    // The glyph of code point c at size key `size`, if kept.
    const Entry* find(char32_t c, int size) const;
    // Keeps `bitmap` as that glyph; none when it cannot fit even an empty texture. May drop every
    // entry found before: see generation().
    const Entry* add(char32_t c, int size, const GlyphBitmap& bitmap);
    // Changes whenever entries are dropped, which makes every Entry pointer held stale.
    int generation() const { return generation_; }
    // The texture's name, made on first call.
    unsigned texture();
    // Drops every entry, keeping the texture.
    void clear();

private:
    bool place(const GlyphBitmap& bitmap, Entry& entry);

    std::unordered_map<std::uint64_t, Entry> entries_;
    unsigned texture_ = 0;
    int generation_ = 0;
    // The shelf being filled: its top, its height so far, and the next free column.
    int shelfTop_ = 0;
    int shelfHeight_ = 0;
    int column_ = 0;
};

}  // namespace Tolvane
