#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace carrot {

// The content folder to load. `chosen` (--content) when given; else the first folder with the scene list of:
// <exe dir>/content, <exe dir>/../share/carrot-lane/content, the source tree's when the program is in its
// build tree, the install prefix's, and the source tree's. None, with a message, when there is none.
std::optional<std::filesystem::path> findContent(const std::filesystem::path& executable, const std::string& chosen,
                                                 std::string& error);

// Where findContent looks, in order, when nothing is chosen.
std::vector<std::filesystem::path> contentCandidates(const std::filesystem::path& executable);

// The running program's own file (from /proc), else `fallback`.
std::filesystem::path executablePath(const std::filesystem::path& fallback);

}  // namespace carrot
