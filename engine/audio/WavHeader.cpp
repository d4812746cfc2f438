#include "engine/audio/WavHeader.h"

#include <algorithm>
#include <fstream>

namespace carrot {

namespace {
// Little-endian read of up to four bytes, starting from the highest: 44 AC 00 00 gives 0xAC44, or
// 44100. The caller makes sure that the bytes lie inside b.
uint32_t le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}
constexpr uint32_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;
}  // namespace

// Needs a header that parse accepted, since a zero field would divide by zero. With 176400 bytes,
// 2 channels, 16 bits and 44100 Hz, a frame is 4 bytes and the result is 1 second.
double WavHeader::seconds() const {
    double frameBytes = channels * (bitsPerSample / 8.0);
    return static_cast<double>(dataBytes) / frameBytes / sampleRate;
}

bool WavHeader::parse(const std::string& b, uint64_t fileSize, WavHeader& out, std::string& error) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        error = "not a WAV file";
        return false;
    }
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        std::string id = b.substr(at, 4);
        uint64_t size = le(b, at + 4, 4);
        size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > b.size()) {
                error = "a WAV format chunk too short";
                return false;
            }
            uint32_t encoding = le(b, body, 2);
            if (encoding != kPcm && encoding != kFloat && encoding != kExtensible) {
                error = "WAV encoding " + std::to_string(encoding) + " is not one of samples";
                return false;
            }
            out.channels = static_cast<uint16_t>(le(b, body + 2, 2));
            out.sampleRate = le(b, body + 4, 4);
            out.bitsPerSample = static_cast<uint16_t>(le(b, body + 14, 2));
            if (out.channels == 0 || out.sampleRate == 0 || out.bitsPerSample == 0 || out.bitsPerSample % 8 != 0) {
                error = "no sample rate, channels or sample size";
                return false;
            }
            if (out.sampleRate < kMinSampleRate) {
                error = "a sample rate of " + std::to_string(out.sampleRate) + " Hz, below " +
                        std::to_string(kMinSampleRate) + " Hz";
                return false;
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                error = "WAV data before its format";
                return false;
            }
            out.dataBytes = std::min<uint64_t>(size, fileSize > body ? fileSize - body : 0);
            if (out.seconds() > kMaxSeconds) {
                error = "longer than " + std::to_string(static_cast<int>(kMaxSeconds)) + " s";
                return false;
            }
            return true;
        }
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    error = haveFormat ? "no WAV data chunk" : "no WAV format chunk";
    return false;
}

bool WavHeader::read(const std::filesystem::path& file, WavHeader& out, std::string& error) {
    std::error_code ec;
    uint64_t fileSize = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        error = "cannot be opened";
        return false;
    }
    // The chunks before the samples are small: a prefix holds them.
    std::string prefix(static_cast<size_t>(std::min<uint64_t>(fileSize, kPrefixBytes)), '\0');
    in.read(prefix.data(), static_cast<std::streamsize>(prefix.size()));
    prefix.resize(static_cast<size_t>(in.gcount()));
    return parse(prefix, fileSize, out, error);
}

}  // namespace carrot
