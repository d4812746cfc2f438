#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipBinding.h"
#include "engine/core/Component.h"

namespace carrot {

// The clip player: plays one clip of its list at a time on its object and the object's parts.
// Clips are posed in lateUpdate, after every fixedUpdate and update of the frame, so a play() from either
// shows the clip's first pose in that same frame; time advances from the next frame on. A disabled player
// (or an inactive object) is not evaluated: the parts keep the pose they had.
class Animation : public Component {
public:
    std::vector<AnimationClip> clips;
    std::string defaultClip;
    bool playAutomatically = true;  // play defaultClip when the component starts

    void play();  // the default clip
    // Stops the current clip and plays this one from its start. Playing the clip that is already playing
    // lets it run on (code that asks for its run clip every step must not pin it to the first pose).
    // An unknown name is one log line and changes nothing.
    void play(std::string_view name);
    void stop();  // the pose is kept
    bool isPlaying() const { return playing_; }
    bool isPlaying(std::string_view name) const;
    bool has(std::string_view name) const { return find(name) >= 0; }
    void setSpeed(std::string_view name, float speed);  // below 0 counts as 0
    const AnimationClip* clip(std::string_view name) const;
    const AnimationClip* currentClip() const;  // the clip being played, nullptr when none is
    float time() const { return static_cast<float>(time_); }  // of the current clip, in clip seconds

    void start() override;
    void lateUpdate() override;

private:
    int find(std::string_view name) const;
    int current_ = -1;
    double time_ = 0.0;
    bool playing_ = false;
    bool fresh_ = false;  // started since the last evaluation: pose at time 0 without advancing
    ClipSet bindings_;
};

}  // namespace carrot
