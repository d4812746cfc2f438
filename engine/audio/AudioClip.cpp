#include "engine/audio/AudioClip.h"

#include "engine/audio/OggVorbisHeader.h"
#include "engine/audio/WavHeader.h"
#include "engine/core/Resources.h"

namespace carrot {

namespace {

double wavLength(const std::filesystem::path& file, std::string& error) {
    WavHeader h;
    return WavHeader::read(file, h, error) ? h.seconds() : -1.0;
}

double oggLength(const std::filesystem::path& file, std::string& error) {
    OggVorbisHeader h;
    return OggVorbisHeader::read(file, h, error) ? h.seconds() : -1.0;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::load(const std::string& path) {
    return Resources::load<AudioClip>(path, {".wav", ".ogg"}, &AudioClip::open);
}

std::shared_ptr<AudioClip> AudioClip::open(const std::string& path, const std::filesystem::path& file,
                                           std::string& error) {
    // The match is exact, so any extension other than ".ogg" is read as WAV.
    double len = file.extension() == ".ogg" ? oggLength(file, error) : wavLength(file, error);
    // A length of 0 still makes a clip.
    if (len < 0.0) return nullptr;
    return std::make_shared<AudioClip>(path, file, len);
}

}  // namespace carrot
