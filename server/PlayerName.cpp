#include "server/PlayerName.h"

#include <locale.h>
#include <wctype.h>

#include "server/Token.h"

namespace board {
namespace {

// The code points of `s`, or false when it is not valid UTF-8 (overlong forms and surrogates included).
bool decode(const std::string& s, std::u32string& out) {
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int n = b < 0x80 ? 0 : (b & 0xe0) == 0xc0 ? 1 : (b & 0xf0) == 0xe0 ? 2 : (b & 0xf8) == 0xf0 ? 3 : -1;
        if (n < 0 || i + static_cast<size_t>(n) > s.size() - 1) return false;
        char32_t c = n == 0 ? b : n == 1 ? (b & 0x1f) : n == 2 ? (b & 0x0f) : (b & 0x07);
        for (int k = 1; k <= n; ++k) {
            auto t = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((t & 0xc0) != 0x80) return false;
            c = (c << 6) | (t & 0x3f);
        }
        static const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (c < least[n] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return false;
        out.push_back(c);
        i += static_cast<size_t>(n) + 1;
    }
    return true;
}

void encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

bool unprintable(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f)     // controls
           || c == 0xad || c == 0x061c || c == 0x180e  // soft hyphen, Arabic letter mark, Mongolian separator
           || (c >= 0x200b && c <= 0x200f)            // zero widths, left-to-right and right-to-left marks
           || (c >= 0x2028 && c <= 0x202e)            // line/paragraph separators, embeddings and overrides
           || (c >= 0x2060 && c <= 0x206f)            // word joiner, isolates, other invisible formatting
           || c == 0xfeff || (c >= 0xfff9 && c <= 0xfffb) || (c & 0xfffe) == 0xfffe  // BOM, anchors, nonchars
           || (c >= 0xe0000 && c <= 0xe007f);         // tags
}

locale_t utf8Locale() {
    static locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return l;
}

}  // namespace

std::string PlayerName::check(const std::string& name) {
    std::u32string cs;
    if (!decode(name, cs)) return "a name is UTF-8 text";
    if (cs.empty()) return "a name has at least one character";
    if (cs.size() > kMaxCharacters) return "a name has at most 16 characters";
    for (char32_t c : cs)
        if (unprintable(c)) return "a name holds only printable characters";
    locale_t l = utf8Locale();
    auto space = [&](char32_t c) { return c == ' ' || (l && iswspace_l(static_cast<wint_t>(c), l)); };
    if (space(cs.front()) || space(cs.back())) return "a name neither starts nor ends with a space";
    return {};
}

std::string PlayerName::foldKey(const std::string& name) {
    std::u32string cs;
    if (!decode(name, cs)) return name;
    locale_t l = utf8Locale();
    std::string out;
    for (char32_t c : cs) {
        char32_t lower = c < 0x80 ? static_cast<char32_t>(c >= 'A' && c <= 'Z' ? c + 32 : c)
                         : l      ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), l))
                                  : c;
        encode(lower, out);
    }
    return out;
}

std::string PlayerName::generate() {
    uint32_t n = 0;
    Token::randomBytes(&n, sizeof n);
    return "Bunny-" + std::to_string(1000 + n % 900000);
}

}  // namespace board
