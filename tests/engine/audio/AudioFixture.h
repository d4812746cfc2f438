/*
 * Gives the audio tests a writer of silent WAV files, a counter of log lines and a fixture that
 * owns a headless app. The app member is constructed before SetUp runs, so SetUp clears the play
 * log and the resource cache after the app exists and before the test body starts.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "engine/audio/AudioLog.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "support/TestApp.h"

namespace audio_test {

// A silent 16-bit mono WAV of the given length.
inline void writeWav(const std::filesystem::path& file, double seconds, int rate = 22050) {
    std::filesystem::create_directories(file.parent_path());
    // Fractions of a frame are cut off: 0.25 s at 22050 gives 5512, not 5512.5, so compare
    // durations with a tolerance.
    auto frames = static_cast<uint32_t>(seconds * rate);
    uint32_t data = frames * 2;
    std::ofstream o(file, std::ios::binary);
    // Bytes go out in memory order, which matches WAV only on a little-endian host.
    auto u32 = [&](uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    o.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes minus 8 is 36, plus the
    // samples.
    u32(36 + data);
    o.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    o.write("data", 4);
    u32(data);
    std::string zeros(data, '\0');
    o.write(zeros.data(), data);
}

inline int logCount(const std::string& text) {
    int n = 0;
    // Adds one per line that contains the text, however often it occurs in that line.
    for (auto& l : carrot::Log::lines()) n += l.find(text) != std::string::npos;
    return n;
}

// A headless app with the audio log emptied and nothing loaded yet.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        carrot::AudioLog::clear();
        carrot::Resources::clear();
    }
    carrot::AudioSource& speaker(const std::string& name = "Speaker") {
        return app.world().createObject(name).addComponent<carrot::AudioSource>();
    }
    testing_support::TestApp app;
};

}  // namespace audio_test
