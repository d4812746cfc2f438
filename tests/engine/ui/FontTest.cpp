#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "UiFixture.h"
#include "support/TestApp.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontTables.h"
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

// A font cut short or with offsets that point outside it is refused as a garbage font is, before the
// rasteriser reads anywhere those offsets say; the labels still measure.
TEST(FontMeasure, FontsCutShortOrTamperedWithAreRefused) {
    const std::string real = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::ifstream in(real, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(whole.size(), 400000u);
    auto u16 = [](const std::string& d, size_t at) { return static_cast<uint32_t>(static_cast<unsigned char>(d[at]) << 8 | static_cast<unsigned char>(d[at + 1])); };
    auto u32 = [&](const std::string& d, size_t at) { return u16(d, at) << 16 | u16(d, at + 2); };
    auto put32 = [](std::string& d, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) d[at + static_cast<size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
    };
    auto put16 = [](std::string& d, size_t at, uint32_t v) {
        d[at] = static_cast<char>(v >> 8);
        d[at + 1] = static_cast<char>(v);
    };
    // Where a table's directory entry is, by its tag.
    auto entry = [&](const std::string& d, const char* tag) {
        for (size_t i = 0, n = u16(d, 4); i < n; ++i)
            if (std::memcmp(d.data() + 12 + i * 16, tag, 4) == 0) return 12 + i * 16;
        return size_t{0};
    };
    auto edited = [&](auto edit) {
        std::string d = whole;
        edit(d);
        return d;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"the first 1,000 bytes", whole.substr(0, 1000)},
        {"the first 20,000 bytes", whole.substr(0, 20000)},
        {"the first 400,000 bytes", whole.substr(0, 400000)},
        {"all but the last byte", whole.substr(0, whole.size() - 1)},
        {"a directory of more tables than the file holds", edited([&](std::string& d) { put16(d, 4, 0xFFFF); })},
        {"the glyph table moved past the end", edited([&](std::string& d) { put32(d, entry(d, "glyf") + 8, 0x7FFFFFF0); })},
        {"glyphs past the glyph table", edited([&](std::string& d) { put32(d, entry(d, "glyf") + 12, 1000); })},
        {"more glyphs than locations", edited([&](std::string& d) { put16(d, u32(d, entry(d, "maxp") + 8) + 4, 0xFFFF); })},
        {"more metrics than the metrics table holds",
         edited([&](std::string& d) { put32(d, entry(d, "hmtx") + 12, 8); })},
        {"a character map outside its table", edited([&](std::string& d) {
             size_t cmap = u32(d, entry(d, "cmap") + 8);
             put32(d, cmap + 8, 0x00FFFFFF);
         })},
        {"garbage", std::string(70000, '\x5a')},
    };
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(fontTablesFit(std::span(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()), why))
            << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        const auto file = dir.path / "font.ttf";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        Log::clear();
        Font f(file.string());
        EXPECT_FALSE(f.loaded()) << c.what;
        EXPECT_TRUE(Log::contains("Font: cannot read " + file.string())) << c.what;
        EXPECT_FLOAT_EQ(f.measure("abcd", 20), 40.0f) << c.what;
        EXPECT_TRUE(f.atlas().glyphs.empty()) << c.what;
    }
    std::string why;
    EXPECT_TRUE(fontTablesFit(std::span(reinterpret_cast<const unsigned char*>(whole.data()), whole.size()), why)) << why;
}

TEST(FontMeasure, TextMeasuresItsOwnString) {
    Text t;
    t.text = "x 2";
    EXPECT_FLOAT_EQ(t.preferredWidth(30), Font::standard().measure("x 2", 30));
}

}  // namespace
}  // namespace uitest
