#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace carrot {

// A TrueType font (text labels use DejaVu Sans): text measuring now, and a baked glyph atlas for the
// GL back end to draw labels from.
class Font {
public:
    // The labels' font, loaded on first use. A missing file is said once in the log; the font then
    // measures every character as half its pixel size wide so layouts still hold together.
    static Font& standard();

    explicit Font(const std::string& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool loaded() const;
    // Sizes are em sizes in pixels, as font sizes usually are.
    // Advance width in pixels of a UTF-8 line, kerning included.
    float measure(std::string_view utf8, float pixelSize) const;
    // Width in pixels of a UTF-8 line as labels draw it: advances without kerning, and a character the
    // atlas lacks as the '?' drawn in its place.
    float drawnWidth(std::string_view utf8, float pixelSize) const;
    // Distance from the baseline to the top of the tallest glyph, in pixels.
    float ascent(float pixelSize) const;
    // Distance from the baseline down to the lowest descender, in pixels (positive).
    float descent(float pixelSize) const;

    // Printable ASCII baked at one em size (pixelSize) into an 8-bit coverage image.
    struct Glyph {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // in the atlas, rows from the top
        float xoff = 0, yoff = 0, xadvance = 0;  // at the baked pixel height
    };
    struct Atlas {
        static constexpr int kFirst = 32, kCount = 95;
        float pixelSize = 0;
        int width = 0, height = 0;
        std::vector<uint8_t> coverage;
        std::vector<Glyph> glyphs;  // kCount entries from kFirst; empty when the font is not loaded
        const Glyph* glyph(uint32_t codepoint) const;
    };
    const Atlas& atlas();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Decodes the next code point of a UTF-8 text at i and moves i past it; bad bytes read as U+FFFD.
uint32_t nextCodepoint(std::string_view s, size_t& i);

}  // namespace carrot
