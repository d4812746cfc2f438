#include "engine/core/Resources.h"

#include <stb_image.h>

#include <cstdint>
#include <map>

#include "engine/core/BoundedFile.h"
#include "engine/core/Content.h"
#include "engine/core/Excerpt.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"

namespace carrot {

namespace {

// The largest sound or image the game loads (its own are some 200 KB).
constexpr size_t kMaxResourceBytes = 64 * 1024 * 1024;
// The largest picture it decodes: a small file can hold a huge one, so its size is read before decoding.
constexpr int kMaxSpriteSide = 8192;
constexpr int64_t kMaxSpritePixels = 4096 * 4096;

// What has been loaded from the current content folder, by kind and path; a path that failed is kept as
// nullptr so that it is reported once.
struct Cache {
    std::filesystem::path root;
    std::map<std::type_index, std::map<std::string, std::shared_ptr<void>, std::less<>>> kinds;
};

Cache& cache() {
    static Cache c;
    if (c.root != Content::root()) {
        c.kinds.clear();
        c.root = Content::root();
    }
    return c;
}

std::shared_ptr<Sprite> readSprite(const std::string& path, const std::filesystem::path& file, std::string& error) {
    int w = 0, h = 0, n = 0;
    if (!stbi_info(file.c_str(), &w, &h, &n)) {
        error = stbi_failure_reason();
        return nullptr;
    }
    if (w > kMaxSpriteSide || h > kMaxSpriteSide || int64_t{w} * h > kMaxSpritePixels) {
        error = std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " + std::to_string(kMaxSpritePixels) +
                " or a side over " + std::to_string(kMaxSpriteSide);
        return nullptr;
    }
    stbi_uc* px = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!px) {
        error = stbi_failure_reason();
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->path = path;
    s->width = w;
    s->height = h;
    s->pixels.assign(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return s;
}

}  // namespace

std::shared_ptr<void> Resources::loadAny(std::type_index kind, const std::string& path,
                                         std::initializer_list<const char*> extensions, const AnyReader& read) {
    auto& map = cache().kinds[kind];
    auto it = map.find(path);
    if (it != map.end()) return it->second;
    std::shared_ptr<void> got;
    std::filesystem::path file = Content::find(path, extensions);
    std::error_code ec;
    if (file.empty()) {
        Log::write("resource not found: " + excerpt(path));
    } else if (std::filesystem::file_size(file, ec) > kMaxResourceBytes || ec) {
        // Checked before a decoder reads it: a huge file would take as much memory and more.
        Log::write("resource not readable: " + excerpt(path) + " (" + file.string() + ": larger than " +
                   describeSize(kMaxResourceBytes) + ")");
    } else {
        std::string error;
        got = read(path, file, error);
        if (!got) Log::write("resource not readable: " + path + " (" + file.string() + ": " + error + ")");
    }
    map.emplace(path, got);
    return got;
}

std::shared_ptr<Sprite> Resources::loadSprite(const std::string& path) {
    return load<Sprite>(path, {".png"}, &readSprite);
}

void Resources::clear() { cache().kinds.clear(); }

}  // namespace carrot
