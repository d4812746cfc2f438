#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// Applies the stored sound and music levels when the game scene starts, starts the music, and publishes
// the source every sound effect of the game is played on.
class AudioMangaer : public carrot::Component {
public:
    // The sound-effect source of the current game scene; none once that scene has ended.
    static carrot::Ref<carrot::AudioSource> sfxManager;

    carrot::Ref<carrot::AudioSource> musicManager;

    void start() override;
};

}  // namespace game
