#include "ui/outline_font.h"

#include <fstream>
#include <iterator>

// The whole of stb_truetype, private to this file.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace Tolvane {

namespace {

// A TrueType font read whole into memory, which stb_truetype reads in place.
class FileFont final : public OutlineFont {
public:
    // Takes the file's bytes; valid() tells whether they are a font.
    explicit FileFont(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {
        valid_ = !bytes_.empty() && stbtt_InitFont(&info_, bytes_.data(),
                                                   stbtt_GetFontOffsetForIndex(bytes_.data(), 0));
        if (!valid_) return;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBox(&info_, 'H', &x0, &y0, &x1, &y1);
        capHeight_ = y1;
        // The scale for an em of one pixel is 1 / units per em, so its inverse gives the units:
        // 1/2048 gives 2048.
        unitsPerEm_ = 1 / stbtt_ScaleForMappingEmToPixels(&info_, 1);
        missing_ = stbtt_FindGlyphIndex(&info_, 0xFFFD);
    }

    // Text is scaled by dividing by the capital height, so a font whose height is not above 0 is
    // refused.
    bool valid() const { return valid_ && capHeight_ > 0; }

    double capHeight() const override { return capHeight_; }
    double unitsPerEm() const override { return unitsPerEm_; }

    double advance(char32_t c) const override {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info_, glyph(c), &advance, &bearing);
        return advance;
    }

    double kerning(char32_t left, char32_t right) const override {
        return stbtt_GetGlyphKernAdvance(&info_, glyph(left), glyph(right));
    }

    GlyphBitmap rasterise(char32_t c, double emPixels) const override {
        const float scale = stbtt_ScaleForMappingEmToPixels(&info_, static_cast<float>(emPixels));
        const int index = glyph(c);
        GlyphBitmap bitmap;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&info_, index, scale, scale, &x0, &y0, &x1, &y1);
        // A blank glyph such as the space has an empty box and keeps the zero-sized bitmap.
        if (x1 <= x0 || y1 <= y0) return bitmap;
        bitmap.width = x1 - x0;
        bitmap.height = y1 - y0;
        bitmap.left = x0;
        bitmap.top = y0;
        bitmap.coverage.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
        stbtt_MakeGlyphBitmap(&info_, bitmap.coverage.data(), bitmap.width, bitmap.height,
                              bitmap.width, scale, scale, index);
        return bitmap;
    }

private:
    // c's glyph, or the stand-in for one the font lacks.
    int glyph(char32_t c) const {
        const int index = stbtt_FindGlyphIndex(&info_, static_cast<int>(c));
        // Index 0 is the font's own missing glyph; it stays when the font has no U+FFFD either.
        return index != 0 || missing_ == 0 ? index : missing_;
    }

    // info_ points into this buffer, so the bytes must stay in place, unchanged, as long as the
    // font is used.
    std::vector<unsigned char> bytes_;
    stbtt_fontinfo info_{};
    bool valid_ = false;
    double capHeight_ = 0;
    double unitsPerEm_ = 0;
    int missing_ = 0;
};

}  // namespace

std::unique_ptr<OutlineFont> openFontFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return nullptr;
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file),
                                     std::istreambuf_iterator<char>()};
    auto font = std::make_unique<FileFont>(std::move(bytes));
    if (!font->valid()) return nullptr;
    return font;
}

std::unique_ptr<OutlineFont> openPlatformFont() {
    // A path that cannot be read or holds no usable font is passed over for the next.
    for (const std::string& path : fontFiles())
        if (auto font = openFontFile(path)) return font;
    return nullptr;
}

}  // namespace Tolvane
