/*
 * Finds the size and line breaks at which a label fits its box, and the rectangle its placed lines
 * cover. Fitting tries sizes by breaking the text afresh at each, overwriting the same output
 * string, so the run for the chosen size has to come last. Widths are those of the drawn glyphs,
 * without kerning, both here and in place().
 */
#include "engine/ui/TextFit.h"

#include <algorithm>

#include "engine/ui/Font.h"

namespace carrot {
namespace {

// Breaks `text` into `out` at size s: at every '\n', and (wrapping) at the space before a word that
// would run past maxWidth. Returns the widest line's width and counts the lines.
float breakLines(const Font& font, std::string_view text, float s, bool wrap, float maxWidth, std::string& out, int& count) {
    out.clear();
    count = 0;
    float widest = 0.0f, space = font.drawnWidth(" ", s);
    for (size_t start = 0;;) {
        size_t end = text.find('\n', start);
        std::string_view hard = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (count > 0) out += '\n';
        ++count;
        if (!wrap) {
            out += hard;
            widest = std::max(widest, font.drawnWidth(hard, s));
        } else {
            float line = 0.0f;
            bool first = true;
            // With maxWidth 100, a space of 10 and words of 40, 30 and 50, the first two share a
            // line of 80; the third would make it 140 and starts a new one.
            for (size_t w = 0;;) {
                size_t sp = hard.find(' ', w);
                std::string_view word = hard.substr(w, sp == std::string_view::npos ? std::string_view::npos : sp - w);
                float ww = font.drawnWidth(word, s);
                // The first word is taken however wide it is; if it exceeds maxWidth, the returned
                // width makes fit() reject the size.
                if (first) {
                    line = ww;
                    first = false;
                } else if (line + space + ww <= maxWidth) {
                    out += ' ';
                    line += space + ww;
                } else {
                    widest = std::max(widest, line);
                    out += '\n';
                    ++count;
                    line = ww;
                }
                out += word;
                if (sp == std::string_view::npos) break;
                w = sp + 1;
            }
            widest = std::max(widest, line);
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return widest;
}

}  // namespace

float TextFit::lineHeight(const Font& font, float size) { return font.ascent(size) + font.descent(size); }
// These forwarders let the place() template in the header work with Font only declared there.
float TextFit::ascent(const Font& font, float size) { return font.ascent(size); }
float TextFit::width(const Font& font, std::string_view line, float size) { return font.drawnWidth(line, size); }

int TextFit::lineCount(std::string_view lines) { return 1 + static_cast<int>(std::count(lines.begin(), lines.end(), '\n')); }

void TextFit::fit(const Font& font, std::string_view text, glm::vec2 box, float size, bool wrap, Result& out) {
    out.size = 0.0f;
    // Written as negated comparisons so that NaN is turned away too.
    if (!(size > 0.0f) || !(box.x > 0.0f) || !(box.y > 0.0f)) {
        out.lines.assign(text);
        return;
    }
    auto fits = [&](float s) {
        int count = 0;
        float widest = breakLines(font, text, s, wrap, box.x, out.lines, count);
        return widest <= box.x && lineHeight(font, s) * static_cast<float>(count) <= box.y;
    };
    if (fits(size)) {
        out.size = size;
        return;
    }
    // Smaller never breaks into more lines, so the largest size that fits is found by halving.
    float lo = 0.0f, hi = size;
    // lo is zero or a size that fitted, hi one that did not. Twenty halvings bring them within
    // size / 2^20, about 0.00003 for 32.
    for (int i = 0; i < 20; ++i) {
        float mid = (lo + hi) * 0.5f;
        (fits(mid) ? lo : hi) = mid;
    }
    // The last trial may have been a size that failed, leaving its line breaks in out.lines, so
    // they are made again for lo.
    if (lo > 0.0f) fits(lo);
    out.size = lo;
}

ScreenRect TextFit::ink(const Font& font, std::string_view lines, float size, const ScreenRect& box, TextAlignment alignment) {
    // Stays an empty rectangle at the box's centre when place() visits no line, as for size 0.
    ScreenRect r{box.center(), box.center()};
    bool any = false;
    float up = font.ascent(size), down = font.descent(size);
    place(font, lines, size, box, alignment, [&](std::string_view, glm::vec2 pen, float w) {
        ScreenRect line{{pen.x, pen.y - down}, {pen.x + w, pen.y + up}};
        r.min = any ? glm::min(r.min, line.min) : line.min;
        r.max = any ? glm::max(r.max, line.max) : line.max;
        any = true;
    });
    return r;
}

}  // namespace carrot
