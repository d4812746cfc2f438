/*
 * Lays out one single-channel texture at construction, glyph coverage first and solid rows after
 * it, then on each build turns the draw items into triangles in item order. Images, text and
 * spinner spokes all end in quad, which appends six vertices and opens a new range when the
 * texture changes. The font is held by reference and must outlive the batch.
 */
#include "engine/render/gl/UiBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Sprite.h"
#include "engine/ui/TextFit.h"

namespace carrot {
namespace {
constexpr int kSpinnerSpokes = 12;
}  // namespace

UiBatch::UiBatch(Font& font) : font_(font), atlas_(font.atlas()) {
    // The solid block needs kSolidRows columns as well as rows, even when the font has no glyphs:
    // an atlas of width 0 then gives a 4 x 4 texture with solidUv_ at (0.5, 0.5).
    width_ = std::max(atlas_.width, kSolidRows);
    int glyphRows = atlas_.glyphs.empty() ? 0 : atlas_.height;
    height_ = glyphRows + kSolidRows;
    pixels_.assign(static_cast<size_t>(width_ * height_), 0);
    if (glyphRows > 0)
        for (int y = 0; y < glyphRows; ++y)
            std::copy_n(atlas_.coverage.begin() + static_cast<long>(y) * atlas_.width, atlas_.width,
                        pixels_.begin() + static_cast<long>(y) * width_);
    std::fill(pixels_.begin() + static_cast<long>(glyphRows) * width_, pixels_.end(), uint8_t{255});
    // The middle of the solid block, far from any glyph's edge so filtering never blends one in.
    solidUv_ = {static_cast<float>(kSolidRows) * 0.5f / static_cast<float>(width_),
                (static_cast<float>(glyphRows) + static_cast<float>(kSolidRows) * 0.5f) / static_cast<float>(height_)};
}

void UiBatch::quad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, glm::vec2 uvA, glm::vec2 uvC,
                   const glm::vec4& color, const std::shared_ptr<Sprite>& sprite) {
    // a lower left, b lower right, c upper right, d upper left; uvA at a, uvC at c.
    if (ranges_.empty() || ranges_.back().sprite != sprite)
        ranges_.push_back({sprite, static_cast<int>(vertices_.size()), 0});
    // Stored per vertex, this flag makes the fragment shader either multiply by the sprite's texel
    // or use the atlas's red channel as alpha.
    float s = sprite ? 1.0f : 0.0f;
    glm::vec2 uvB(uvC.x, uvA.y), uvD(uvA.x, uvC.y);
    const UiVertex v[6] = {{a, uvA, color, s}, {b, uvB, color, s}, {c, uvC, color, s},
                           {a, uvA, color, s}, {c, uvC, color, s}, {d, uvD, color, s}};
    vertices_.insert(vertices_.end(), std::begin(v), std::end(v));
    ranges_.back().count += 6;
}

void UiBatch::rect(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color,
                   const std::shared_ptr<Sprite>& sprite) {
    // A rectangle without area adds no vertices and opens no range, so it cannot split a run of
    // quads on one texture.
    if (max.x <= min.x || max.y <= min.y) return;
    quad(min, {max.x, min.y}, max, {min.x, max.y}, uvMin, uvMax, color, sprite);
}

void UiBatch::text(const UiDrawItem& item, const glm::vec4& color) {
    // pixelSize is the divisor of the scale in glyphs, so a zero must stop here.
    if (atlas_.glyphs.empty() || atlas_.pixelSize <= 0.0f || item.fontSize <= 0.0f) return;
    // Light labels get a soft dark shadow, so they read over a bright sky as well as over a dark panel.
    bool shadowed = glm::dot(glm::vec3(color), glm::vec3(0.299f, 0.587f, 0.114f)) > kShadowedLuma;
    // A whole number of pixels, at least one: size 16 gives 1, size 40 gives 2. With y up, the
    // shadow falls to the right and below.
    float offset = std::max(1.0f, std::round(item.fontSize * 0.05f));
    TextFit::place(font_, item.text, item.fontSize, item.rect, item.alignment, [&](std::string_view line, glm::vec2 at, float) {
        // Whole pixels for the pen keep small glyphs crisp.
        glm::vec2 pen(std::round(at.x), std::round(at.y));
        // Goes in before the label so that the label covers it; its alpha follows the label's, so
        // both fade together.
        if (shadowed) glyphs(line, item.fontSize, pen + glm::vec2(offset, -offset), glm::vec4(0.0f, 0.0f, 0.0f, color.a * kShadowAlpha));
        glyphs(line, item.fontSize, pen, color);
    });
}

