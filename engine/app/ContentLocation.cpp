/*
 * Finds the folder that the program loads its content from. A folder named by the user is accepted
 * or refused without looking elsewhere; otherwise the candidates, built from the executable's path
 * and folders fixed at build time, are tried in order and the first with a scene list wins.
 */
#include "engine/app/ContentLocation.h"

#include <algorithm>

namespace carrot {
namespace {
namespace fs = std::filesystem;

constexpr const char* kSceneList = "scenes.json";

bool hasSceneList(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / kSceneList, ec);
}

bool inside(const fs::path& file, const fs::path& dir) {
    std::error_code ec;
    fs::path f = fs::weakly_canonical(file, ec), d = fs::weakly_canonical(dir, ec);
    // Compares whole path components: /a/b/x is inside /a/b, while /a/bc is not.
    auto [a, b] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
    return a == d.end();
}
}  // namespace

std::vector<fs::path> contentCandidates(const fs::path& executable) {
    fs::path here = executable.parent_path();
    std::vector<fs::path> out = {here / "content", here / ".." / "share" / "carrot-lane" / "content"};
    fs::path source = fs::path(CARROT_SOURCE_DIR) / "content";
    // A program in its build tree prefers the source content to an installed copy; the push at the
    // end serves one run from elsewhere.
    if (inside(executable, CARROT_BUILD_DIR)) out.push_back(source);
    out.push_back(CARROT_INSTALLED_CONTENT_DIR);
    out.push_back(source);
    return out;
}

std::optional<fs::path> findContent(const fs::path& executable, const std::string& chosen, std::string& error) {
    if (!chosen.empty()) {
        std::error_code ec;
        if (!fs::is_directory(chosen, ec)) {
            error = "--content " + chosen + ": no such folder";
            return std::nullopt;
        }
        if (!hasSceneList(chosen)) {
            error = "--content " + chosen + ": not a content folder (it has no scene list, " + kSceneList + ")";
            return std::nullopt;
        }
        return fs::path(chosen);
    }
    for (const fs::path& dir : contentCandidates(executable))
        if (hasSceneList(dir)) return dir.lexically_normal();
    error = "no content folder found beside the program (" + (executable.parent_path() / "content").string() +
            ") or installed (" + CARROT_INSTALLED_CONTENT_DIR + "); name one with --content DIR";
    return std::nullopt;
}

fs::path executablePath(const fs::path& fallback) {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    // Made absolute so that its parent folder can be searched for content.
    return ec ? fs::absolute(fallback, ec) : p;
}

}  // namespace carrot
