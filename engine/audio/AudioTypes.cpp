/*
 * Registers the AudioSource component with the registry and binds four data keys to the members
 * that receive their values.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"

namespace carrot {

void registerAudioTypes(Registry& r) {
    r.component<AudioSource>("AudioSource")
        .field("volume", &AudioSource::volume)
        .field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace carrot
