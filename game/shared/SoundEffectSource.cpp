/*
 * Defines the shared source reference, empty until something points it at a source.
 */
#include "game/shared/SoundEffectSource.h"

namespace game {

carrot::Ref<carrot::AudioSource> SoundEffectSource::sfxManager;

}  // namespace game
