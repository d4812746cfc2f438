#include "engine/core/Log.h"

#include <cstdio>

namespace carrot {
namespace {
std::vector<std::string>& store() {
    static std::vector<std::string> lines;
    return lines;
}
bool echo = false;

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one (overlong forms, surrogates
// and code points past U+10FFFF included).
size_t utf8Length(const std::string& s, size_t i) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = at(i);
    if (c < 0x80) return 1;
    size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((at(i + k) & 0xC0) != 0x80) return 0;
    unsigned char c1 = at(i + 1);
    if (c == 0xE0 && c1 < 0xA0) return 0;
    if (c == 0xED && c1 > 0x9F) return 0;
    if (c == 0xF0 && c1 < 0x90) return 0;
    if (c == 0xF4 && c1 > 0x8F) return 0;
    return n;
}
}  // namespace

std::string Log::validUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t n = utf8Length(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD for each byte that is not part of a well-formed sequence
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

void Log::write(const std::string& line) {
    store().push_back(validUtf8(line));
    if (echo) std::fprintf(stderr, "%s\n", store().back().c_str());
}
const std::vector<std::string>& Log::lines() { return store(); }
void Log::clear() { store().clear(); }
void Log::setEcho(bool e) { echo = e; }
bool Log::contains(const std::string& text) {
    for (auto& l : store())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace carrot
