#include "harness/GameHarness.h"

#include "engine/app/App.h"
#include "engine/render/Camera.h"
#include "game/games_service/DailyRun.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"
#include "game/screens/CanvasController.h"
#include "game/screens/FirstRunHints.h"
#include "harness/Autoplayer.h"
#include "harness/GamesRecord.h"
#include "harness/TrackDump.h"

namespace game {

namespace {

// The day's seed as the game heard it from the games service goes into the recording, and a replay's
// button is given it back from there: the replay has no games service of the player's to ask.
void recordDailyRuns(carrot::App& app) {
    DailyRun& daily = app.world().ensureSystem<DailyRun>();
    carrot::Harness& h = app.harness();
    daily.heard = [&h](const DaySeed& d) { h.recordGiven("daily", {{"date", d.date}, {"seed", d.seed}}); };
    // And the run the player chose it for: a games server files the run under that day's board.
    daily.chosen = [&h](const DaySeed& d) { h.recordMark("daily", {{"date", d.date}, {"seed", d.seed}}); };
    if (!app.options().replayed) return;
    daily.replaying();
    h.given = [&daily](const std::string& name, const carrot::Json& v) {
        if (name == "daily" && v.is_object() && v.contains("date") && v["date"].is_string() && v.contains("seed") &&
            v["seed"].is_number_unsigned())
            daily.replayGiven({v["date"].get<std::string>(), v["seed"].get<uint64_t>()});
    };
}

}  // namespace

void setupGame(carrot::App& app) {
    recordDailyRuns(app);
    addTrackDump(app);
    GamesRecord::attach(app);
    Autoplayer::attach(app);
    app.harness().addDumpSection("run", [] {
        return carrot::Json{{"gamepaused", gamemanager::gamepaused},   {"gamefailed", gamemanager::gamefailed},
                            {"startGame", gamemanager::startGame},     {"runBunny", gamemanager::runBunny},
                            {"score", gamemanager::score},             {"scoreMult", gamemanager::scoreMult},
                            {"levelcomplete", gamemanager::levelcomplete},
                            {"gamefinished", gamemanager::gamefinished}};
    });
    app.harness().addDumpSection("runner", [&app] {
        carrot::Json j{{"onGround", BunnyScript::onGround},
                       {"directionChange", BunnyScript::directionChange},
                       {"posZ", BunnyScript::posZ},
                       {"carrotCount", BunnyScript::carrotCount},
                       {"deltaTime", BunnyScript::deltaTime},
                       {"position", nullptr},
                       {"speed", nullptr},
                       {"targetx", nullptr}};
        if (auto* b = app.world().findComponent<BunnyScript>(true)) {
            glm::vec3 p = b->transform().position();
            j["position"] = {p.x, p.y, p.z};
            j["speed"] = b->speed;
            j["targetx"] = b->targetx;
        }
        return j;
    });
    app.harness().addDumpSection("panels", [&app] {
        carrot::Json j = carrot::Json::object();
        if (auto* c = app.world().findComponent<CanvasController>(true))
            for (carrot::Object* p : c->panels()) j[p->name] = p->activeInHierarchy();
        return j;
    });
    app.harness().addDumpSection("hints", [&app] {
        // The first-run hint waiting for its gesture (null when none) and the gestures taught in this run.
        carrot::Json j{{"waiting", nullptr}, {"taught", carrot::Json::array()}};
        if (auto* h = app.world().findComponent<FirstRunHints>(true)) {
            using G = FirstRunHints::Gesture;
            if (h->waitingFor() != G::None) j["waiting"] = FirstRunHints::nameOf(h->waitingFor());
            for (G g : {G::Lane, G::Jump, G::Roll})
                if (h->taught(g)) j["taught"].push_back(FirstRunHints::nameOf(g));
        }
        return j;
    });
    // Which cameras draw: the revive and game-over screens each switch on their own.
    app.harness().addDumpSection("cameras", [&app] {
        carrot::Json j = carrot::Json::object();
        for (carrot::Camera* c : app.world().findComponents<carrot::Camera>(true)) j[c->object().name] = c->isActiveAndEnabled();
        return j;
    });
    app.harness().addDumpSection("powerups", [] {
        return carrot::Json{{"magnet", PowerUpsTrigger::magnet},
                            {"coinDoubler", PowerUpsTrigger::coinDoubler},
                            {"shield", PowerUpsTrigger::shield},
                            {"glider", PowerUpsTrigger::glider}};
    });
}

}  // namespace game
