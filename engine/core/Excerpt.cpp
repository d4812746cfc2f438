/*
 * Copies bytes one at a time into printable text, escaping as it goes, until the limit is reached
 * or the input ends.
 */
#include "engine/core/Excerpt.h"

namespace carrot {

std::string excerpt(std::string_view bytes, size_t limit) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    size_t shown = 0;
    for (; shown < bytes.size() && out.size() < limit; ++shown) {
        auto c = static_cast<unsigned char>(bytes[shown]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else if (c == '\\') {
            // Doubled, so that a backslash in the input cannot pass for an escape.
            out += "\\\\";
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (shown < bytes.size()) out += "...";
    return out;
}

}  // namespace carrot
