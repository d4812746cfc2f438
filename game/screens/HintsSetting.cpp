#include "game/screens/HintsSetting.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/PrefStore.h"
#include "game/screens/AudioMangaer.h"
#include "game/screens/CanvasController.h"
#include "game/screens/FirstRunHints.h"

namespace game {

void HintsSetting::start() {
    click_ = carrot::AudioClip::load("Sound/ButtonClick");
    showState();
}

void HintsSetting::showState() {
    if (carrot::Image* i = check.get())
        i->sprite = FirstRunHints::allTaught() ? CanvasController::kNotTicked : CanvasController::kTicked;
}

void HintsSetting::HintsBtn() {
    if (FirstRunHints::allTaught())
        FirstRunHints::teachAgain();
    else
        FirstRunHints::teachNoMore();
    showState();
    carrot::AudioSource* sfx = AudioMangaer::sfxManager.get();
    if (sfx && click_) sfx->playOneShot(click_);
}

}  // namespace game
