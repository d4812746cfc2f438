// The game scene of the content data played through as a player would, against the sandbox networks:
// first launch, the intro, death and revive, the game-over paths, restart and menu, leaving the window.
#include "GameSceneFixture.h"
#include "engine/animation/Animator.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/presentation/SmoothFollow.h"

namespace {

using namespace screenstest;
using game::gamemanager;

constexpr double kFrame = 1.0 / 60.0;

class WholeGame : public GameScene {};

TEST_F(WholeGame, AFirstLaunchStoresTheFirstStartValuesAndNoOthers) {
    launch({.hintsSeen = false});
    frames(1);
    EXPECT_EQ(app->harness().dump()["prefs"], (carrot::Json{{"MusicManager", 1}, {"NotFirstTime", 1}, {"ScoreMulti", 2},
                                                  {"SoundManager", 1}, {"StartGame", 0}, {"failed", 0}}))
        << "the run's own resets (StartGame, failed) and the four first-start values only";
    EXPECT_EQ(shown(), std::vector<std::string>{"GameStartPanel"});
    EXPECT_EQ(screens().GameStartScoreMultText->text, "x 2");
    EXPECT_EQ(screens().GameStartScoreText->text, "0");
    bool music = false;
    for (auto& p : carrot::AudioLog::plays()) music = music || (p.clip == "Sound/music" && p.loop && p.volume == 1.0f);
    EXPECT_TRUE(music) << "the music starts at full volume";

    // Not a first start any more: a level switched off stays off at the next launch.
    ASSERT_TRUE(press("SettingBtn"));
    seconds(0.5);
    ASSERT_TRUE(press("SoundBtn"));
    launch();
    frames(1);
    EXPECT_EQ(pref("SoundManager"), 0);
    EXPECT_EQ(pref("NotFirstTime"), 1);
    EXPECT_EQ(screens().soundBtn->sprite, "Btn/not_checked");
    EXPECT_FLOAT_EQ(game::AudioMangaer::sfxManager->volume, 0.0f);
}

TEST_F(WholeGame, TheIntroReleasesTheRunnerAndHandsTheCameraOver) {
    launch();
    frames(1);
    carrot::Object& cam = *world().find("Main Camera");
    carrot::Animator& intro = *cam.getComponent<carrot::Animator>();
    EXPECT_FLOAT_EQ(cam.getComponent<carrot::Camera>()->fieldOfView, 25.0f);
    seconds(1.0);
    EXPECT_TRUE(intro.isInState("NewState")) << "nothing moves before start is pressed";
    ASSERT_TRUE(press("GameStartBtn"));
    const double t0 = now();
    double tMove = -1, tRun = -1, tHand = -1, tInGame = -1, tAnim = -1;
    carrot::Animation& runnerClips = *screens().anim;
    while (now() < t0 + 8.0 && tHand < 0) {
        frames(1);
        if (tMove < 0 && intro.isInState("CameraMoveAnim")) tMove = now();
        if (tRun < 0 && gamemanager::runBunny) tRun = now();
        if (tHand < 0 && pref("StartGame") == 1) tHand = now();
        if (tInGame < 0 && isShown(screens().inGamePanel)) tInGame = now();
        if (tAnim < 0 && runnerClips.isPlaying("StartGameAnim")) tAnim = now();
    }
    ASSERT_GT(tMove, t0);
    ASSERT_GT(tHand, 0.0) << "the intro never handed over";
    // The component sees the new state from the frame after the switch and schedules then.
    EXPECT_GE(tRun - tMove, 2.05 + kFrame - 1e-6);
    EXPECT_LE(tRun - tMove, 2.05 + 2 * kFrame + 1e-6);
    EXPECT_GE(tHand - tMove, 3.2 + kFrame - 1e-6);
    EXPECT_LE(tHand - tMove, 3.2 + 2 * kFrame + 1e-6);
    EXPECT_NEAR(tInGame - t0, 2.45, kFrame);
    EXPECT_NEAR(tAnim - t0, 1.5, kFrame);
    EXPECT_FALSE(gamemanager::gamepaused);
    EXPECT_FALSE(gamemanager::gamefailed);
    // From the hand-over on the follow camera keeps its distance behind the runner.
    seconds(0.5);
    EXPECT_FALSE(intro.enabled());
    EXPECT_TRUE(intro.isInState("CameraMoveAnim"));
    const game::SmoothFollow* follow = cam.getComponent<game::SmoothFollow>();
    ASSERT_NE(follow, nullptr);
    EXPECT_NEAR(cam.transform().position().z, runnerZ() - follow->distance, 1e-3);
    EXPECT_EQ(pref("StartGame"), 1);
    EXPECT_EQ(app->harness().dump()["games"]["started"], 1);
}

TEST_F(WholeGame, AScriptedGameStartRunDieReviveDieRestart) {
    launch();
    startRun();
    die();
    const double tDeath = now();
    const float deathScore = gamemanager::score;
    const int carrots = game::BunnyScript::carrotCount;
    carrot::Ref<carrot::Object> hurdle = game::BunnyScript::lastObj;
    ASSERT_TRUE(hurdle) << "the hurdle that ended the run";
    EXPECT_EQ(requests("banner", "show"), 1) << "the banner is asked for at the end of the run";
    EXPECT_EQ(ads().currentSequence(), 3) << "no game-over ad while a revive is offered";

    // A rewarded video is ready (the loading scene's request cached one): the revive offer comes.
    seconds(1.8);
    EXPECT_FALSE(isShown(screens().RetrivePanel));
    seconds(0.1);
    EXPECT_TRUE(isShown(screens().RetrivePanel));
    EXPECT_FALSE(isShown(screens().inGamePanel));
    EXPECT_FALSE(cameraOn(screens().retrievCamera));
    seconds(0.45);
    EXPECT_TRUE(cameraOn(screens().retrievCamera));
    EXPECT_FALSE(isShown(screens().GameOverPanel));
    EXPECT_NEAR(now() - tDeath, 2.35, 2 * kFrame);

    // Revive: the video plays to its end (2 s) and the runner goes on from where it stopped.
    ASSERT_TRUE(press("ReviveBtn"));
    EXPECT_EQ(ads().currentSequence(), 2);
    EXPECT_EQ(requests("banner", "hide"), 1);
    EXPECT_EQ(requests("cached", "show rewardedVideo"), 1);
    EXPECT_FALSE(cameraOn(screens().retrievCamera));
    EXPECT_TRUE(isShown(screens().RetrivePanel)) << "the offer stays up until the video ends";
    ASSERT_TRUE(until([&] { return !hurdle; }, 3.0)) << "the hurdle is taken away when the reward comes";
    EXPECT_TRUE(gamemanager::gamefailed) << "still failed until the in-game panel is shown";
    ASSERT_TRUE(until([] { return !gamemanager::gamefailed; }, 0.5));
    EXPECT_TRUE(isShown(screens().inGamePanel));
    // The runner may settle a little where it fell; the score follows it but does not start again.
    EXPECT_NEAR(gamemanager::score, deathScore, 0.5f) << "the score carries on";
    EXPECT_EQ(game::BunnyScript::carrotCount, carrots);
    const float z = runnerZ();
    seconds(0.5);
    EXPECT_GT(runnerZ(), z + 2.0f) << "the runner runs again";
    EXPECT_GT(gamemanager::score, deathScore);

    // No limit on revives: the next death offers one again; declining it leads to game over.
    die();
    seconds(1.9);
    ASSERT_TRUE(isShown(screens().RetrivePanel));
    ASSERT_TRUE(press("CancelBtn"));
    seconds(0.5);
    EXPECT_TRUE(isShown(screens().GameOverPanel));
    EXPECT_FALSE(isShown(screens().RetrivePanel));
    EXPECT_FALSE(cameraOn(screens().overCamera));
    seconds(0.45);
    EXPECT_TRUE(cameraOn(screens().overCamera));
    const int best = pref("highscore");
    EXPECT_EQ(best, static_cast<int>(gamemanager::score));

    // Restart: the reloaded scene skips the start screen and the intro starts by itself.
    ASSERT_TRUE(press("RestartBtn"));
    frames(2);  // the reload at the end of the frame, the new scene's start in the next
    EXPECT_TRUE(game::CanvasController::restart);
    EXPECT_FALSE(isShown(screens().gameStartPanel));
    EXPECT_FALSE(isShown(screens().GameOverPanel));
    EXPECT_FLOAT_EQ(gamemanager::score, 0.0f);
    seconds(0.5);
    EXPECT_FALSE(gamemanager::startGame);
    EXPECT_FALSE(game::CanvasController::restart);
    ASSERT_TRUE(until([&] { return isShown(screens().inGamePanel); }, 3.0));
    EXPECT_TRUE(until([] { return gamemanager::runBunny; }, 6.0));
    EXPECT_EQ(shown(), std::vector<std::string>{"InGamePanel"});
    carrot::Json games = app->harness().dump()["games"];
    EXPECT_EQ(games, (carrot::Json{{"started", 2}, {"revives", 1}, {"gameOvers", 1}, {"best", best}, {"daily", nullptr}}));
}

// What a shown rewarded video ends in, and what the player is left with.
struct VideoEnd {
    const char* name;
    const char* reward;  // the --ads setting
    bool gameOver;       // the game-over screen follows
};

class VideoEnds : public GameScene, public ::testing::WithParamInterface<VideoEnd> {};

TEST_P(VideoEnds, LeaveThePlayerOnTheRightScreen) {
    launch({.ads = std::string("latency=0.5,autoclose=2,reward=") + GetParam().reward});
    startRun();
    die();
    seconds(2.4);
    ASSERT_TRUE(isShown(screens().RetrivePanel));
    ASSERT_TRUE(press("ReviveBtn"));
    seconds(2.1);  // the video closes by itself after 2 s
    seconds(0.5);
    EXPECT_EQ(isShown(screens().GameOverPanel), GetParam().gameOver);
    EXPECT_EQ(isShown(screens().RetrivePanel), !GetParam().gameOver);
    EXPECT_FALSE(cameraOn(screens().overCamera)) << "this path never switches the game-over camera on";
    EXPECT_FALSE(cameraOn(screens().retrievCamera));
    EXPECT_TRUE(gamemanager::gamefailed);
    EXPECT_TRUE(game::BunnyScript::lastObj) << "no reward, no revive";
    EXPECT_EQ(app->harness().dump()["games"]["revives"], 0);
}

INSTANTIATE_TEST_SUITE_P(, VideoEnds,
                         ::testing::Values(VideoEnd{"Skipped", "skip", false}, VideoEnd{"Failed", "fail", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WholeGame, WithNoVideoReadyTheRunEndsInGameOverAndAdSequenceZero) {
    launch({.ads = "latency=0.5,autoclose=2,cached.fill=0,video.fill=0"});
    startRun();
    ASSERT_EQ(ads().currentSequence(), 3);
    die();
    const double tDeath = now();
    frames(1);
    EXPECT_EQ(ads().currentSequence(), 0) << "asked for at the end of the run";
    EXPECT_TRUE(until([&] { return isShown(screens().GameOverPanel); }, 2.5));
    EXPECT_NEAR(now() - tDeath, 1.85 + kFrame, 1.5 * kFrame);
    EXPECT_TRUE(until([&] { return cameraOn(screens().overCamera); }, 1.0));
    EXPECT_NEAR(now() - tDeath, 2.3 + kFrame, 1.5 * kFrame);
    seconds(1.0);
    EXPECT_FALSE(isShown(screens().RetrivePanel));
    EXPECT_EQ(shown(), std::vector<std::string>{"GameOverPanel"});
}

TEST_F(WholeGame, TheBestScoreIsWrittenOncePerGameOverAsItsWholePart) {
    launch({.ads = "cached.fill=0,video.fill=0"});
    startRun();
    die();
    frames(1);
    const float score = gamemanager::score;
    ASSERT_GT(score, 1.0f);
    EXPECT_EQ(pref("highscore"), static_cast<int>(score));
    // Later frames of the same game over store nothing, even if the score were to move on.
    gamemanager::score = score + 50.0f;
    seconds(1.0);
    EXPECT_EQ(pref("highscore"), static_cast<int>(score));
    EXPECT_EQ(screens().GameStartScoreText->text, std::to_string(static_cast<int>(score)));
    EXPECT_EQ(screens().GameOverScoreText->text, " " + std::to_string(static_cast<int>(score)));

    // Menu: the reloaded scene shows the start screen with the stored best.
    seconds(1.5);
    ASSERT_TRUE(press("MenuBtn"));
    frames(2);
    EXPECT_FALSE(game::CanvasController::restart);
    EXPECT_TRUE(gamemanager::startGame);
    EXPECT_EQ(shown(), std::vector<std::string>{"GameStartPanel"});
    EXPECT_EQ(screens().GameStartScoreText->text, std::to_string(static_cast<int>(score)));
}

TEST_F(WholeGame, LosingTheWindowMidRunPausesWithoutAnAd) {
    // The README's example starts the run; focus goes 0.4 s into it and comes back later.
    launch({.script = "{\"t\":2.0,\"click\":\"GameStartBtn\"}\n"
                      "{\"t\":5.9,\"focus\":\"lost\"}\n"
                      "{\"t\":8.0,\"focus\":\"gained\"}\n",
            .seconds = 11.0});
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(dump["run"]["runBunny"]) << "the run had started";
    EXPECT_FALSE(dump["run"]["gamefailed"]) << "and was live when the window went";
    EXPECT_TRUE(dump["run"]["gamepaused"]) << "still paused after the window came back";
    EXPECT_TRUE(dump["panels"]["PausePanel"]);
    EXPECT_FALSE(dump["panels"]["InGamePanel"]);
    EXPECT_FALSE(screens().anim->enabled()) << "the runner's animation is frozen";
    const float z = runnerZ();
    seconds(1.0);
    EXPECT_FLOAT_EQ(runnerZ(), z);
    // Background loads may go on; nothing is shown and no banner is asked for.
    for (auto& e : dump["ads"]) {
        if (!e.contains("request") || e["time"].get<double>() < 5.9) continue;
        const std::string request = e["request"].get<std::string>();
        if (request.rfind("show", 0) == 0 || e["network"] == "banner") ADD_FAILURE() << "asked after focus went: " << e.dump();
    }
    EXPECT_EQ(ads().currentSequence(), 3);
    EXPECT_EQ(clicks(), 1) << "only the start button's";

    // The pause button, for comparison, asks for the pause ad and the banner.
    ASSERT_TRUE(press("ResumeBtn"));
    seconds(0.5);
    ASSERT_FALSE(gamemanager::gamepaused);
    ASSERT_TRUE(press("PauseBtn"));
    EXPECT_EQ(ads().currentSequence(), 1);
    EXPECT_EQ(requests("banner", "show"), 1);
}

TEST_F(WholeGame, ARunThatComesUpWhileTheWindowIsAwayStartsPaused) {
    launch();
    frames(1);
    ASSERT_TRUE(press("GameStartBtn"));
    carrot::Input::setFocus(false);  // gone during the intro
    ASSERT_TRUE(until([] { return gamemanager::runBunny; }, 8.0));
    const float z = runnerZ();
    seconds(1.0);
    EXPECT_TRUE(gamemanager::gamepaused);
    EXPECT_EQ(shown(), std::vector<std::string>{"PausePanel"});
    EXPECT_LT(runnerZ() - z, 0.5f) << "at most a frame of running before the pause";
    EXPECT_EQ(ads().currentSequence(), 3);
    EXPECT_EQ(requests("banner", "show"), 0);
    // Back, the player resumes; the run goes on.
    carrot::Input::setFocus(true);
    ASSERT_TRUE(press("ResumeBtn"));
    seconds(1.0);
    EXPECT_FALSE(gamemanager::gamepaused);
    EXPECT_GT(runnerZ(), z + 2.0f);
}

// The leaderboard panel's two games-service buttons reach the manager the first scene kept, and the
// sandbox service shows its screens for them.
TEST_F(WholeGame, TheLeaderboardPanelOpensTheGamesServicesScreens) {
    launch({.script = "{\"t\":2.0,\"click\":\"LeaderbordBtn\"}\n"
                      "{\"t\":3.0,\"click\":\"ShowLeaderboard\"}\n"
                      "{\"t\":6.0,\"click\":\"ShowAchievement\"}\n",
            .seconds = 9.0});
    ASSERT_EQ(run(), 0) << "every click found its button";
    std::vector<std::string> seen;
    for (const carrot::Json& e : dump["gamesService"]["requests"]) {
        if (e.contains("request") && e["request"] == "show leaderboard")
            seen.push_back("show leaderboard " + e["leaderboard"].get<std::string>());
        else if (e.contains("request") && e["request"] == "show achievements")
            seen.push_back("show achievements");
        else if (e.contains("answer") && e["answer"].get<std::string>().ends_with(" shown"))
            seen.push_back(e["answer"].get<std::string>());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"show leaderboard CgkIcarrotlaneEAIQ", "leaderboard shown",
                                              "show achievements", "achievements shown"}));
    std::vector<std::string> said;
    for (const carrot::Json& l : dump["log"])
        if (l == "learderboard" || l == "Achievements") said.push_back(l.get<std::string>());
    EXPECT_EQ(said, (std::vector<std::string>{"learderboard", "Achievements"}));
    EXPECT_TRUE(dump["panels"]["LeaderboardPanel"]);
}

TEST_F(WholeGame, TheReadmeExampleStartsTheRunAndTheDumpSaysWhereItIs) {
    launch({.script = "{\"t\":2.0,\"click\":\"GameStartBtn\"}\n", .seconds = 6.0});
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(dump["scene"], (carrot::Json{{"index", 1}, {"name", "Game"}}));
    EXPECT_FALSE(dump["run"]["startGame"]);
    EXPECT_TRUE(dump["run"]["runBunny"]);
    EXPECT_TRUE(dump["panels"]["InGamePanel"]);
    EXPECT_FALSE(dump["panels"]["GameStartPanel"]);
    EXPECT_FALSE(dump["panels"]["ShopPanel"]);
    EXPECT_EQ(dump["panels"].size(), 10u);
    EXPECT_GT(dump["runner"]["posZ"].get<float>(), 5.0f);
}

}  // namespace

