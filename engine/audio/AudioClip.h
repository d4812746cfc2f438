#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace carrot {

// A sound file of the content, known by its resource path ("Sound/coin_sound"). Loaded through
// AudioClip::load; the sound device decodes it again in its own format when it first plays it.
class AudioClip {
public:
    AudioClip(std::string path, std::filesystem::path file, double duration)
        : path_(std::move(path)), file_(std::move(file)), duration_(duration) {}

    // The clip at a resource path, a .wav or else an .ogg, loaded once and shared through Resources; nullptr
    // (said once in the log) when there is none or it is not a sound.
    static std::shared_ptr<AudioClip> load(const std::string& path);
    // Reads a WAV or OGG file to learn its length; nullptr and the reason when it is not a sound.
    static std::shared_ptr<AudioClip> open(const std::string& path, const std::filesystem::path& file,
                                           std::string& error);

    const std::string& path() const { return path_; }
    const std::filesystem::path& file() const { return file_; }
    double duration() const { return duration_; }  // seconds

private:
    std::string path_;
    std::filesystem::path file_;
    double duration_;
};

}  // namespace carrot
