#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace carrot {

// How deep the game's own data files nest at most (the store, the sandbox's files, scripts, recordings).
constexpr int kMaxDataJsonDepth = 16;

// Parses `text` as JSON whose arrays and objects nest at most `maxDepth` deep: deeper values would
// overflow the stack wherever they are printed or walked. None, with why it is not such JSON (" at line L,
// column C: reason" or ": a number is out of range", to follow "not JSON"), never quoting the text.
std::optional<nlohmann::json> parseJson(const std::string& text, int maxDepth, std::string& why);
// The same, with no reason: for many texts at once, where only whether each is JSON counts (no exception
// is thrown and caught for a bad one).
std::optional<nlohmann::json> parseJsonQuietly(const std::string& text, int maxDepth);

}  // namespace carrot
