#include "engine/audio/OggVorbisHeader.h"

#include <algorithm>
#include <fstream>

#include "engine/audio/WavHeader.h"

namespace carrot {

namespace {

uint64_t le(const std::string& s, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
    return v;
}

constexpr size_t kPageHeader = 27;  // "OggS", version, flags, granule (8), serial, sequence, checksum, segments

}  // namespace

bool OggVorbisHeader::parse(const std::string& head, const std::string& tail, OggVorbisHeader& out, std::string& error) {
    if (head.size() < kPageHeader || head.compare(0, 4, "OggS") != 0) {
        error = "not an Ogg file";
        return false;
    }
    const size_t segments = static_cast<unsigned char>(head[26]);
    const size_t packet = kPageHeader + segments;
    if (head.size() < packet + 16 || head[packet] != 1 || head.compare(packet + 1, 6, "vorbis") != 0) {
        error = "no Vorbis stream in the Ogg file";
        return false;
    }
    out.channels = static_cast<uint8_t>(head[packet + 11]);
    out.sampleRate = static_cast<uint32_t>(le(head, packet + 12, 4));
    if (out.channels == 0 || out.sampleRate < WavHeader::kMinSampleRate) {
        error = "a Vorbis stream of " + std::to_string(out.channels) + " channels at " + std::to_string(out.sampleRate) + " Hz";
        return false;
    }
    // The last page that begins in the tail: its granule position is the stream's length in samples.
    for (size_t at = tail.size() >= kPageHeader ? tail.size() - kPageHeader : std::string::npos; at != std::string::npos;
         at = at == 0 ? std::string::npos : at - 1) {
        if (tail.compare(at, 4, "OggS") != 0 || tail[at + 4] != 0) continue;
        const uint64_t granule = le(tail, at + 6, 8);
        if (granule == ~uint64_t{0} || granule == 0) continue;  // no packet ends on it, or only the headers do
        out.samples = granule;
        if (out.seconds() > WavHeader::kMaxSeconds) {
            error = "a Vorbis stream of " + std::to_string(out.seconds()) + " s, longer than a sound may be";
            return false;
        }
        return true;
    }
    error = "the Ogg file has no last page (cut short?)";
    return false;
}

bool OggVorbisHeader::read(const std::filesystem::path& file, OggVorbisHeader& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (!in || ec) {
        error = "cannot be read";
        return false;
    }
    const auto ends = static_cast<size_t>(std::min<uintmax_t>(size, kEndBytes));
    std::string head(ends, '\0'), tail(ends, '\0');
    in.read(head.data(), static_cast<std::streamsize>(ends));
    in.seekg(static_cast<std::streamoff>(size - ends));
    in.read(tail.data(), static_cast<std::streamsize>(ends));
    if (!in) {
        error = "cannot be read";
        return false;
    }
    return parse(head, tail, out, error);
}

}  // namespace carrot
