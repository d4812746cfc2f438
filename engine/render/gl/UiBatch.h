#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/UiSystem.h"

namespace carrot {

struct Sprite;

struct UiVertex {
    glm::vec2 position{0.0f};  // screen pixels, y up
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
    float sprite = 0.0f;  // 0: the atlas's coverage (glyphs, and its solid corner for panels); 1: the sprite
};

// A run of vertices drawn with one texture: the atlas, or a sprite.
struct UiRange {
    std::shared_ptr<Sprite> sprite;  // null: the atlas
    int first = 0;
    int count = 0;
};

// Turns the interface's draw items into triangles (six vertices a quad) over one glyph atlas: panels
// and bars sample the atlas's solid rows, labels its glyphs, pictures their sprite. Consecutive quads
// on the same texture share a range, so a screen of panels and text is one or two draw calls.
class UiBatch {
public:
    static constexpr int kSolidRows = 4;  // added below the glyphs, all covered
    static constexpr float kPressedShade = 0.72f;  // a held button's colour, times this
    static constexpr float kShadowedLuma = 0.6f;   // labels lighter than this get a drop shadow
    static constexpr float kShadowAlpha = 0.45f;

    explicit UiBatch(Font& font);

    // The atlas texture: the font's glyph coverage with kSolidRows of full coverage below.
    int atlasWidth() const { return width_; }
    int atlasHeight() const { return height_; }
    const std::vector<uint8_t>& atlasPixels() const { return pixels_; }

    void build(std::span<const UiDrawItem> items);
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<UiRange>& ranges() const { return ranges_; }
    int quadCount() const { return static_cast<int>(vertices_.size() / 6); }

private:
    void quad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, glm::vec2 uvA, glm::vec2 uvC, const glm::vec4& color,
              const std::shared_ptr<Sprite>& sprite);
    void rect(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color,
              const std::shared_ptr<Sprite>& sprite);
    void text(const UiDrawItem& item, const glm::vec4& color);
    void glyphs(std::string_view line, float size, glm::vec2 pen, const glm::vec4& color);
    void spinner(const UiDrawItem& item);

    Font& font_;
    const Font::Atlas& atlas_;
    int width_ = 0, height_ = 0;
    glm::vec2 solidUv_{0.0f};
    std::vector<uint8_t> pixels_;
    std::vector<UiVertex> vertices_;
    std::vector<UiRange> ranges_;
};

}  // namespace carrot
