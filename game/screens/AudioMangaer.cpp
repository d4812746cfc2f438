#include "game/screens/AudioMangaer.h"

#include "engine/prefs/PrefStore.h"
#include "game/shared/PrefKeys.h"

namespace game {

namespace {
// 1 is on; any other stored value counts as off, as the settings checkboxes read it.
float storedLevel(const char* key) { return carrot::Prefs::getInt(key) == 1 ? 1.0f : 0.0f; }
}  // namespace

void AudioMangaer::start() {
    sfxManager = carrot::Ref<carrot::AudioSource>(getComponent<carrot::AudioSource>());
    carrot::AudioSource* sfx = sfxManager.get();
    carrot::AudioSource* music = musicManager.get();
    if (sfx) sfx->volume = storedLevel(PrefKeys::SoundManager);
    if (music) music->volume = storedLevel(PrefKeys::MusicManager);
    // The very first start plays at full volume, whichever of us and the first-start writer ran first.
    if (carrot::Prefs::getInt(PrefKeys::NotFirstTime) == 0) {
        if (sfx) sfx->volume = 1.0f;
        if (music) music->volume = 1.0f;
    }
    if (music) music->play();
}

}  // namespace game
