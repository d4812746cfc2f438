#pragma once
#include <memory>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/GamesPlayed.h"

namespace carrot {
class AudioClip;
}

namespace game {

class FirstRunHints;

// The game scene's interface: start screen and its settings, leaderboard and best-score panels, the
// in-game display, pause, the revive offer and game over. Starts, pauses and resumes the run, notices
// its end, revives the runner when a rewarded video was watched, and reloads the scene for restart and
// menu. Every panel switch hides one panel with its animation and shows the one in `enableObject` later.
class CanvasController : public carrot::Component {
public:
    // Set by the restart button; the reloaded scene skips its start screen, then clears it.
    static bool restart;

    carrot::Ref<carrot::Object> gameStartPanel;
    carrot::Ref<carrot::Object> SettingPanel;
    carrot::Ref<carrot::Object> inGamePanel;
    carrot::Ref<carrot::Object> pausePanel;
    carrot::Ref<carrot::Object> GameOverPanel;
    carrot::Ref<carrot::Object> RetrivePanel;
    carrot::Ref<carrot::Object> leaderboardPanel;
    carrot::Ref<carrot::Object> highestScorePanel;
    carrot::Ref<carrot::Object> shopPanel;  // opened from the start screen, closed like settings
    carrot::Ref<carrot::Animation> anim;
    carrot::Ref<carrot::Text> GameStartScoreText;
    carrot::Ref<carrot::Text> InGameScoreText;
    carrot::Ref<carrot::Text> InGameCarrotText;
    carrot::Ref<carrot::Text> GameOverCarrotText;
    carrot::Ref<carrot::Text> GameOverScoreText;
    carrot::Ref<carrot::Text> GameStartScoreMultText;
    carrot::Ref<carrot::Text> GameOverBestText;  // the best score on the game-over screen
    carrot::Ref<carrot::Object> newBestMark;     // shown there when the run has beaten it,
    carrot::Ref<carrot::Object> bestCaption;     // in place of the plain caption
    carrot::Ref<carrot::Image> soundBtn;
    carrot::Ref<carrot::Image> musicBtn;
    carrot::Ref<carrot::Image> GPGSBtn;
    carrot::Ref<carrot::AudioSource> MusicMgr;
    carrot::Ref<carrot::Camera> retrievCamera;
    carrot::Ref<carrot::Camera> overCamera;
    carrot::Ref<carrot::Object> policy;
    carrot::Ref<carrot::Object> policyBtn;

    static constexpr const char* kTicked = "Btn/checkbox";
    static constexpr const char* kNotTicked = "Btn/not_checked";
    static constexpr float kPanelSwitch = 0.45f;
    static constexpr float kStartAnimDelay = 1.5f;
    static constexpr float kInGameAfterStart = 2.45f;
    static constexpr float kInGameAfterRestart = 2.95f;
    static constexpr float kRestartStep = 0.5f;
    static constexpr float kEndPanelDelay = 1.85f;
    static constexpr float kEndCameraDelay = 2.3f;
    static constexpr float kDeclineCameraDelay = 0.9f;
    static constexpr int kScreenshotScale = 5;

    void awake() override;
    void start() override;
    void update() override;

    // Buttons.
    void GameStartBtn();
    // The day's run: the same road for every player today. Reloads the scene, which lays its road from the
    // day's seed and starts at once by the start button's own steps.
    void DailyRunBtn();
    void SettingBtn();
    void LeaderbordBtn();
    void ShopBtn();
    void GPGLeaderboard();
    void CancelBtn();
    void SoundBtn();
    void MusicBtn();
    void GPGSBtnPress();
    void PauseBtn();
    void ResumeBtn();
    void ReviveBtn();
    void RestartBtn();
    void MenuBtn();
    void showPolicy();
    void hidePolicy();

    // The ad layer's answers to a rewarded video.
    // Called by name ("giveReward", "failReward") on the object named "Canvas" by the ad layer
    // (AdManager::callScreen, game/ads/AdManager.cpp): neither name may change alone.
    void giveReward();
    void failReward();

    // Delayed steps, by name.
    void EnableObject();
    void AnimationStart();
    void RestartGame();
    void DailyRunStart();
    void RetriveCameraOn();
    void RetriveCameraOff();
    void OverCameraOn();
    void OverCameraOff();

    // Every panel the controller switches, for the harness dump.
    std::vector<carrot::Object*> panels() const;

    static void resetStatics() { restart = false; }

private:
    void hide(const carrot::Ref<carrot::Object>& panel);
    void showAfter(const carrot::Ref<carrot::Object>& panel, float delay);
    void runAfter(const char* step, float delay, void (CanvasController::*fn)());
    void click();
    GamesPlayed& played() { return world().ensureSystem<GamesPlayed>(); }  // the games this world's screens tell of
    void endOfRun();
    void backKey();
    void declineRevive();
    // One rule for the pause button and a lost focus: while the in-game panel is up and the run has not
    // failed, the run is paused at once and the pause screen follows the in-game panel's hide; a run
    // already paused is left alone, unless only a first-run hint holds it, which gives its hold up.
    bool pausable() const;
    void pauseRun(bool withAds);
    bool reviveOffered() const;
    void reloadScene();
    void startRun();  // the start button's steps, but its click

    carrot::Ref<carrot::Object> enableObject;
    carrot::Ref<FirstRunHints> hints_;
    bool oneTime = false;
    bool daily_ = false;  // this scene is the daily run the player chose
    std::shared_ptr<carrot::AudioClip> btnAudio;
    int CSScounter = 0;
};

}  // namespace game
