#include "game/run/gamemanager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/display/Display.h"
#include "engine/prefs/PrefStore.h"
#include "game/shared/PrefKeys.h"

namespace game {

bool gamemanager::gamepaused = false;
bool gamemanager::gamefailed = false;
bool gamemanager::startGame = false;
bool gamemanager::runBunny = false;
float gamemanager::score = 0.0f;
int gamemanager::scoreMult = 0;
bool gamemanager::levelcomplete = false;
bool gamemanager::gamefinished = false;

void gamemanager::resetStatics() {
    gamepaused = gamefailed = startGame = runBunny = levelcomplete = gamefinished = false;
    score = 0.0f;
    scoreMult = 0;
}

void gamemanager::start() {
    experienceLevel = carrot::Prefs::getInt(PrefKeys::ExperirnceLevel);
    carrot::Prefs::setInt(PrefKeys::failed, 0);
    gamefailed = false;
    levelcomplete = false;
    gamefinished = false;
    gamepaused = false;
    startGame = true;
    runBunny = false;
    score = 0.0f;
    startingposition = transform().position();
    carrot::Prefs::setInt(PrefKeys::StartGame, 0);
    scoreMult = carrot::Prefs::getInt(PrefKeys::ScoreMulti);
    // Nothing stored yet: the screen controller may not have written the first-start values.
    if (scoreMult == 0) scoreMult = 2;
}

void gamemanager::update() {
    // The runner runs with nobody touching the screen: it stays on while the run goes, and only then.
    carrot::Display::setKeepAwake(runBunny && !gamepaused && !gamefailed);
    if (gamepaused) return;
    currentposition = transform().position();
    distancedriven = glm::distance(startingposition, currentposition);
    score = distancedriven * static_cast<float>(scoreMult);
}

void gamemanager::updatescore() {
    int32_t best = carrot::Prefs::getInt(PrefKeys::highscore);
    if (!(static_cast<float>(best) < score)) return;
    // The store holds 32-bit integers: a score beyond that range is kept at the largest one.
    constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
    auto whole = static_cast<int32_t>(std::trunc(std::min(score, kMax)));
    if (whole < best) return;
    carrot::Prefs::setInt(PrefKeys::highscore, whole);
}

void gamemanager::missioncomplete() { startCoroutine(missioncompleteSequence()); }

carrot::Task gamemanager::missioncompleteSequence() {
    levelcomplete = true;
    // Recorded ahead of the wait, so distance covered in those 5 s is not in this best.
    updatescore();
    gamefinished = true;
    co_await carrot::seconds(5.0f);
    gamepaused = true;
}

void gamemanager::AnimationStart() {
    if (auto* a = anim.get()) a->play("StartGameAnim");
}

}  // namespace game