namespace {

using namespace screenstest;

class Sounds : public GameScene {
protected:
    // A copy of a content template on the runner's lane, `ahead` in front of it.
    void place(const std::string& templ, float ahead) {
        glm::vec3 p = runner().transform().position();
        carrot::Content::instantiate(world(), carrot::Content::prefab(templ), glm::vec3(runner().targetx, 0.0f, p.z + ahead),
                                     glm::quat(1, 0, 0, 0));
    }
    bool heard(const std::string& clip) {
        for (auto& p : carrot::AudioLog::plays())
            if (p.clip == clip && p.oneShot) return true;
        return false;
    }
};

TEST_F(Sounds, EveryEffectIsHeardOnTheSharedSource) {
    launch();
    startRun();
    EXPECT_TRUE(heard("Sound/ButtonClick"));
    place("templates/pickups/carrot", 1.5f);
    EXPECT_TRUE(until([&] { return heard("Sound/coin_sound"); }, 0.5)) << "a carrot";
    place("templates/pickups/shield", 1.5f);
    EXPECT_TRUE(until([&] { return heard("Sound/bonus"); }, 0.5)) << "a power-up";
    place("templates/hurdles/cone", 1.5f);
    EXPECT_TRUE(until([] { return !game::PowerUpsTrigger::shield; }, 0.5)) << "a hurdle the shield took";
    EXPECT_FALSE(game::gamemanager::gamefailed);
    EXPECT_TRUE(heard("Sound/Plastic")) << "the cone's impact, before the shield took it";
    carrot::AudioLog::clear();
    seconds(0.1);
    place("templates/hurdles/cone", 1.5f);
    EXPECT_TRUE(until([&] { return heard("Sound/Die_Sound"); }, 0.5)) << "the death";
    EXPECT_TRUE(game::gamemanager::gamefailed);
    EXPECT_TRUE(heard("Sound/Plastic")) << "the cone's impact, before the hit ended the run";
    const carrot::Json audio = app->harness().dump()["audio"]["plays"];
    for (auto& p : audio) {
        if (p["oneShot"].get<bool>()) {
            EXPECT_FLOAT_EQ(p["volume"].get<float>(), 1.0f) << p.dump();
        }
    }
}

}  // namespace
