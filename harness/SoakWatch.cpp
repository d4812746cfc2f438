#include "harness/SoakWatch.h"

#include "engine/core/World.h"
#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"
#include "game/screens/CanvasController.h"

namespace game {
namespace {

const char* const kFaults[] = {"resource not found", "resource not readable", "no clip", "no part",
                               "has no BoxCollider", "has no operation", "is gone", "cannot ", "could not be",
                               "script line", "not in the scene list", "InstnatiatePath: no", "not in the registry",
                               "nor moved aside", "no screen"};

bool shown(const carrot::Ref<carrot::Object>& panel) {
    carrot::Object* p = panel.get();
    return p && p->activeInHierarchy();
}

std::string at(double t) { return std::to_string(static_cast<int>(t * 100.0) / 100.0) + " s"; }

}  // namespace

std::vector<std::string> SoakWatch::faultLines(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (const std::string& line : log)
        for (const char* f : kFaults)
            if (line.find(f) != std::string::npos) {
                out.push_back(line);
                break;
            }
    return out;
}

void SoakWatch::afterFrame() {
    const double now = world_.clock().time;
    const CanvasController* c = canvas_.get(world_, true);
    const bool offer = c && shown(c->RetrivePanel);
    const bool over = c && shown(c->GameOverPanel);
    const bool failed = gamemanager::gamefailed && gamemanager::runBunny;
    const bool running = gamemanager::runBunny && !gamemanager::gamefailed;
    if (const BunnyScript* b = runner_.get(world_);
        b && !fell_ && b->transform().position().y < kUnderTheRoad) {
        problems_.push_back("the runner went through the road at " + at(now));
        fell_ = true;
    }
    if (failed && !wasFailed_) {
        deathAt_ = now;
        ++deaths_;
    }
    if (deathAt_ >= 0.0 && (offer || over)) deathAt_ = -1.0;
    if (deathAt_ >= 0.0 && now - deathAt_ > kDeathToScreen) {
        problems_.push_back("the death at " + at(deathAt_) + " showed neither the revive offer nor game over");
        deathAt_ = -1.0;
    }
    if (over && !wasOver_) overAt_ = now;
    if (running && !wasRunning_) overAt_ = -1.0;
    if (overAt_ >= 0.0 && now - overAt_ > kOverToRun) {
        problems_.push_back("the game over at " + at(overAt_) + " was not followed by a new run");
        overAt_ = -1.0;
    }
    if (offer && offerSince_ < 0.0) {
        offerSince_ = now;
        ++offers_;
    }
    if (!offer) offerSince_ = -1.0;
    if (offerSince_ >= 0.0 && now - offerSince_ > kOfferAtMost) {
        problems_.push_back("the revive offer from " + at(offerSince_) + " stayed up");
        offerSince_ = -1.0;
    }
    wasFailed_ = failed;
    wasOver_ = over;
    wasRunning_ = running;
}

}  // namespace game