void UiBatch::glyphs(std::string_view line, float size, glm::vec2 pen, const glm::vec4& color) {
    float scale = size / atlas_.pixelSize;
    float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // The loop has no step of its own: nextCodepoint moves i past the character it reads.
    for (size_t i = 0; i < line.size();) {
        uint32_t cp = nextCodepoint(line, i);
        const Font::Glyph* g = atlas_.glyph(cp);
        // A character the font lacks shows as '?'; if that is missing too, it is skipped and takes
        // no room.
        if (!g) g = atlas_.glyph('?');
        if (!g) continue;
        // A glyph with an empty box, such as a space, draws nothing but still moves the pen.
        if (g->x1 > g->x0 && g->y1 > g->y0) {
            // The pen's y runs up while yoff runs down, hence the minus: a yoff of -10 at scale 2
            // puts the top 20 pixels above the pen.
            float left = pen.x + g->xoff * scale, top = pen.y - g->yoff * scale;
            float right = left + static_cast<float>(g->x1 - g->x0) * scale;
            float bottom = top - static_cast<float>(g->y1 - g->y0) * scale;
            // Atlas rows run from the top: the glyph's lower edge is its larger row.
            rect({left, bottom}, {right, top}, {static_cast<float>(g->x0) / w, static_cast<float>(g->y1) / h},
                 {static_cast<float>(g->x1) / w, static_cast<float>(g->y0) / h}, color, nullptr);
        }
        pen.x += g->xadvance * scale;
    }
}

void UiBatch::spinner(const UiDrawItem& item) {
    glm::vec2 c = item.rect.center();
    float side = std::min(item.rect.size().x, item.rect.size().y);
    float inner = side * 0.22f, outer = side * 0.48f, halfWidth = side * 0.045f;
    // With no rotation, spoke 0 points straight up at 90 degrees and spoke 3 to the right at 0.
    // Alpha falls from the full value at spoke 0 to about 0.22 of it at spoke 11.
    for (int k = 0; k < kSpinnerSpokes; ++k) {
        // Clockwise; the spoke in front is the darkest, the ones behind it fade out.
        float angle = glm::radians(90.0f - item.rotation - 360.0f * static_cast<float>(k) / kSpinnerSpokes);
        glm::vec2 dir(std::cos(angle), std::sin(angle)), side2(-dir.y, dir.x);
        glm::vec4 color = item.color;
        color.a *= 1.0f - static_cast<float>(k) / kSpinnerSpokes * 0.85f;
        glm::vec2 a = c + dir * inner - side2 * halfWidth, b = c + dir * inner + side2 * halfWidth;
        glm::vec2 cc = c + dir * outer + side2 * halfWidth, d = c + dir * outer - side2 * halfWidth;
        quad(a, b, cc, d, solidUv_, solidUv_, color, nullptr);
    }
}

void UiBatch::build(std::span<const UiDrawItem> items) {
    // The last build's output is dropped here; until then its ranges keep their sprites alive.
    vertices_.clear();
    ranges_.clear();
    for (const UiDrawItem& it : items) {
        glm::vec4 color = it.color;
        // Only the colour darkens, not the alpha. The spinner reads the item's own colour, so this
        // does not reach it.
        if (it.pressed) color = glm::vec4(glm::vec3(color) * kPressedShade, color.a);
        switch (it.kind) {
        case UiDrawItem::Kind::Image: {
            ScreenRect r = it.filledRect();
            const std::shared_ptr<Sprite>& sp = it.spriteAsset;
            // The right-hand u is the fill, so at 0.25 only the left quarter of the picture is
            // sampled. An image with no sprite, or one of zero size, becomes a plain panel in the
            // item's colour.
            if (sp && sp->width > 0 && sp->height > 0)
                rect(r.min, r.max, {0.0f, 1.0f}, {it.fill, 0.0f}, color, sp);  // sprite rows run from the top
            else
                rect(r.min, r.max, solidUv_, solidUv_, color, nullptr);
            break;
        }
        case UiDrawItem::Kind::Text: text(it, color); break;
        case UiDrawItem::Kind::Spinner: spinner(it); break;
        }
    }
}

}  // namespace carrot
