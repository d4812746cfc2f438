#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace carrot {

// Where and why `text` is not JSON, as "line L, column C: reason", never quoting the text itself
// (the library's own message quotes the last token, which may be anything the file holds).
std::string describeJsonError(const std::string& text, const nlohmann::json::parse_error& e);

}  // namespace carrot
