#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/World.h"

namespace carrot {

class AudioClip;
class AudioSource;

// The world's sound: every play is recorded in AudioLog, and heard when a sound device is in use.
// Without one (headless, tests, or no device found) the world runs silent and nothing else differs.
class AudioSystem : public WorldSystem {
public:
    // The device that systems created from now on open (the windowed game's), or none: they stay silent
    // (the default).
    static void useDevice(AudioDeviceOpener opener);

    AudioSystem();
    ~AudioSystem() override;

    bool hasDevice() const { return device_ != nullptr; }

    // Starts `clip` for `owner`; a one-shot's volume is the source's volume × scale.
    void start(AudioSource& owner, const std::shared_ptr<AudioClip>& clip, float volume, float scale,
               bool oneShot, bool loop);
    void stopClip(AudioSource& owner);  // the owner's own clip
    void stopAll(AudioSource& owner);   // its clip and its one-shots

    // Follows the sources' volume changes and forgets finished sounds.
    void endFrame() override;

private:
    struct Voice {
        AudioSource* owner;
        int channel;
        float scale;
        bool oneShot;
        float applied;  // the volume last given to the channel
    };
    template <class Pred>
    void halt(Pred pred);
    std::unique_ptr<AudioDevice> device_;
    std::vector<Voice> voices_;  // sounds on the device
};

}  // namespace carrot
