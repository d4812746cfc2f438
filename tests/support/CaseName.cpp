/*
 * Turns free text into a test name part by keeping letters and digits and joining the pieces with
 * single underscores.
 */
#include "support/CaseName.h"

#include <cctype>

namespace testing_support {

std::string caseName(std::string_view text) {
    auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    bool gap = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A minus counts as a sign only before a digit and not after a letter or digit: "3-5"
        // gives "3_5".
        bool sign = c == '-' && i + 1 < text.size() && digit(text[i + 1]) && (i == 0 || !alnum(text[i - 1]));
        if (!alnum(c) && !sign) {
            gap = true;
            continue;
        }
        if (gap && !out.empty()) out += '_';
        gap = false;
        if (sign)
            out += "minus";
        else
            out += c;
    }
    return out.empty() ? "_" : out;
}

}  // namespace testing_support
