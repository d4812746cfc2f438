#include "engine/core/Registry.h"
#include "game/screens/ScreensTypes.h"
#include "game/ads/AdManager.h"
#include "game/screens/AudioMangaer.h"
#include "game/screens/CanvasController.h"
#include "game/screens/DailyRunButton.h"
#include "game/screens/FirstRunHints.h"
#include "game/screens/HintsSetting.h"
#include "game/screens/PanelDeactiveScript.h"
#include "game/screens/PowerUpTimers.h"

namespace game {

void registerScreensTypes(carrot::Registry& r) {
    r.component<AudioMangaer>("AudioMangaer").field("musicManager", &AudioMangaer::musicManager);

    using C = CanvasController;
    r.component<C>("CanvasController")
        .field("gameStartPanel", &C::gameStartPanel)
        .field("SettingPanel", &C::SettingPanel)
        .field("inGamePanel", &C::inGamePanel)
        .field("pausePanel", &C::pausePanel)
        .field("GameOverPanel", &C::GameOverPanel)
        .field("RetrivePanel", &C::RetrivePanel)
        .field("leaderboardPanel", &C::leaderboardPanel)
        .field("highestScorePanel", &C::highestScorePanel)
        .field("shopPanel", &C::shopPanel)
        .field("anim", &C::anim)
        .field("GameStartScoreText", &C::GameStartScoreText)
        .field("InGameScoreText", &C::InGameScoreText)
        .field("InGameCarrotText", &C::InGameCarrotText)
        .field("GameOverCarrotText", &C::GameOverCarrotText)
        .field("GameOverScoreText", &C::GameOverScoreText)
        .field("GameStartScoreMultText", &C::GameStartScoreMultText)
        .field("GameOverBestText", &C::GameOverBestText)
        .field("newBestMark", &C::newBestMark)
        .field("bestCaption", &C::bestCaption)
        .field("soundBtn", &C::soundBtn)
        .field("musicBtn", &C::musicBtn)
        .field("GPGSBtn", &C::GPGSBtn)
        .field("MusicMgr", &C::MusicMgr)
        .field("retrievCamera", &C::retrievCamera)
        .field("overCamera", &C::overCamera)
        .field("policy", &C::policy)
        .field("policyBtn", &C::policyBtn)
        .operation("GameStartBtn", &C::GameStartBtn)
        .operation("DailyRunBtn", &C::DailyRunBtn)
        .operation("SettingBtn", &C::SettingBtn)
        .operation("LeaderbordBtn", &C::LeaderbordBtn)
        .operation("ShopBtn", &C::ShopBtn)
        .operation("GPGLeaderboard", &C::GPGLeaderboard)
        .operation("CancelBtn", &C::CancelBtn)
        .operation("SoundBtn", &C::SoundBtn)
        .operation("MusicBtn", &C::MusicBtn)
        .operation("GPGSBtnPress", &C::GPGSBtnPress)
        .operation("PauseBtn", &C::PauseBtn)
        .operation("ResumeBtn", &C::ResumeBtn)
        .operation("ReviveBtn", &C::ReviveBtn)
        .operation("RestartBtn", &C::RestartBtn)
        .operation("MenuBtn", &C::MenuBtn)
        .operation("showPolicy", &C::showPolicy)
        .operation("hidePolicy", &C::hidePolicy)
        .operation(AdManager::kGiveReward, &C::giveReward)
        .operation(AdManager::kFailReward, &C::failReward)
        .operation("EnableObject", &C::EnableObject)
        .operation("AnimationStart", &C::AnimationStart)
        .operation("RestartGame", &C::RestartGame)
        .operation("DailyRunStart", &C::DailyRunStart)
        .operation("RetriveCameraOn", &C::RetriveCameraOn)
        .operation("RetriveCameraOff", &C::RetriveCameraOff)
        .operation("OverCameraOn", &C::OverCameraOn)
        .operation("OverCameraOff", &C::OverCameraOff);

    r.component<PowerUpTimers>("PowerUpTimers")
        .field("magnetSlot", &PowerUpTimers::magnetSlot)
        .field("magnetBar", &PowerUpTimers::magnetBar)
        .field("coinDoublerSlot", &PowerUpTimers::coinDoublerSlot)
        .field("coinDoublerBar", &PowerUpTimers::coinDoublerBar)
        .field("shieldSlot", &PowerUpTimers::shieldSlot)
        .field("shieldBar", &PowerUpTimers::shieldBar)
        .field("gliderSlot", &PowerUpTimers::gliderSlot)
        .field("gliderBar", &PowerUpTimers::gliderBar)
        .field("magnetSeconds", &PowerUpTimers::magnetSeconds)
        .field("coinDoublerSeconds", &PowerUpTimers::coinDoublerSeconds)
        .field("shieldSeconds", &PowerUpTimers::shieldSeconds)
        .field("gliderSeconds", &PowerUpTimers::gliderSeconds)
        .field("spacing", &PowerUpTimers::spacing);

    r.component<FirstRunHints>("FirstRunHints")
        .field("laneHint", &FirstRunHints::laneHint)
        .field("jumpHint", &FirstRunHints::jumpHint)
        .field("rollHint", &FirstRunHints::rollHint)
        .field("leftArrow", &FirstRunHints::leftArrow)
        .field("rightArrow", &FirstRunHints::rightArrow)
        .field("lead", &FirstRunHints::lead);
    r.component<DailyRunButton>("DailyRunButton")
        .field("label", &DailyRunButton::label)
        .field("readyText", &DailyRunButton::readyText)
        .field("waitingText", &DailyRunButton::waitingText);
    r.component<HintsSetting>("HintsSetting").field("check", &HintsSetting::check).operation("HintsBtn", &HintsSetting::HintsBtn);

    r.component<PanelDeactiveScript>("PanelDeactiveScript")
        .operation("DeActivateAnim", &PanelDeactiveScript::DeActivateAnim)
        .operation("DisablePanel", &PanelDeactiveScript::DisablePanel);
}

}  // namespace game
