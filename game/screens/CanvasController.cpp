#include "game/screens/CanvasController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Screen.h"
#include "engine/ui/BusyIndicator.h"
#include "game/ads/AdManager.h"
#include "game/games_service/DailyRun.h"
#include "game/games_service/GPGManager.h"
#include "game/progress/RunTally.h"
#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"
#include "game/screens/AudioMangaer.h"
#include "game/screens/FirstRunHints.h"
#include "game/screens/PanelDeactiveScript.h"
#include "game/shared/PrefKeys.h"

namespace game {

namespace Prefs = carrot::Prefs;

bool CanvasController::restart = false;

namespace {

// An empty reference is skipped here and in the helpers below, so a scene may leave a panel or
// label unassigned.
void setActive(const carrot::Ref<carrot::Object>& o, bool active) {
    if (carrot::Object* p = o.get()) p->setActive(active);
}

bool isActive(const carrot::Ref<carrot::Object>& o) {
    carrot::Object* p = o.get();
    return p && p->activeInHierarchy();
}

void setText(const carrot::Ref<carrot::Text>& label, const std::string& text) {
    if (carrot::Text* t = label.get()) t->text = text;
}

void tick(const carrot::Ref<carrot::Image>& box, bool ticked) {
    if (carrot::Image* i = box.get()) i->sprite = ticked ? CanvasController::kTicked : CanvasController::kNotTicked;
}

void setCamera(const carrot::Ref<carrot::Camera>& cam, bool on) {
    if (carrot::Camera* c = cam.get()) c->setEnabled(on);
}

// The score as the player sees it: the fraction dropped.
long long wholePart(float v) {
    // Clamping lets NaN through, and converting NaN to an integer is undefined, so it is shown as
    // 0. Otherwise 12.9 gives 12.
    if (std::isnan(v)) return 0;
    constexpr float kLimit = 9.0e18f;  // within the range of long long
    return static_cast<long long>(std::trunc(std::clamp(v, -kLimit, kLimit)));
}
std::string whole(float v) { return std::to_string(wholePart(v)); }

AdManager* ads() { return AdManager::Instance(); }

}  // namespace

void CanvasController::awake() {
    carrot::BusyIndicator::stop();
    // Before any component of the scene starts: the road is laid from the day's seed from its first row.
    daily_ = world().ensureSystem<DailyRun>().beginScene();
}

void CanvasController::start() {
    CSScounter = Prefs::getInt(PrefKeys::Capture);
    btnAudio = carrot::AudioClip::load("Sound/ButtonClick");
    if (Prefs::getInt(PrefKeys::NotFirstTime) == 0) {
        Prefs::setInt(PrefKeys::ScoreMulti, 2);
        Prefs::setInt(PrefKeys::SoundManager, 1);
        Prefs::setInt(PrefKeys::MusicManager, 1);
        Prefs::setInt(PrefKeys::NotFirstTime, 1);
    }
    oneTime = false;
    hints_ = carrot::Ref<FirstRunHints>(world().findComponent<FirstRunHints>(true));
    for (auto* p : {&SettingPanel, &pausePanel, &GameOverPanel, &RetrivePanel, &leaderboardPanel, &shopPanel})
        setActive(*p, false);
    if (restart) {
        setActive(gameStartPanel, false);
        enableObject = inGamePanel;
        runAfter("EnableObject", kInGameAfterRestart, &CanvasController::EnableObject);
        runAfter("RestartGame", kRestartStep, &CanvasController::RestartGame);
    } else {
        setActive(gameStartPanel, true);
        setActive(inGamePanel, false);
        // After every component has started (the run flags reset among them), as a press of start would.
        if (daily_) runAfter("DailyRunStart", 0.0f, &CanvasController::DailyRunStart);
    }
    tick(GPGSBtn, Prefs::getInt(PrefKeys::GPGS) != 0);
    tick(soundBtn, Prefs::getInt(PrefKeys::SoundManager) == 1);
    tick(musicBtn, Prefs::getInt(PrefKeys::MusicManager) == 1);
    setText(GameStartScoreMultText, "x " + std::to_string(Prefs::getInt(PrefKeys::ScoreMulti)));
    setText(GameStartScoreText, std::to_string(Prefs::getInt(PrefKeys::highscore)));
}

void CanvasController::update() {
    if (carrot::Input::keyWentDown(carrot::Key::Space)) {
        // Into the game's data folder, under the first number from the counter on that is still free.
        if (auto n = carrot::Screen::captureNumbered(CSScounter, kScreenshotScale)) {
            CSScounter = *n + 1;
            Prefs::setInt(PrefKeys::Capture, CSScounter);
        }
    }
    setText(GameStartScoreText, std::to_string(Prefs::getInt(PrefKeys::highscore)));
    if (!gamemanager::gamefailed && !gamemanager::gamepaused && gamemanager::runBunny) {
        setText(InGameScoreText, whole(gamemanager::score));
        setText(InGameCarrotText, std::to_string(BunnyScript::carrotCount));
    }
    // Someone who has left the game cannot play it: pause as the pause button does, without its ads.
    if (!carrot::Input::hasFocus() && pausable()) pauseRun(false);
    if (gamemanager::gamefailed && !oneTime) endOfRun();
    if (carrot::Input::keyWentUp(carrot::Key::Escape)) backKey();
}

void CanvasController::endOfRun() {
    setText(GameOverCarrotText, " " + std::to_string(BunnyScript::carrotCount));
    setText(GameOverScoreText, " " + whole(gamemanager::score));
    const int32_t bestBefore = Prefs::getInt(PrefKeys::highscore);
    gamemanager::updatescore();
    const int32_t best = Prefs::getInt(PrefKeys::highscore);
    setText(GameOverBestText, " " + std::to_string(best));
    setActive(newBestMark, best > bestBefore);
    setActive(bestCaption, best <= bestBefore);
    // The service keeps the signed-in state: post, and let it answer.
    // A daily run goes to the day's board whatever the best was.
    if (best > bestBefore || daily_)
        if (GPGManager* g = GPGManager::Instance()) g->postScore(best > bestBefore ? best : static_cast<int>(wholePart(gamemanager::score)));
    played().ended.raise(wholePart(gamemanager::score));
    AdManager* m = ads();
    if (m) m->ShowBanner();
    bool ready = m && m->IsRewardReady();
    hide(inGamePanel);
    if (ready) {
        showAfter(RetrivePanel, kEndPanelDelay);
        runAfter("RetriveCameraOn", kEndCameraDelay, &CanvasController::RetriveCameraOn);
    } else {
        showAfter(GameOverPanel, kEndPanelDelay);
        runAfter("OverCameraOn", kEndCameraDelay, &CanvasController::OverCameraOn);
        if (m) m->ShowSequence(0);
    }
    oneTime = true;
}

// Handles the revive offer first, then the first active panel of the list, and returns so that one
// press closes one panel. On the start, in-game, pause and game-over screens it does nothing.
void CanvasController::backKey() {
    if (isActive(RetrivePanel)) {
        declineRevive();
        return;
    }
    for (auto* p : {&SettingPanel, &leaderboardPanel, &highestScorePanel, &shopPanel})
        if (isActive(*p)) {
            hide(*p);
            showAfter(gameStartPanel, kPanelSwitch);
            return;
        }
}

// Leaves gamefailed and oneTime set, so the run stays over and endOfRun() does not repeat. The
// camera follows the panel, at 0.9 s against 0.45 s.
void CanvasController::declineRevive() {
    RetriveCameraOff();
    hide(RetrivePanel);
    showAfter(GameOverPanel, kPanelSwitch);
    runAfter("OverCameraOn", kDeclineCameraDelay, &CanvasController::OverCameraOn);
    if (AdManager* m = ads()) m->HideBanner();
}

// ---- Panel switching ----

void CanvasController::hide(const carrot::Ref<carrot::Object>& panel) {
    carrot::Object* p = panel.get();
    if (!p) return;
    // A panel with this script closes through its own animation and may stay active meanwhile;
    // others vanish at once.
    if (auto* s = p->getComponent<PanelDeactiveScript>())
        s->DeActivateAnim();
    else
        p->setActive(false);
}

// The target is read when the delay ends, not when it is set: calling this again before then
// changes which panel appears.
void CanvasController::showAfter(const carrot::Ref<carrot::Object>& panel, float delay) {
    enableObject = panel;
    runAfter("EnableObject", delay, &CanvasController::EnableObject);
}

// The step name is the handle for cancelInvoke(), so the string used in RetriveCameraOff() must
// match the one scheduled in endOfRun().
void CanvasController::runAfter(const char* step, float delay, void (CanvasController::*fn)()) {
    invoke(step, delay, [this, fn] { (this->*fn)(); });
}

void CanvasController::EnableObject() {
    carrot::Object* p = enableObject.get();
    if (!p) return;
    p->setActive(true);
    if (p == GameOverPanel.get()) played().gameOver.raise();
    if (p->name.find("InGamePanel") != std::string::npos) {
        gamemanager::gamefailed = false;
        gamemanager::gamepaused = false;
        oneTime = false;
    }
}

void CanvasController::AnimationStart() {
    if (carrot::Animation* a = anim.get()) a->play("StartGameAnim");
}

void CanvasController::RestartGame() {
    gamemanager::startGame = false;
    played().started.raise();
    runAfter("AnimationStart", kStartAnimDelay, &CanvasController::AnimationStart);
    restart = false;
}

void CanvasController::RetriveCameraOn() { setCamera(retrievCamera, true); }
void CanvasController::RetriveCameraOff() {
    // Declined or taken before its camera came on: the pending switch-on must not put it over what follows.
    cancelInvoke("RetriveCameraOn");
    setCamera(retrievCamera, false);
}
void CanvasController::OverCameraOn() { setCamera(overCamera, true); }
void CanvasController::OverCameraOff() { setCamera(overCamera, false); }

void CanvasController::click() {
    carrot::AudioSource* sfx = AudioMangaer::sfxManager.get();
    if (sfx && btnAudio) sfx->playOneShot(btnAudio);
}

// A negative index means there is no active scene to load again, and the call does nothing.
void CanvasController::reloadScene() {
    if (carrot::SceneManager* s = world().scenes(); s && s->activeIndex() >= 0) s->load(s->activeIndex());
}

// ---- Buttons ----

void CanvasController::startRun() {
    gamemanager::startGame = false;
    played().started.raise();
    runAfter("AnimationStart", kStartAnimDelay, &CanvasController::AnimationStart);
    hide(gameStartPanel);
    showAfter(inGamePanel, kInGameAfterStart);
}

void CanvasController::GameStartBtn() {
    startRun();
    click();
}

void CanvasController::DailyRunBtn() {
    DailyRun& d = world().ensureSystem<DailyRun>();
    const std::optional<DaySeed> day = d.offered();
    if (!day) return;  // not known yet: the button says so
    d.choose(*day);
    click();
    reloadScene();
}

void CanvasController::DailyRunStart() { startRun(); }

void CanvasController::SettingBtn() {
    hide(gameStartPanel);
    showAfter(SettingPanel, kPanelSwitch);
    click();
}

void CanvasController::LeaderbordBtn() {
    hide(gameStartPanel);
    showAfter(leaderboardPanel, kPanelSwitch);
    click();
}

void CanvasController::ShopBtn() {
    hide(gameStartPanel);
    showAfter(shopPanel, kPanelSwitch);
    click();
}

// One level deeper than the other panels, yet backKey() returns from it to the start screen, not
// to the leaderboard.
void CanvasController::GPGLeaderboard() {
    hide(leaderboardPanel);
    showAfter(highestScorePanel, kPanelSwitch);
    click();
}

// Ends in the same places as the Escape key, with a click sound added.
void CanvasController::CancelBtn() {
    click();
    if (isActive(RetrivePanel))
        declineRevive();
    else
        backKey();
}

void CanvasController::SoundBtn() {
    bool on = Prefs::getInt(PrefKeys::SoundManager) == 1;
    tick(soundBtn, !on);
    Prefs::setInt(PrefKeys::SoundManager, on ? 0 : 1);
    if (carrot::AudioSource* sfx = AudioMangaer::sfxManager.get()) sfx->volume = on ? 0.0f : 1.0f;
    click();
}

void CanvasController::MusicBtn() {
    bool on = Prefs::getInt(PrefKeys::MusicManager) == 1;
    tick(musicBtn, !on);
    Prefs::setInt(PrefKeys::MusicManager, on ? 0 : 1);
    if (carrot::AudioSource* music = MusicMgr.get()) music->volume = on ? 0.0f : 1.0f;
}

void CanvasController::GPGSBtnPress() {
    bool on = Prefs::getInt(PrefKeys::GPGS) != 0;
    tick(GPGSBtn, !on);
    Prefs::setInt(PrefKeys::GPGS, on ? 0 : 1);
    click();
}

bool CanvasController::pausable() const {
    if (gamemanager::gamefailed || !isActive(inGamePanel)) return false;
    // A run held by a first-run hint is as live as a running one: the pause takes it over.
    const FirstRunHints* h = hints_.get();
    return !gamemanager::gamepaused || (h && h->waitingFor() != FirstRunHints::Gesture::None);
}

void CanvasController::pauseRun(bool withAds) {
    gamemanager::gamepaused = true;
    if (FirstRunHints* h = hints_.get()) h->yieldToPause();
    hide(inGamePanel);
    showAfter(pausePanel, kPanelSwitch);
    if (carrot::Animation* a = anim.get()) a->setEnabled(false);
    if (!withAds) return;
    if (AdManager* m = ads()) {
        m->ShowSequence(1);
        m->ShowBanner();
    }
}

void CanvasController::PauseBtn() {
    // A failed run is over: its pause button, still up while the in-game panel hides, must not put the
    // pause screen over the revive and game-over flow, whose Resume would be a free revive.
    if (!pausable()) return;
    pauseRun(true);
    click();
}

void CanvasController::ResumeBtn() {
    // The animation is enabled at once, but gamepaused stays set until EnableObject() shows the
    // in-game panel 0.45 s later.
    if (carrot::Animation* a = anim.get()) a->setEnabled(true);
    hide(pausePanel);
    showAfter(inGamePanel, kPanelSwitch);
    click();
    if (AdManager* m = ads()) m->HideBanner();
}

// Asks for the video and nothing more. RetrivePanel stays up on purpose: reviveOffered() needs it
// active when giveReward() or failReward() answers.
void CanvasController::ReviveBtn() {
    if (AdManager* m = ads()) {
        m->HideBanner();
        m->ShowSequence(2);
    }
    RetriveCameraOff();
    click();
}

void CanvasController::RestartBtn() {
    if (AdManager* m = ads()) m->HideBanner();
    OverCameraOff();
    reloadScene();
    // A static, so it outlives the components of the old scene and is there for start() in the new
    // one.
    restart = true;
    click();
}

// Reloads as RestartBtn() does but without raising restart, so the new scene shows its start
// screen.
void CanvasController::MenuBtn() {
    if (AdManager* m = ads()) m->HideBanner();
    OverCameraOff();
    click();
    reloadScene();
}

// The policy and its button swap places; hidePolicy() is the exact reverse.
void CanvasController::showPolicy() {
    setActive(policy, true);
    setActive(policyBtn, false);
}

void CanvasController::hidePolicy() {
    setActive(policy, false);
    setActive(policyBtn, true);
}

// ---- Rewarded video ----

bool CanvasController::reviveOffered() const { return gamemanager::gamefailed && isActive(RetrivePanel); }

void CanvasController::giveReward() {
    // The networks also answer for videos cached in the background; only a revive the player asked for
    // may put the runner back.
    if (!reviveOffered()) return;
    if (BunnyScript* runner = world().findComponent<BunnyScript>()) runner->revive();
    played().revived.raise();
    RunTally::of(world()).revived();
    hide(RetrivePanel);
    showAfter(inGamePanel, kPanelSwitch);
}

void CanvasController::failReward() {
    // A background cache that found no video must not end a run that is still going.
    if (!reviveOffered()) return;
    // The score was already recorded in endOfRun(), so only the panels change here.
    hide(RetrivePanel);
    showAfter(GameOverPanel, kPanelSwitch);
}

std::vector<carrot::Object*> CanvasController::panels() const {
    std::vector<carrot::Object*> out;
    for (auto* p : {&gameStartPanel, &SettingPanel, &inGamePanel, &pausePanel, &GameOverPanel, &RetrivePanel,
                    &leaderboardPanel, &highestScorePanel, &shopPanel, &policy})
        if (carrot::Object* o = p->get()) out.push_back(o);
    return out;
}

}  // namespace game
