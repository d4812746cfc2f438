#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLog.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace carrot {

namespace {
AudioDeviceOpener gOpener;
}

void AudioSystem::useDevice(AudioDeviceOpener opener) { gOpener = std::move(opener); }

AudioSystem::AudioSystem() {
    if (!gOpener) return;
    std::string error;
    device_ = gOpener(error);
    if (!device_) Log::write("no sound device (" + error + "): the game plays muted");
    else voices_.reserve(static_cast<size_t>(device_->channels()));
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::start(AudioSource& owner, const std::shared_ptr<AudioClip>& clip, float volume, float scale,
                        bool oneShot, bool loop) {
    float v = std::clamp(volume * scale, 0.0f, 1.0f);
    // Logged before the device check, so muted runs record the same plays.
    AudioLog::record({clip, clip->path(), v, oneShot, loop, owner.world().clock().time});
    if (!device_) return;
    int ch = device_->play(clip, v, loop);
    if (ch < 0) return;
    // The channel may have been a finished sound's that this system has not forgotten yet.
    std::erase_if(voices_, [ch](const Voice& x) { return x.channel == ch; });
    voices_.push_back({&owner, ch, scale, oneShot, v});
}

template <class Pred>
void AudioSystem::halt(Pred pred) {
    // Without a device there are no voices, so the null `device_` is never reached here.
    std::erase_if(voices_, [&](const Voice& x) {
        if (!pred(x)) return false;
        device_->halt(x.channel);
        return true;
    });
}

void AudioSystem::stopClip(AudioSource& owner) {
    halt([&](const Voice& x) { return x.owner == &owner && !x.oneShot; });
}

void AudioSystem::stopAll(AudioSource& owner) {
    halt([&](const Voice& x) { return x.owner == &owner; });
}

void AudioSystem::endFrame() {
    if (!device_) return;
    std::erase_if(voices_, [&](const Voice& x) { return !device_->playing(x.channel); });
    for (auto& x : voices_) {
        // Recomputed from the source's current volume: 0.5 with a scale of 0.8 gives 0.4, and the
        // device is called only when that differs from the last value applied.
        float v = std::clamp(x.owner->volume * x.scale, 0.0f, 1.0f);
        if (v != x.applied) device_->setVolume(x.channel, x.applied = v);
    }
}

}  // namespace carrot
