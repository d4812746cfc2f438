#include "engine/core/JsonError.h"

#include <algorithm>

namespace carrot {
namespace {

// "line L, column C" of the byte at `end` (counted from 0).
std::string position(const std::string& text, size_t end) {
    end = std::min(end, text.size());
    size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(end), '\n'));
    size_t lineStart = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
    size_t column = lineStart == std::string::npos ? end + 1 : end - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Where the nesting first goes deeper than maxDepth, if it does: brackets outside strings are counted.
std::optional<size_t> tooDeep(const std::string& text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

// Where and why `text` is not JSON, as "line L, column C: reason", never quoting the text itself
// (the library's own message quotes the last token, which may be anything the file holds).
std::string describeJsonError(const std::string& text, const nlohmann::json::parse_error& e) {
    // The byte index counts from 1 and points at the last character read.
    std::string where = position(text, e.byte > 0 ? e.byte - 1 : 0);
    // The reason is the library's fixed text up to the quoted token, if any.
    std::string what = e.what();
    size_t from = what.find(": ", what.find("parse error"));
    if (from == std::string::npos) return where;
    std::string reason = what.substr(from + 2);
    size_t quote = reason.find("; last read");
    if (quote != std::string::npos) reason.resize(quote);
    return where + ": " + reason;
}

}  // namespace

std::optional<nlohmann::json> parseJson(const std::string& text, int maxDepth, std::string& why) {
    if (auto at = tooDeep(text, maxDepth)) {
        why = " at " + position(text, *at) + ": nested more than " + std::to_string(maxDepth) + " deep";
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        why = " at " + describeJsonError(text, e);
    } catch (const nlohmann::json::out_of_range&) {
        why = ": a number is out of range";
    }
    return std::nullopt;
}

std::optional<nlohmann::json> parseJsonQuietly(const std::string& text, int maxDepth) {
    if (tooDeep(text, maxDepth)) return std::nullopt;
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

}  // namespace carrot
