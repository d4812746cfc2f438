#include "game/shared/SoundEffectSource.h"

#include "engine/audio/Vibration.h"

namespace game {

carrot::Ref<carrot::AudioSource> SoundEffectSource::sfxManager;

void SoundEffectSource::buzz(int milliseconds) {
    if (carrot::AudioSource* sfx = sfxManager.get(); sfx && static_cast<float>(sfx->volume) > 0.0f) carrot::Vibration::pulse(milliseconds);
}

}  // namespace game
