#pragma once
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeindex>

namespace carrot {

struct Sprite;

// Resources by resource path, relative to the content folder and without an extension
// ("Sound/coin_sound" is content/Sound/coin_sound.wav, or .ogg). Each is loaded once and shared.
// A missing or unreadable resource is said once in the log, naming the path, and yields nullptr.
// Each kind is read by whoever knows it (a sound by audio's AudioClip::load, a sprite here).
class Resources {
public:
    // Reads one resource of kind T from its file; nullptr and the reason when the file is not one.
    template <class T>
    using Reader = std::shared_ptr<T> (*)(const std::string& path, const std::filesystem::path& file,
                                          std::string& error);

    // The resource of kind T at `path`, read by `read` from the first of `extensions` the content has.
    template <class T>
    static std::shared_ptr<T> load(const std::string& path, std::initializer_list<const char*> extensions,
                                   Reader<T> read) {
        return std::static_pointer_cast<T>(loadAny(
            typeid(T), path, extensions,
            [read](const std::string& p, const std::filesystem::path& f, std::string& e) -> std::shared_ptr<void> {
                return read(p, f, e);
            }));
    }
    static std::shared_ptr<Sprite> loadSprite(const std::string& path);
    // Forgets everything loaded (and every resource already reported missing).
    static void clear();

private:
    using AnyReader =
        std::function<std::shared_ptr<void>(const std::string&, const std::filesystem::path&, std::string&)>;
    static std::shared_ptr<void> loadAny(std::type_index kind, const std::string& path,
                                         std::initializer_list<const char*> extensions, const AnyReader& read);
};

}  // namespace carrot
