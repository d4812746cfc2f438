#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace carrot {

// The format and length of a RIFF WAVE file of samples (integer PCM or float), read from its chunks
// without decoding them: the core learns a clip's length with no sound library.
struct WavHeader {
    uint32_t sampleRate = 0;
    uint16_t channels = 0;
    uint16_t bitsPerSample = 0;
    uint64_t dataBytes = 0;  // of the data chunk, as far as the file really holds it

    double seconds() const;
    // False and the reason when the file cannot be read or is no WAV file of samples.
    static bool read(const std::filesystem::path& file, WavHeader& out, std::string& error);
    // From the file's first bytes (up to kPrefixBytes) and its whole size.
    static bool parse(const std::string& prefix, uint64_t fileSize, WavHeader& out, std::string& error);
    static constexpr uint64_t kPrefixBytes = 64 * 1024;
    // Sounds are decoded whole at the device's rate: a few samples a second, or a long file, would
    // decode into far more memory than the file takes, so both are refused before decoding.
    static constexpr uint32_t kMinSampleRate = 8000;
    static constexpr double kMaxSeconds = 300.0;
};

}  // namespace carrot
