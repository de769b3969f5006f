/*
 * Packs glyph bitmaps into one square texture and remembers where each one lies. Lookups answer
 * from a map. Adding a glyph uploads its bitmap on the current shelf, or on a new one below when
 * the row is full. When no shelf has room, all entries go at once and packing restarts from the
 * top.
 */
#include "ui/glyph_atlas.h"

#include <vector>

#include "ui/gl.h"

namespace Tolvane {

namespace {

// A clear texel around each glyph, so that filtering at a quad's edge reads no neighbour.
constexpr int BORDER = 1;

// The size fills the upper 32 bits and the code point the lower, so 'A' (65) at size 2 gives
// 0x200000041.
std::uint64_t keyOf(char32_t c, int size) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(size)) << 32) | c;
}

}  // namespace

unsigned GlyphAtlas::texture() {
    if (texture_ != 0) return texture_;
    // The binding found here is put back at the end, so a caller in the middle of drawing keeps
    // its own texture.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint name = 0;
    glGenTextures(1, &name);
    texture_ = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const std::vector<GLubyte> clear(static_cast<std::size_t>(SIZE) * SIZE * 4, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, SIZE, SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return texture_;
}

const GlyphAtlas::Entry* GlyphAtlas::find(char32_t c, int size) const {
    const auto found = entries_.find(keyOf(c, size));
    return found != entries_.end() ? &found->second : nullptr;
}

const GlyphAtlas::Entry* GlyphAtlas::add(char32_t c, int size, const GlyphBitmap& bitmap) {
    const std::uint64_t key = keyOf(c, size);
    Entry entry{};
    if (!place(bitmap, entry)) {
        clear();
        if (!place(bitmap, entry)) return nullptr;
    }
    // An unordered_map keeps its elements in place when it grows, so pointers handed out earlier
    // hold until clear().
    return &entries_.emplace(key, entry).first->second;
}

bool GlyphAtlas::place(const GlyphBitmap& bitmap, Entry& entry) {
    entry = Entry{0, 0, 0, 0, bitmap.width, bitmap.height, bitmap.left, bitmap.top};
    // A blank glyph takes no texels but still gets an entry, so find() knows it next time.
    if (bitmap.width == 0 || bitmap.height == 0) return true;
    const int width = bitmap.width + 2 * BORDER;
    const int height = bitmap.height + 2 * BORDER;
    if (width > SIZE || height > SIZE) return false;
    // A glyph 10 texels wide needs 12 with its border: at column 1020 that would reach 1032, past
    // 1024, so it starts a shelf below the tallest glyph of this one.
    if (column_ + width > SIZE) {  // the next shelf
        shelfTop_ += shelfHeight_;
        shelfHeight_ = 0;
        column_ = 0;
    }
    if (shelfTop_ + height > SIZE) return false;

    // White, with the coverage as alpha, inside a clear border.
    std::vector<GLubyte> texels(static_cast<std::size_t>(width) * height * 4, 0);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            GLubyte* texel = &texels[((y + BORDER) * width + x + BORDER) * 4];
            texel[0] = texel[1] = texel[2] = 255;
            texel[3] = bitmap.coverage[y * bitmap.width + x];
        }
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture());
    glTexSubImage2D(GL_TEXTURE_2D, 0, column_, shelfTop_, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                    texels.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));

    constexpr float TEXEL = 1.0f / SIZE;
    // The coordinates skip the border: that glyph at column 0 spans u from 1/1024 to 11/1024.
    entry.u0 = (column_ + BORDER) * TEXEL;
    entry.v0 = (shelfTop_ + BORDER) * TEXEL;
    entry.u1 = entry.u0 + bitmap.width * TEXEL;
    entry.v1 = entry.v0 + bitmap.height * TEXEL;
    column_ += width;
    if (height > shelfHeight_) shelfHeight_ = height;
    return true;
}

void GlyphAtlas::clear() {
    entries_.clear();
    // The old texels stay in the texture; each later upload overwrites its whole rectangle, border
    // included.
    shelfTop_ = shelfHeight_ = column_ = 0;
    ++generation_;
}

}  // namespace Tolvane
