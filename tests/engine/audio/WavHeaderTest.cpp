#include "engine/audio/WavHeader.h"

#include <gtest/gtest.h>

#include "support/CaseName.h"

using carrot::WavHeader;

namespace {

// Lowest byte first whatever the host's byte order: 8000 is 0x1F40, so four bytes give 40 1F 00
// 00.
std::string le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
// The stored size leaves out the padding byte: "abc" is stored as 3 but takes 4 bytes, which a
// parser must skip to find the next chunk.
std::string chunk(const std::string& id, const std::string& body) {
    std::string pad = body.size() % 2 ? std::string(1, '\0') : "";
    return id + le(static_cast<uint32_t>(body.size()), 4) + body + pad;
}
// A block is one sample for each channel: 2 channels of 32 bits make 8 bytes, or 8000 bytes per
// second at a rate of 1000.
std::string format(uint32_t encoding, uint32_t channels, uint32_t rate, uint32_t bits) {
    uint32_t block = channels * bits / 8;
    return chunk("fmt ", le(encoding, 2) + le(channels, 2) + le(rate, 4) + le(rate * block, 4) + le(block, 2) + le(bits, 2));
}
// The added 4 counts the "WAVE" tag, which belongs to the RIFF body.
std::string riff(const std::string& chunks) { return "RIFF" + le(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks; }

struct Case {
    const char* name;
    std::string bytes;
    double seconds;      // < 0: refused
    const char* error;   // the reason, when refused
};

class WavHeaderCases : public testing::TestWithParam<Case> {};

TEST_P(WavHeaderCases, GivesTheLengthOrTheReason) {
    const Case& c = GetParam();
    WavHeader h;
    std::string error;
    bool ok = WavHeader::parse(c.bytes, c.bytes.size(), h, error);
    if (c.seconds < 0) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, c.error);
    } else {
        ASSERT_TRUE(ok) << error;
        // Length is data bytes divided by rate times block: StereoFloat has 4000 / (1000 x 8) =
        // 0.5 s.
        EXPECT_DOUBLE_EQ(h.seconds(), c.seconds);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, WavHeaderCases,
    testing::Values(
        Case{"MonoSixteenBit", riff(format(1, 1, 8000, 16) + chunk("data", std::string(16000, 'x'))), 1.0, ""},
        Case{"StereoFloat", riff(format(3, 2, 8000, 32) + chunk("data", std::string(32000, 'x'))), 0.5, ""},
        // A list chunk of odd length before the samples is skipped with its padding byte.
        Case{"OtherChunkFirst",
             riff(chunk("LIST", "abc") + format(1, 1, 8000, 8) + chunk("data", std::string(4000, 'x'))), 0.5, ""},
        // A file cut short holds fewer samples than its data chunk says.
        Case{"CutShort", riff(format(1, 1, 8000, 8) + chunk("data", std::string(8000, 'x'))).substr(0, 44 + 2000), 0.25, ""},
        Case{"NotRiff", "OggS" + std::string(40, '\0'), -1, "not a WAV file"},
        Case{"Empty", "", -1, "not a WAV file"},
        Case{"Compressed", riff(format(2, 1, 8000, 4) + chunk("data", "xx")), -1, "WAV encoding 2 is not one of samples"},
        Case{"NoRate", riff(format(1, 1, 0, 16) + chunk("data", "xx")), -1, "no sample rate, channels or sample size"},
        Case{"DataFirst", riff(chunk("data", "xx") + format(1, 1, 8000, 8)), -1, "WAV data before its format"},
        Case{"NoData", riff(format(1, 1, 8000, 8)), -1, "no WAV data chunk"},
        // A small file that would decode into far more at the device's rate is refused before decoding.
        Case{"OneHertz", riff(format(1, 1, 1, 8) + chunk("data", std::string(1000, 'x'))), -1,
             "a sample rate of 1 Hz, below 8000 Hz"},
        Case{"BelowTheFloor", riff(format(1, 2, 7999, 16) + chunk("data", "xxxx")), -1, "a sample rate of 7999 Hz, below 8000 Hz"},
        Case{"AtTheFloor", riff(format(1, 1, 8000, 8) + chunk("data", std::string(800, 'x'))), 0.1, ""},
        Case{"LongerThanFiveMinutes", riff(format(1, 1, 8000, 8) + chunk("data", std::string(8000 * 300 + 1, 'x'))), -1,
             "longer than 300 s"},
        Case{"FiveMinutes", riff(format(1, 1, 8000, 8) + chunk("data", std::string(8000 * 300, 'x'))), 300.0, ""},
        Case{"ShortFormat", riff(chunk("fmt ", "abcd") + chunk("data", "xx")), -1, "a WAV format chunk too short"}),
    [](const auto& info) { return testing_support::caseName(info.param.name); });

}  // namespace
