#include "engine/audio/OggVorbisHeader.h"

#include <gtest/gtest.h>

#include "support/CaseName.h"

using carrot::OggVorbisHeader;

namespace {

std::string le(uint64_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
// One Ogg page holding one packet (checksums are not looked at).
std::string page(uint64_t granule, const std::string& packet) {
    return "OggS" + std::string(1, '\0') + std::string(1, '\x02') + le(granule, 8) + le(7, 4) + le(0, 4) + le(0, 4) +
           std::string(1, '\x01') + std::string(1, static_cast<char>(packet.size())) + packet;
}
std::string identification(uint32_t channels, uint32_t rate) {
    return std::string(1, '\x01') + "vorbis" + le(0, 4) + std::string(1, static_cast<char>(channels)) + le(rate, 4) +
           le(0, 4) + le(64000, 4) + le(0, 4) + std::string(1, '\xb8') + std::string(1, '\x01');
}

struct Case {
    const char* name;
    std::string bytes;
    double seconds;     // < 0: refused
    const char* error;  // the reason, when refused
};

const Case kCases[] = {
    {"MonoAt22050", page(0, identification(1, 22050)) + page(~uint64_t{0}, "xx") + page(22050 * 96, "yy"), 96.0, ""},
    {"LastPageEndsNoPacket", page(0, identification(2, 44100)) + page(44100 * 3, "a") + page(~uint64_t{0}, "b"), 3.0, ""},
    {"NotOgg", "RIFF....WAVEfmt " + std::string(40, '\0'), -1, "not an Ogg file"},
    {"OtherCodec", page(0, "OpusHead" + std::string(11, '\0')) + page(960, "x"), -1, "no Vorbis stream"},
    {"NoChannels", page(0, identification(0, 22050)) + page(100, "x"), -1, "0 channels"},
    {"TooLong", page(0, identification(1, 22050)) + page(22050ull * 3600, "x"), -1, "longer than a sound may be"},
    {"HeadersOnly", page(0, identification(1, 22050)), -1, "cut short"},
    {"CutInItsHeader", page(0, identification(1, 22050)).substr(0, 40), -1, "no Vorbis stream"},
};

class OggVorbisHeaders : public ::testing::TestWithParam<Case> {};

TEST_P(OggVorbisHeaders, TellTheLengthOrWhyNot) {
    const Case& c = GetParam();
    OggVorbisHeader h;
    std::string error;
    const bool ok = OggVorbisHeader::parse(c.bytes, c.bytes, h, error);
    if (c.seconds < 0) {
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    } else {
        ASSERT_TRUE(ok) << error;
        EXPECT_DOUBLE_EQ(h.seconds(), c.seconds);
    }
}

INSTANTIATE_TEST_SUITE_P(, OggVorbisHeaders, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The game's own music, as oggenc wrote it.
TEST(OggVorbisHeader, ReadsTheShippedMusic) {
    OggVorbisHeader h;
    std::string error;
    ASSERT_TRUE(OggVorbisHeader::read(std::filesystem::path(CARROT_SOURCE_DIR) / "content/Sound/music.ogg", h, error)) << error;
    EXPECT_EQ(h.sampleRate, 22050u);
    EXPECT_EQ(h.channels, 1);
    EXPECT_EQ(h.samples, 96u * 22050u);
}

}  // namespace
