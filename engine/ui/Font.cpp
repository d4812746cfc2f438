#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include "engine/core/BoundedFile.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/ui/FontTables.h"

namespace carrot {

namespace {
constexpr size_t kMaxFontBytes = 32 * 1024 * 1024;  // the standard font is some 700 KB
}  // namespace

struct Font::Impl {
    // info points into these bytes rather than copying them, so they must stay unchanged for as
    // long as info is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ok = false;
    Atlas atlas;
    bool baked = false;
};

Font& Font::standard() {
    static Font font([] {
        // The game may ship its own copy; the system's is the usual one.
        std::filesystem::path own = Content::root() / "Font" / "DejaVuSans.ttf";
        // With an error code, exists() reports a file system error as false instead of throwing,
        // and the system path is taken.
        std::error_code ec;
        return std::filesystem::exists(own, ec) ? own.string() : std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    }());
    return font;
}

Font::Font(const std::string& file) : impl_(std::make_unique<Impl>()) {
    std::string text, why;
    if (readBoundedFile(file, kMaxFontBytes, text, why)) impl_->data.assign(text.begin(), text.end());
    // Checked before the rasteriser, which reads wherever the file's own offsets point.
    if (!impl_->data.empty() && !fontTablesFit(impl_->data, why)) impl_->data.clear();
    int offset = impl_->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
    impl_->ok = offset >= 0 && stbtt_InitFont(&impl_->info, impl_->data.data(), offset) != 0;
    if (!impl_->ok) Log::write("Font: cannot read " + file);
}

Font::~Font() = default;

bool Font::loaded() const { return impl_->ok; }

// i must be below s.size() on entry. It moves on by at least one byte even for bad input, which is
// what ends the callers' loops.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits: E2 82 AC starts as 0x2, becomes 0x82, then
    // 0x20AC.
    uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    size_t start = i++;
    for (int k = 0; k < extra; ++k, ++i) {
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) {
            // Only the lead byte is given up, so a valid character right after a cut-off sequence
            // is still decoded.
            i = start + 1;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    return cp;
}

float Font::measure(std::string_view utf8, float pixelSize) const {
    if (pixelSize <= 0.0f) return 0.0f;
    float width = 0.0f;
    if (!impl_->ok) {
        for (size_t i = 0; i < utf8.size();) {
            nextCodepoint(utf8, i);
            width += pixelSize * 0.5f;
        }
        return width;
    }
    const stbtt_fontinfo* f = &impl_->info;
    float scale = stbtt_ScaleForMappingEmToPixels(f, pixelSize);
    int prev = 0, units = 0;
    for (size_t i = 0; i < utf8.size();) {
        int g = stbtt_FindGlyphIndex(f, static_cast<int>(nextCodepoint(utf8, i)));
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(f, g, &advance, &bearing);
        // Glyph 0 means both "no glyph yet" and "not in the font", so neither is kerned with what
        // follows.
        if (prev) units += stbtt_GetGlyphKernAdvance(f, prev, g);
        units += advance;
        prev = g;
    }
    width = static_cast<float>(units) * scale;
    return width;
}

float Font::drawnWidth(std::string_view utf8, float pixelSize) const {
    if (pixelSize <= 0.0f) return 0.0f;
    if (!impl_->ok) return measure(utf8, pixelSize);
    const stbtt_fontinfo* f = &impl_->info;
    int units = 0;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = nextCodepoint(utf8, i);
        // The atlas holds codes 32 to 126; U+00E9 (233), for instance, takes the advance of '?'.
        bool baked = cp >= static_cast<uint32_t>(Atlas::kFirst) && cp < static_cast<uint32_t>(Atlas::kFirst + Atlas::kCount);
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(f, stbtt_FindGlyphIndex(f, baked ? static_cast<int>(cp) : '?'), &advance, &bearing);
        units += advance;
    }
    return static_cast<float>(units) * stbtt_ScaleForMappingEmToPixels(f, pixelSize);
}

float Font::descent(float pixelSize) const {
    // Together with the 0.8 in ascent(), this makes a line one em high when there is no font.
    if (!impl_->ok) return pixelSize * 0.2f;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    // The font stores its descent as a negative number below the baseline, hence the sign change.
    return static_cast<float>(-descent) * stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
}

float Font::ascent(float pixelSize) const {
    if (!impl_->ok) return pixelSize * 0.8f;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    return static_cast<float>(ascent) * stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
}

const Font::Glyph* Font::Atlas::glyph(uint32_t codepoint) const {
    // Before a successful bake the list is empty and any code gives nullptr; after it, 'A' (65) is
    // entry 33.
    if (glyphs.empty() || codepoint < static_cast<uint32_t>(kFirst) || codepoint >= static_cast<uint32_t>(kFirst + kCount))
        return nullptr;
    return &glyphs[codepoint - kFirst];
}

const Font::Atlas& Font::atlas() {
    Impl& m = *impl_;
    if (m.baked || !m.ok) return m.atlas;
    // Set before baking, so a failed bake is neither repeated nor logged again on later calls.
    m.baked = true;
    Atlas& a = m.atlas;
    a.pixelSize = 32.0f;
    a.width = 512;
    a.height = 256;
    a.coverage.assign(static_cast<size_t>(a.width * a.height), 0);
    std::vector<stbtt_bakedchar> chars(Atlas::kCount);
    // The baker sizes by ascent-to-descent height; sizes here are em sizes.
    float bakeHeight = a.pixelSize * stbtt_ScaleForMappingEmToPixels(&m.info, 1.0f) / stbtt_ScaleForPixelHeight(&m.info, 1.0f);
    int rows = stbtt_BakeFontBitmap(m.data.data(), stbtt_GetFontOffsetForIndex(m.data.data(), 0), bakeHeight,
                                    a.coverage.data(), a.width, a.height, Atlas::kFirst, Atlas::kCount, chars.data());
    // stb_truetype returns a positive row count when all the glyphs fitted, and zero or less
    // otherwise.
    if (rows <= 0) {
        Log::write("Font: the glyph atlas is too small");
        a.coverage.clear();
        return a;
    }
    a.glyphs.resize(Atlas::kCount);
    for (int i = 0; i < Atlas::kCount; ++i) {
        const stbtt_bakedchar& c = chars[static_cast<size_t>(i)];
        a.glyphs[static_cast<size_t>(i)] = {c.x0, c.y0, c.x1, c.y1, c.xoff, c.yoff, c.xadvance};
    }
    return a;
}

}  // namespace carrot
