/*
 * Feeds lists of interface items to UiBatch and checks the resulting vertices, with no OpenGL
 * context involved. A quad is six consecutive vertices, and the list is cut into ranges where the
 * texture changes. Each build replaces the last one's result, so a test comparing two builds keeps
 * a copy or the bounds of the first. The y axis points up here: a rectangle's max.y is its upper
 * edge.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Sprite.h"
#include "engine/render/gl/UiBatch.h"

using namespace carrot;

namespace {

UiDrawItem image(ScreenRect r, glm::vec4 color = glm::vec4(1.0f), float fill = 1.0f) {
    UiDrawItem it;
    it.kind = UiDrawItem::Kind::Image;
    it.rect = r;
    it.color = color;
    it.fill = fill;
    return it;
}

// Black by default, because a light label also gets a shadow quad per glyph, which would double
// the quad counts that tests rely on.
UiDrawItem label(const std::string& text, ScreenRect r, TextAlignment a, float size = 40.0f,
                 glm::vec4 color = {0, 0, 0, 1}) {
    UiDrawItem it;
    it.kind = UiDrawItem::Kind::Text;
    it.rect = r;
    it.text = text;
    it.fontSize = size;
    it.alignment = a;
    it.color = color;
    return it;
}

struct Box {
    // Starts inside out, so the first vertex sets both corners; with no vertices min stays above
    // max.
    glm::vec2 min{1e9f}, max{-1e9f};
};
Box bounds(const std::vector<UiVertex>& v) {
    Box b;
    for (const UiVertex& x : v) {
        b.min = glm::min(b.min, x.position);
        b.max = glm::max(b.max, x.position);
    }
    return b;
}

class UiBatchTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test's body from running, so nothing is measured on a
    // font that did not load.
    void SetUp() override { ASSERT_TRUE(Font::standard().loaded()) << "DejaVu Sans is part of the set-up"; }
    UiBatch batch{Font::standard()};
};

TEST_F(UiBatchTest, AnImageIsOneQuadOverItsFilledPart) {
    const ScreenRect r{{10, 10}, {110, 30}};
    for (float fill : {1.0f, 0.25f}) {
        UiDrawItem items[] = {image(r, {1, 0, 0, 1}, fill)};
        batch.build(items);
        ASSERT_EQ(batch.quadCount(), 1);
        Box b = bounds(batch.vertices());
        EXPECT_FLOAT_EQ(b.min.x, 10.0f);
        // Filling shortens the quad from the right only: at 0.25 the width of 100 becomes 25 and
        // the right edge sits at 35.
        EXPECT_FLOAT_EQ(b.max.x, 10.0f + 100.0f * fill);
        EXPECT_FLOAT_EQ(b.min.y, 10.0f);
        EXPECT_FLOAT_EQ(b.max.y, 30.0f);
        EXPECT_EQ(batch.vertices()[0].color, glm::vec4(1, 0, 0, 1));
    }
    UiDrawItem empty[] = {image(r, {1, 1, 1, 1}, 0.0f)};
    batch.build(empty);
    EXPECT_EQ(batch.quadCount(), 0) << "an empty bar draws nothing";
}

TEST_F(UiBatchTest, PanelsAndTextShareTheAtlasInOneRange) {
    UiDrawItem items[] = {image({{0, 0}, {100, 100}}), label("Hello", {{0, 0}, {100, 100}}, TextAlignment::UpperLeft),
                          image({{10, 10}, {20, 20}})};
    batch.build(items);
    ASSERT_EQ(batch.ranges().size(), 1u);
    // One panel, five letters and another panel make 7 quads, or 42 vertices. The panels take
    // their colour from the solid block in the glyph atlas, so no change of texture is needed
    // around the text.
    EXPECT_EQ(batch.ranges()[0].count, batch.quadCount() * 6);
    EXPECT_EQ(batch.quadCount(), 1 + 5 + 1);
}

TEST_F(UiBatchTest, SpritesBreakTheBatchOnlyWhereTheTextureChanges) {
    // Two by two pixels of four bytes each make the 16 bytes.
    auto a = std::make_shared<Sprite>(Sprite{"A", 2, 2, std::vector<uint8_t>(16, 255)});
    auto b = std::make_shared<Sprite>(Sprite{"B", 2, 2, std::vector<uint8_t>(16, 255)});
    // The order becomes none, a, a, none, b. The two neighbours with the same sprite merge into
    // one range of 12 vertices, while the return to no sprite opens a new one, giving four in all.
    // Items are not reordered to save ranges, since later ones are drawn over earlier ones.
    std::vector<UiDrawItem> items(5, image({{0, 0}, {50, 50}}, glm::vec4(1.0f), 0.5f));
    items[1].spriteAsset = a;
    items[2].spriteAsset = a;
    items[4].spriteAsset = b;
    batch.build(items);
    ASSERT_EQ(batch.ranges().size(), 4u);
    EXPECT_EQ(batch.ranges()[0].sprite, nullptr);
    EXPECT_EQ(batch.ranges()[1].sprite, a);
    EXPECT_EQ(batch.ranges()[1].count, 12);
    EXPECT_EQ(batch.ranges()[2].sprite, nullptr);
    EXPECT_EQ(batch.ranges()[3].sprite, b);
    // A sprite's rows run from the top, and a half fill shows its left half.
    const UiVertex& lowerLeft = batch.vertices()[static_cast<size_t>(batch.ranges()[1].first)];
    // A quad's vertices start at the lower left, and the third is the upper right. With y up and
    // sprite rows running from the top, the lower edge has v 1 and the upper edge v 0.
    const UiVertex& upperRight = batch.vertices()[static_cast<size_t>(batch.ranges()[1].first) + 2];
    EXPECT_EQ(lowerLeft.uv, glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(upperRight.uv, glm::vec2(0.5f, 0.0f));
    EXPECT_EQ(lowerLeft.sprite, 1.0f);
}

struct AlignCase {
    const char* name;
    TextAlignment alignment;
    int column;  // 0 left, 1 centre, 2 right
    int row;     // 0 upper, 1 middle, 2 lower
};

// Found by gtest through the argument's type; failures then show the case's name instead of its
// raw bytes.
void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class TextAlignmentTest : public UiBatchTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignmentTest, CapitalsSitWhereTheAlignmentSays) {
    const AlignCase& c = GetParam();
    const ScreenRect r{{100, 200}, {500, 320}};
    const float size = 40.0f;
    // These letters have no parts below the baseline, so the bounds are those of the capitals
    // alone.
    UiDrawItem items[] = {label("HEH", r, c.alignment, size)};
    batch.build(items);
    ASSERT_EQ(batch.quadCount(), 3);
    Box b = bounds(batch.vertices());
    // 4.8 for the size of 40: a glyph's own side margins keep its quad from touching the
    // rectangle's edge exactly.
    const float slack = 0.12f * size;
    if (c.column == 0) {
        EXPECT_NEAR(b.min.x, r.min.x, slack);
    }
    if (c.column == 1) {
        EXPECT_NEAR((b.min.x + b.max.x) * 0.5f, r.center().x, slack);
    }
    if (c.column == 2) {
        EXPECT_NEAR(b.max.x, r.max.x, slack);
    }
    EXPECT_GE(b.min.y, r.min.y);
    EXPECT_LE(b.max.y, r.max.y);
    // The upper and lower rows allow a gap of up to 12, as a line of text has room above and below
    // its capitals. The middle row is held to 1.5, so the capitals themselves must be centred.
    if (c.row == 0) {
        EXPECT_NEAR(b.max.y, r.max.y, 0.3f * size);
    }
    if (c.row == 1) {
        EXPECT_NEAR((b.min.y + b.max.y) * 0.5f, r.center().y, 1.5f);
    }
    if (c.row == 2) {
        EXPECT_NEAR(b.min.y, r.min.y, 0.3f * size);
    }
}

INSTANTIATE_TEST_SUITE_P(
    All, TextAlignmentTest,
    ::testing::Values(AlignCase{"UpperLeft", TextAlignment::UpperLeft, 0, 0},
                      AlignCase{"UpperCenter", TextAlignment::UpperCenter, 1, 0},
                      AlignCase{"UpperRight", TextAlignment::UpperRight, 2, 0},
                      AlignCase{"MiddleLeft", TextAlignment::MiddleLeft, 0, 1},
                      AlignCase{"MiddleCenter", TextAlignment::MiddleCenter, 1, 1},
                      AlignCase{"MiddleRight", TextAlignment::MiddleRight, 2, 1},
                      AlignCase{"LowerLeft", TextAlignment::LowerLeft, 0, 2},
                      AlignCase{"LowerCenter", TextAlignment::LowerCenter, 1, 2},
                      AlignCase{"LowerRight", TextAlignment::LowerRight, 2, 2}),
    [](const ::testing::TestParamInfo<AlignCase>& i) { return std::string(i.param.name); });

TEST_F(UiBatchTest, TextScalesWithItsFontSize) {
    const ScreenRect r{{0, 0}, {1000, 200}};
    UiDrawItem small[] = {label("Carrots", r, TextAlignment::LowerLeft, 20.0f)};
    batch.build(small);
    Box a = bounds(batch.vertices());
    UiDrawItem big[] = {label("Carrots", r, TextAlignment::LowerLeft, 60.0f)};
    batch.build(big);
    Box b = bounds(batch.vertices());
    // 60 over 20 is 3, and the 0.15 leaves 5 percent for rounding.
    EXPECT_NEAR((b.max.x - b.min.x) / (a.max.x - a.min.x), 3.0f, 0.15f);
}

TEST_F(UiBatchTest, CharactersTheAtlasLacksShowAsQuestionMarks) {
    const ScreenRect r{{0, 0}, {400, 100}};
    // The literal is split before the b because a hex escape swallows every hex digit after it,
    // and b is one. The sign's three UTF-8 bytes must count as one character, so both labels have
    // equally many vertices.
    UiDrawItem odd[] = {label("a\xE2\x82\xAC" "b", r, TextAlignment::UpperLeft)};  // a, the euro sign, b
    batch.build(odd);
    std::vector<UiVertex> withEuro = batch.vertices();
    UiDrawItem plain[] = {label("a?b", r, TextAlignment::UpperLeft)};
    batch.build(plain);
    ASSERT_EQ(withEuro.size(), batch.vertices().size());
    for (size_t i = 0; i < withEuro.size(); ++i) EXPECT_EQ(withEuro[i].uv, batch.vertices()[i].uv);
}

TEST_F(UiBatchTest, LightLabelsGetADarkShadowBehindThemAndDarkOnesNone) {
    const ScreenRect r{{0, 0}, {400, 100}};
    UiDrawItem dark[] = {label("Best", r, TextAlignment::MiddleCenter, 30.0f, {0.1f, 0.1f, 0.1f, 1})};
    batch.build(dark);
    EXPECT_EQ(batch.quadCount(), 4);
    UiDrawItem light[] = {label("Best", r, TextAlignment::MiddleCenter, 30.0f, {1, 1, 1, 0.5f})};
    batch.build(light);
    ASSERT_EQ(batch.quadCount(), 8);
    const UiVertex& shadow = batch.vertices()[0];
    // Four shadow quads of six vertices come first, so this is the first vertex of the first
    // letter, and vertex 0 is the same corner of that letter's shadow.
    const UiVertex& glyph = batch.vertices()[4 * 6];
    EXPECT_EQ(glm::vec3(shadow.color), glm::vec3(0.0f)) << "drawn first, under the glyphs";
    // The shadow fades along with its label: half the label's opacity means half the shadow's.
    EXPECT_FLOAT_EQ(shadow.color.a, 0.5f * UiBatch::kShadowAlpha);
    EXPECT_GT(shadow.position.x, glyph.position.x);
    EXPECT_LT(shadow.position.y, glyph.position.y) << "down and to the right";
    EXPECT_EQ(glyph.color, glm::vec4(1, 1, 1, 0.5f));
}

TEST_F(UiBatchTest, APressedItemIsDarkerButNoMoreSeeThrough) {
    UiDrawItem items[] = {image({{0, 0}, {10, 10}}, {1, 0.5f, 0.2f, 0.8f})};
    items[0].pressed = true;
    batch.build(items);
    ASSERT_EQ(batch.quadCount(), 1);
    glm::vec4 c = batch.vertices()[0].color;
    EXPECT_NEAR(c.r, UiBatch::kPressedShade, 1e-6);
    EXPECT_NEAR(c.g, 0.5f * UiBatch::kPressedShade, 1e-6);
    EXPECT_NEAR(c.b, 0.2f * UiBatch::kPressedShade, 1e-6);
    EXPECT_FLOAT_EQ(c.a, 0.8f);
}

TEST_F(UiBatchTest, TheBusyWheelLeadsWithItsDarkestSpokeWhereItHasTurnedTo) {
    UiDrawItem wheel;
    wheel.kind = UiDrawItem::Kind::Spinner;
    wheel.rect = {{100, 100}, {200, 200}};
    wheel.color = {1, 1, 1, 1};
    // A turn of 90 degrees takes the leading spoke from straight up to the right, so positive
    // rotation is clockwise.
    for (auto [rotation, expected] : {std::pair{0.0f, glm::vec2(0, 1)}, std::pair{90.0f, glm::vec2(1, 0)}}) {
        wheel.rotation = rotation;
        UiDrawItem items[] = {wheel};
        batch.build(items);
        ASSERT_EQ(batch.quadCount(), 12);
        Box all = bounds(batch.vertices());
        EXPECT_GE(all.min.x, 100.0f);
        EXPECT_LE(all.max.x, 200.0f);
        // The most opaque spoke's middle, from the wheel's centre.
        size_t best = 0;
        for (size_t q = 0; q < 12; ++q)
            if (batch.vertices()[q * 6].color.a > batch.vertices()[best * 6].color.a) best = q;
        glm::vec2 mid(0.0f);
        // The two triangles of a quad share a diagonal, so two opposite corners are counted twice;
        // the mean of the six is still the quad's middle.
        for (size_t k = 0; k < 6; ++k) mid += batch.vertices()[best * 6 + k].position / 6.0f;
        glm::vec2 dir = glm::normalize(mid - glm::vec2(150, 150));
        EXPECT_NEAR(dir.x, expected.x, 1e-3) << "rotation " << rotation;
        EXPECT_NEAR(dir.y, expected.y, 1e-3) << "rotation " << rotation;
    }
}

TEST_F(UiBatchTest, TheAtlasHasASolidBlockBelowTheGlyphs) {
    ASSERT_GT(batch.atlasHeight(), UiBatch::kSolidRows);
    const auto& px = batch.atlasPixels();
    ASSERT_EQ(px.size(), static_cast<size_t>(batch.atlasWidth() * batch.atlasHeight()));
    for (int y = batch.atlasHeight() - UiBatch::kSolidRows; y < batch.atlasHeight(); ++y)
        for (int x = 0; x < batch.atlasWidth(); ++x) ASSERT_EQ(px[static_cast<size_t>(y * batch.atlasWidth() + x)], 255);
    // The panels' texel is inside that block.
    UiDrawItem items[] = {image({{0, 0}, {1, 1}})};
    batch.build(items);
    float v = batch.vertices()[0].uv.y * static_cast<float>(batch.atlasHeight());
    EXPECT_GT(v, static_cast<float>(batch.atlasHeight() - UiBatch::kSolidRows));
    // Leaves out the solid rows at the end, so the full pixels counted belong to glyphs.
    EXPECT_EQ(std::count(px.begin(), px.end() - batch.atlasWidth() * UiBatch::kSolidRows, uint8_t{255}) > 0, true)
        << "glyph coverage is there too";
}

}  // namespace
