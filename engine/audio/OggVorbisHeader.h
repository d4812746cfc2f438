#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace carrot {

// The format and length of an Ogg Vorbis file, read from its first page (the identification header)
// and its last page (whose granule position counts the samples) without decoding it: the core learns a
// clip's length with no sound library, and the back end's decoder is the only Vorbis code of the program.
struct OggVorbisHeader {
    uint32_t sampleRate = 0;
    uint8_t channels = 0;
    uint64_t samples = 0;  // per channel

    double seconds() const { return sampleRate ? static_cast<double>(samples) / sampleRate : 0.0; }
    // False and the reason when the file cannot be read or is no Ogg Vorbis stream.
    static bool read(const std::filesystem::path& file, OggVorbisHeader& out, std::string& error);
    // From the file's first and last bytes (up to kEndBytes each; both the whole file when it is short).
    static bool parse(const std::string& head, const std::string& tail, OggVorbisHeader& out, std::string& error);
    static constexpr uint64_t kEndBytes = 64 * 1024;  // more than an Ogg page's largest size
};

}  // namespace carrot
