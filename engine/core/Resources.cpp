#include "engine/core/Resources.h"

#include <stb_image.h>

#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Content.h"
#include "engine/core/Excerpt.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"

namespace carrot {

namespace {

// The largest sound or image the game loads (its own are some 200 KB).
constexpr size_t kMaxResourceBytes = 64 * 1024 * 1024;

// What has been loaded from the current content folder; a path that failed is kept as nullptr so that
// it is reported once.
struct Cache {
    std::filesystem::path root;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> sounds;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
};

Cache& cache() {
    static Cache c;
    if (c.root != Content::root()) {
        c.sounds.clear();
        c.sprites.clear();
        c.root = Content::root();
    }
    return c;
}

template <class T, class Load>
std::shared_ptr<T> cached(std::map<std::string, std::shared_ptr<T>, std::less<>>& map, const std::string& path,
                          std::initializer_list<const char*> exts, Load load) {
    auto it = map.find(path);
    if (it != map.end()) return it->second;
    std::shared_ptr<T> got;
    std::filesystem::path file = Content::find(path, exts);
    std::error_code ec;
    if (file.empty()) {
        Log::write("resource not found: " + excerpt(path));
    } else if (std::filesystem::file_size(file, ec) > kMaxResourceBytes || ec) {
        // Checked before a decoder reads it: a huge file would take as much memory and more.
        Log::write("resource not readable: " + excerpt(path) + " (" + file.string() + ": larger than " +
                   describeSize(kMaxResourceBytes) + ")");
    } else {
        std::string error;
        got = load(file, error);
        if (!got) Log::write("resource not readable: " + path + " (" + file.string() + ": " + error + ")");
    }
    map.emplace(path, got);
    return got;
}

}  // namespace

std::shared_ptr<AudioClip> Resources::loadSound(const std::string& path) {
    return cached(cache().sounds, path, {".wav", ".ogg"},
                  [&](const std::filesystem::path& file, std::string& error) {
                      return AudioClip::open(path, file, error);
                  });
}

std::shared_ptr<Sprite> Resources::loadSprite(const std::string& path) {
    return cached(cache().sprites, path, {".png"},
                  [&](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Sprite> {
                      int w = 0, h = 0, n = 0;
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
                  });
}

void Resources::clear() {
    cache().sounds.clear();
    cache().sprites.clear();
}

}  // namespace carrot
