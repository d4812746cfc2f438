// The content folder and its files: where it is, what may be read from it and how, and the templates read.
#include <map>

#include "engine/core/BoundedFile.h"
#include "engine/core/Content.h"
#include "engine/core/ContentBuild.h"
#include "engine/core/JsonError.h"
#include "engine/core/TemplateCopy.h"

namespace carrot {
namespace {

// A content file is at most this large (the largest the game ships is some 30 KB).
constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

// Held in a function static, so the folder has its default even when another static asks for it
// during startup.
std::filesystem::path& contentRoot() {
    static std::filesystem::path root = std::filesystem::path(CARROT_SOURCE_DIR) / "content";
    return root;
}

// Keyed by the template path without ".json", the same text as Prefab::path. Entries share their
// data with the Prefabs handed out, so those stay valid after the cache is cleared.
std::map<std::string, Prefab>& cache() {
    static std::map<std::string, Prefab> c;
    return c;
}

}  // namespace

namespace content_detail {

// Compares the data pointers, not the JSON: a template made in code under a cached path, or one
// read before the last clearCache, is not counted even if its values are equal.
bool fromContent(const Prefab& p) {
    auto it = cache().find(p.path);
    return it != cache().end() && it->second.data == p.data;
}

}  // namespace content_detail

using content_detail::kMaxJsonDepth;

void Content::setRoot(const std::filesystem::path& dir) {
    contentRoot() = dir;
    clearCache();
}
const std::filesystem::path& Content::root() { return contentRoot(); }
void Content::clearCache() {
    content_detail::forgetPrepared();
    cache().clear();
}

std::filesystem::path Content::find(const std::string& resourcePath, std::initializer_list<const char*> exts) {
    // A refused path and a missing file both give an empty path.
    if (!isInside(resourcePath)) return {};
    for (const char* e : exts) {
        // The extension is added to the text, so a dot already in the name is kept.
        std::filesystem::path p = contentRoot() / (resourcePath + e);
        if (std::filesystem::is_regular_file(p) && resolvesInside(p)) return p;
    }
    return {};
}

bool Content::resolvesInside(const std::filesystem::path& file) {
    std::error_code ec;
    // weakly_canonical accepts a path whose last parts do not exist, so a missing file inside the
    // folder passes here and fails when it is read.
    std::filesystem::path root = std::filesystem::weakly_canonical(contentRoot(), ec);
    if (ec) return false;
    std::filesystem::path real = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    auto r = root.begin(), f = real.begin();
    // Compared part by part: with root /g/content, /g/content2/a fails because "content2" differs
    // from "content", where a text prefix would match. The empty part that a trailing slash leaves
    // on the root ends the loop.
    for (; r != root.end() && !r->empty(); ++r, ++f)
        if (f == real.end() || *f != *r) return false;
    return true;
}

Json Content::readJson(const std::string& relativeFile) {
    std::filesystem::path file = contentRoot() / relativeFile;
    // A symbolic link inside the content folder may lead anywhere: where it really leads must be inside.
    if (!resolvesInside(file)) throw ContentError(relativeFile, "", "", "leads outside the content folder");
    std::string text, why;
    if (!readBoundedFile(file, kMaxFileBytes, text, why)) throw ContentError(relativeFile, "", "", why);
    auto j = parseJson(text, kMaxJsonDepth, why);
    if (!j) throw ContentError(relativeFile, "", "", "bad JSON" + why);
    return std::move(*j);
}

bool Content::isInside(const std::string& resourcePath) {
    std::filesystem::path p(resourcePath);
    // On Windows "C:x" and "\x" are not absolute, yet joining them to the root would replace part
    // of it.
    if (resourcePath.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}

Prefab Content::prefab(const std::string& path) {
    auto it = cache().find(path);
    if (it != cache().end()) return it->second;
    std::string file = path + ".json";
    if (!isInside(path)) throw ContentError(file, "", "", "a template path stays inside the content folder");
    if (!std::filesystem::is_regular_file(contentRoot() / file))
        throw ContentError(file, "", "", "no such template");
    // Stored only after the read succeeds: when readJson throws, the cache is unchanged and the
    // next call reads the file again.
    Prefab p{path, std::make_shared<const Json>(readJson(file))};
    cache()[path] = p;
    return p;
}

}  // namespace carrot
