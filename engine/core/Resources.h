#pragma once
#include <memory>
#include <string>

namespace carrot {

class AudioClip;
struct Sprite;

// Sounds and sprites by resource path, relative to the content folder and without an extension
// ("Sound/coin_sound" is content/Sound/coin_sound.wav, or .ogg). Each is loaded once and shared.
// A missing or unreadable resource is said once in the log, naming the path, and yields nullptr.
class Resources {
public:
    static std::shared_ptr<AudioClip> loadSound(const std::string& path);
    static std::shared_ptr<Sprite> loadSprite(const std::string& path);
    // Forgets everything loaded (and every resource already reported missing).
    static void clear();
};

}  // namespace carrot
