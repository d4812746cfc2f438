/*
 * Turns a sound file into a clip that knows its length but holds no samples. Loading goes through
 * Resources with `open` as the reader, which picks a length function by extension; a negative
 * length means failure, with the reason in `error`.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/WavHeader.h"
#include "engine/core/Resources.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace carrot {

namespace {

double wavLength(const std::filesystem::path& file, std::string& error) {
    WavHeader h;
    return WavHeader::read(file, h, error) ? h.seconds() : -1.0;
}

double oggLength(const std::filesystem::path& file, std::string& error) {
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_filename(file.c_str(), &err, nullptr);
    if (!v) {
        error = "not an Ogg Vorbis file (error " + std::to_string(err) + ")";
        return -1.0;
    }
    double len = stb_vorbis_stream_length_in_seconds(v);
    stb_vorbis_close(v);
    return len;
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
