#pragma once
#include <map>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace carrot {

class AudioClip;

// The sound device through SDL2_mixer: one open at a time in the process.
class MixerDevice {
public:
    static constexpr int kChannels = 32;

    // nullptr and the reason when there is no device to play on.
    static std::unique_ptr<MixerDevice> open(std::string& error);
    ~MixerDevice();
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    // The channel the clip plays on, or -1 (it could not be decoded, or every channel is busy).
    int play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop);
    void halt(int channel);
    void setVolume(int channel, float volume);
    bool playing(int channel) const;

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
