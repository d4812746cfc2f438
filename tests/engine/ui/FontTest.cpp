/*
 * Checks text measuring and the glyph atlas of the standard font, and UTF-8 decoding by code
 * point. Widths of real glyphs are compared with each other or within a tolerance instead of being
 * pinned to exact values. A font whose file cannot be read is covered too: it still gives widths,
 * by a fixed rule, but has no glyphs.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

using namespace carrot;

namespace uitest {
namespace {

TEST(FontMeasure, WidthFollowsTheGlyphsAndTheSize) {
    Font& f = Font::standard();
    ASSERT_TRUE(f.loaded());
    EXPECT_EQ(f.measure("", 20), 0.0f);
    EXPECT_EQ(f.measure("abc", 0), 0.0f);
    float w = f.measure("WWW", 20), i = f.measure("iii", 20);
    EXPECT_GT(w, 2.0f * i) << "W is much wider than i";
    // Width grows in proportion to size; rounding each glyph to whole pixels would break this.
    EXPECT_NEAR(f.measure("Score 1234", 40), 2.0f * f.measure("Score 1234", 20), 1e-3f);
    // A digit in DejaVu Sans advances about 0.64 of the pixel height.
    EXPECT_NEAR(f.measure("0", 100), 64.0f, 3.0f);
    EXPECT_GT(f.measure("100%", 30), f.measure("99%", 30));
    EXPECT_GT(f.ascent(30), 20.0f);
    EXPECT_LT(f.ascent(30), 31.0f);
}

TEST(FontMeasure, Utf8IsDecodedByCodePoint) {
    struct Case {
        std::string text;
        std::vector<uint32_t> points;
    } cases[] = {
        {"A", {0x41}},
        {"\xC3\xA9", {0xE9}},                 // é
        {"\xE2\x82\xAC", {0x20AC}},          // €
        {"\xF0\x9F\x90\xB0", {0x1F430}},     // a rabbit face
        {"\xC3", {0xFFFD}},                  // cut short
        {"\xFF" "A", {0xFFFD, 0x41}},        // a byte no sequence starts with
        {"\xE2\x28\xA1", {0xFFFD, 0x28, 0xFFFD}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        // nextCodepoint moves i on itself, so it must consume at least one byte even of bad input,
        // or this loop would not end. After a broken sequence it resumes at the first byte that
        // did not fit: E2 28 A1 gives FFFD, then 28 as itself, then FFFD for the stray A1.
        for (size_t i = 0; i < c.text.size();) got.push_back(nextCodepoint(c.text, i));
        EXPECT_EQ(got, c.points) << c.text;
    }
    Font& f = Font::standard();
    EXPECT_NEAR(f.measure("\xC3\xA9", 20), f.measure("e", 20), 0.5f) << "é is one glyph about as wide as e";
}

TEST(FontMeasure, AtlasHoldsPrintableAscii) {
    const Font::Atlas& a = Font::standard().atlas();
    ASSERT_EQ(a.glyphs.size(), static_cast<size_t>(Font::Atlas::kCount));
    const Font::Glyph* g = a.glyph('A');
    ASSERT_NE(g, nullptr);
    EXPECT_GT(g->x1 - g->x0, 0);
    EXPECT_GT(g->y1 - g->y0, 0);
    EXPECT_EQ(a.glyph(' ')->x1 - a.glyph(' ')->x0, 0) << "a space has no ink";
    EXPECT_EQ(a.glyph(0xE9), nullptr);
    int inked = 0;
    // The glyph's box excludes x1 and y1, and coverage is stored row by row, so pixel (x, y) is at
    // y * width + x.
    for (int y = g->y0; y < g->y1; ++y)
        for (int x = g->x0; x < g->x1; ++x) inked += a.coverage[static_cast<size_t>(y * a.width + x)] > 128;
    EXPECT_GT(inked, 10);
}

TEST(FontMeasure, MissingFileStillMeasures) {
    Log::clear();
    Font f("/nonexistent/font.ttf");
    EXPECT_FALSE(f.loaded());
    EXPECT_TRUE(Log::contains("Font: cannot read /nonexistent/font.ttf"));
    // Without a font each character counts as half the size: 4 * 10 = 40.
    EXPECT_FLOAT_EQ(f.measure("abcd", 20), 40.0f);
    EXPECT_TRUE(f.atlas().glyphs.empty());
}

TEST(FontMeasure, TextMeasuresItsOwnString) {
    Text t;
    t.text = "x 2";
    EXPECT_FLOAT_EQ(t.preferredWidth(30), Font::standard().measure("x 2", 30));
}

}  // namespace
}  // namespace uitest
