/*
 * Plays one clip at a time, chosen by name, and poses it in lateUpdate. play() stores an index
 * into clips and rewinds time_; lateUpdate advances that time by the frame time and the clip's
 * speed, then hands the clip, its index and the wrapped time to bindings_. A once clip that
 * reaches its end clears playing_ by itself, so isPlaying() turns false without a stop().
 */
#include "engine/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace carrot {

int Animation::find(std::string_view name) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

const AnimationClip* Animation::clip(std::string_view name) const {
    int i = find(name);
    return i < 0 ? nullptr : &clips[i];
}

const AnimationClip* Animation::currentClip() const {
    if (!playing_ || current_ < 0 || current_ >= static_cast<int>(clips.size())) return nullptr;
    return &clips[current_];
}

bool Animation::isPlaying(std::string_view name) const {
    const AnimationClip* c = currentClip();
    return c && c->name == name;
}

void Animation::play() { play(defaultClip); }

void Animation::play(std::string_view name) {
    int i = find(name);
    if (i < 0) {
        Log::write("Animation on \"" + object().name + "\": no clip \"" + std::string(name) + "\"");
        return;
    }
    // After stop() or a finished once clip playing_ is false, so the same name starts again from
    // 0.
    if (playing_ && i == current_) return;
    current_ = i;
    time_ = 0.0;
    playing_ = true;
    fresh_ = true;
}

void Animation::stop() { playing_ = false; }

void Animation::setSpeed(std::string_view name, float speed) {
    int i = find(name);
    if (i < 0) {
        Log::write("Animation on \"" + object().name + "\": no clip \"" + std::string(name) + "\"");
        return;
    }
    clips[i].speed = std::max(0.0f, speed);
}

void Animation::start() {
    bindings_.makeRoom(clips);
    // current_ is below 0 until a first play() succeeds, so a clip chosen before start() is not
    // replaced by the default.
    if (playAutomatically && current_ < 0 && !defaultClip.empty()) play(defaultClip);
}

void Animation::lateUpdate() {
    if (!playing_ || current_ < 0 || current_ >= static_cast<int>(clips.size())) return;
    const AnimationClip& c = clips[current_];
    const bool loop = c.wrap == WrapMode::Loop;
    const float length = c.duration();
    if (fresh_)
        fresh_ = false;
    else
        time_ += static_cast<double>(Time::deltaTime()) * std::max(0.0f, c.speed);
    // Keeps time_ below the length: on a 2 s clip 2.5 becomes 0.5.
    if (loop && length > 0.0f) time_ = std::fmod(time_, static_cast<double>(length));
    bindings_.pose(object(), c, static_cast<std::size_t>(current_), c.wrapTime(time_, loop), "Animation");
    // Tested after posing, so the end pose is applied before playback stops.
    if (!loop && time_ >= length) playing_ = false;
}

}  // namespace carrot
