#include "engine/audio/AudioClip.h"

#include <SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace carrot {

namespace {

double wavLength(const std::filesystem::path& file, std::string& error) {
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &buf, &len)) {
        error = SDL_GetError();
        return -1.0;
    }
    SDL_FreeWAV(buf);
    double frameBytes = (SDL_AUDIO_BITSIZE(spec.format) / 8.0) * spec.channels;
    if (spec.freq <= 0 || frameBytes <= 0) {
        error = "no sample rate";
        return -1.0;
    }
    return len / frameBytes / spec.freq;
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

std::shared_ptr<AudioClip> AudioClip::open(const std::string& path, const std::filesystem::path& file,
                                           std::string& error) {
    double len = file.extension() == ".ogg" ? oggLength(file, error) : wavLength(file, error);
    if (len < 0.0) return nullptr;
    return std::make_shared<AudioClip>(path, file, len);
}

}  // namespace carrot
