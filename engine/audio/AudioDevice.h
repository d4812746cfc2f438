#pragma once
#include <functional>
#include <memory>
#include <string>

namespace carrot {

class AudioClip;

// A sound device the audio system plays on: channels that each play one clip at a volume from 0 to 1.
// The back end (SDL2_mixer on the desktop and in the browser) implements it; the core knows only this.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual int channels() const = 0;
    // The channel the clip plays on, or -1 (it could not be decoded, or every channel is busy).
    virtual int play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) = 0;
    virtual void halt(int channel) = 0;
    virtual void setVolume(int channel, float volume) = 0;
    virtual bool playing(int channel) const = 0;
};

// Opens the device, or gives nullptr and the reason when there is none to play on.
using AudioDeviceOpener = std::function<std::unique_ptr<AudioDevice>(std::string& error)>;

}  // namespace carrot
