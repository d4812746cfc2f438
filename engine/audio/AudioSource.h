#pragma once
#include <memory>
#include <string>

#include "engine/audio/Volume.h"
#include "engine/core/Component.h"

namespace carrot {

class AudioClip;
class AudioSystem;

// Plays sounds from an object: its own clip (music, a loop) with play()/stop(), and any number of
// one-shots on top. A disabled source plays nothing; disabling it silences it.
class AudioSource : public Component {
public:
    Volume volume = 1.0f;  // applies to what is already playing as well
    std::string clip;      // resource path of the clip ("Sound/music"), loaded on the first play
    bool loop = false;
    bool playOnAwake = false;  // play the clip whenever the source is enabled

    // Starts the clip from its beginning (again, when it is already playing).
    void play();
    // Silences the source: its clip and its one-shots.
    void stop();
    // Whether the source's own clip is playing (one-shots do not count).
    bool isPlaying() const;
    // Plays a clip once over whatever the source is playing, at volume × volumeScale.
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    // Sets the clip from a loaded one.
    void setClip(std::shared_ptr<AudioClip> c);

    void onEnable() override;
    void onDisable() override;

private:
    bool canPlay() const;
    AudioSystem& system();
    AudioSystem* system_ = nullptr;
    std::shared_ptr<AudioClip> loaded_;  // the clip loaded for `clip`
    bool playing_ = false;
    bool playingLoop_ = false;
    double endTime_ = 0.0;  // game clock
};

}  // namespace carrot
