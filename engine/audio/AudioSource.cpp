#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace carrot {

// A source can be played as soon as it exists on an active object, even by a neighbour's awake step
// that runs before this source's own enable step.
bool AudioSource::canPlay() const { return enabled() && !destroyed() && object().activeInHierarchy(); }

AudioSystem& AudioSource::system() {
    if (!system_) system_ = &world().ensureSystem<AudioSystem>();
    return *system_;
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    if (system_) system_->stopAll(*this);
    playing_ = false;
}

void AudioSource::setClip(std::shared_ptr<AudioClip> c) {
    clip = c ? c->path() : std::string();
    loaded_ = std::move(c);
}

void AudioSource::play() {
    if (!canPlay()) return;
    if (!loaded_ || loaded_->path() != clip) loaded_ = clip.empty() ? nullptr : AudioClip::load(clip);
    if (!loaded_) return;
    AudioSystem& s = system();
    s.stopClip(*this);
    playing_ = true;
    playingLoop_ = loop;
    endTime_ = world().clock().time + loaded_->duration();
    s.start(*this, loaded_, volume, 1.0f, false, loop);
}

void AudioSource::stop() {
    if (system_) system_->stopAll(*this);
    playing_ = false;
}

bool AudioSource::isPlaying() const {
    return playing_ && (playingLoop_ || world().clock().time < endTime_);
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
    if (!c || !canPlay()) return;
    system().start(*this, c, volume, volumeScale, true, false);
}

}  // namespace carrot
