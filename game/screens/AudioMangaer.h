#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/shared/SoundEffectSource.h"

namespace game {

// Applies the stored sound and music levels when the game scene starts, starts the music, and publishes
// the source every sound effect of the game is played on (its sfxManager).
// Spelt so on purpose: content/ names the component "AudioMangaer"; do not correct it.
class AudioMangaer : public carrot::Component, public SoundEffectSource {
public:
    carrot::Ref<carrot::AudioSource> musicManager;

    void start() override;
};

}  // namespace game
