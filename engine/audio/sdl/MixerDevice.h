#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace carrot {

// The sound device through SDL2_mixer: one open at a time in the process.
class MixerDevice : public AudioDevice {
public:
    static constexpr int kChannels = 32;

    // nullptr and the reason when there is no device to play on.
    static std::unique_ptr<MixerDevice> open(std::string& error);
    // The opener the audio system uses for it.
    static AudioDeviceOpener opener();
    ~MixerDevice() override;
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    int channels() const override { return kChannels; }
    int play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override;
    void halt(int channel) override;
    void setVolume(int channel, float volume) override;
    bool playing(int channel) const override;

private:
    MixerDevice() = default;
    Mix_Chunk* chunk(const std::shared_ptr<AudioClip>& clip);
    struct Loaded {
        std::shared_ptr<AudioClip> clip;  // kept so the key stays valid
        Mix_Chunk* chunk;
    };
    std::map<const AudioClip*, Loaded> chunks_;
};

}  // namespace carrot
