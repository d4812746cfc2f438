#pragma once
#include <algorithm>
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "engine/ui/TextAlignment.h"
#include "engine/ui/UiRect.h"

namespace carrot {

class Font;

// Sets a label in its box so that it never runs out of it: broken into lines at spaces (when the label
// wraps) and at line breaks, then brought down from its font size until every line fits the box's width
// and the lines together its height. The same placement serves drawing and the dump.
class TextFit {
public:
    struct Result {
        float size = 0.0f;  // pixels; 0 when nothing fits (an empty box)
        std::string lines;  // the text with '\n' between its lines
    };
    // `lines` keeps its capacity, so refitting a changing score allocates nothing once it has grown.
    static void fit(const Font& font, std::string_view text, glm::vec2 box, float size, bool wrap, Result& out);

    // Height of one line: the font's ascent to descent.
    static float lineHeight(const Font& font, float size);

    // Walks the lines of a fitted text placed in `box` by `alignment`: f(line, pen, width) for each, the
    // pen on the line's baseline at its left end, the line without the spaces at its ends.
    template <class F>
    static void place(const Font& font, std::string_view lines, float size, const ScreenRect& box, TextAlignment alignment,
                      F&& f);
    // The rectangle the placed lines cover (their advance widths, ascent to descent).
    static ScreenRect ink(const Font& font, std::string_view lines, float size, const ScreenRect& box, TextAlignment alignment);

private:
    static int lineCount(std::string_view lines);
    static float ascent(const Font& font, float size);
    static float width(const Font& font, std::string_view line, float size);
};

template <class F>
void TextFit::place(const Font& font, std::string_view lines, float size, const ScreenRect& box, TextAlignment alignment,
                    F&& f) {
    if (size <= 0.0f) return;
    int a = static_cast<int>(alignment);
    int column = a % 3, row = a / 3;  // UpperLeft .. LowerRight, three to a row
    float lh = lineHeight(font, size), block = lh * static_cast<float>(lineCount(lines));
    float top = row == 0 ? box.max.y : row == 1 ? box.center().y + block * 0.5f : box.min.y + block;
    float baseline = top - ascent(font, size);
    for (size_t start = 0;;) {
        size_t end = lines.find('\n', start);
        std::string_view line = lines.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Spaces at a line's ends take no room, so " 42" is centred on its digits.
        line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
        line.remove_suffix(line.size() - (line.find_last_not_of(' ') + 1));
        float w = width(font, line, size);
        float x = column == 0 ? box.min.x : column == 1 ? box.center().x - w * 0.5f : box.max.x - w;
        f(line, glm::vec2(x, baseline), w);
        if (end == std::string_view::npos) break;
        start = end + 1;
        baseline -= lh;
    }
}

}  // namespace carrot
