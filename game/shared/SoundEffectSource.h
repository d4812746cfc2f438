#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"

namespace game {

// The source every sound effect of the game is played on, once. AudioMangaer points it at the game
// scene's own and reaches it as its own; it lives here so that what plays a sound needs no screens.
struct SoundEffectSource {
    // None once the game scene that set it has ended.
    static carrot::Ref<carrot::AudioSource> sfxManager;
    // A short buzz with an effect felt as much as heard (a crash, a power-up): off, as the effects are,
    // when the sound setting has them silent.
    static void buzz(int milliseconds);
};

}  // namespace game
