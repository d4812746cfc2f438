#include "engine/core/JsonError.h"

#include <algorithm>

namespace carrot {

std::string describeJsonError(const std::string& text, const nlohmann::json::parse_error& e) {
    // The byte index counts from 1 and points at the last character read.
    size_t end = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
    size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(end), '\n'));
    size_t lineStart = text.rfind('\n', end == 0 ? 0 : end - 1);
    size_t column = lineStart == std::string::npos || end == 0 ? end + 1 : end - lineStart;
    std::string where = "line " + std::to_string(line) + ", column " + std::to_string(column);
    // The reason is the library's fixed text up to the quoted token, if any.
    std::string what = e.what();
    size_t from = what.find(": ", what.find("parse error"));
    if (from == std::string::npos) return where;
    std::string reason = what.substr(from + 2);
    size_t quote = reason.find("; last read");
    if (quote != std::string::npos) reason.resize(quote);
    return where + ": " + reason;
}

}  // namespace carrot
