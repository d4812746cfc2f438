#pragma once
#include <string>
#include <vector>

#include "engine/core/SceneLookup.h"
#include "game/run/BunnyScript.h"
#include "game/screens/CanvasController.h"

namespace carrot {
class World;
}

namespace game {

// Watches a long played run frame by frame for a flow that sticks: a death that shows neither the
// revive offer nor game over within 3 s, a game over not followed by a new run, a revive offer that
// stays up, a runner gone through the road. Call afterFrame() after every frame.
class SoakWatch {
public:
    static constexpr double kDeathToScreen = 3.0;
    static constexpr double kOverToRun = 15.0;   // restart or menu and start, then the intro
    static constexpr double kOfferAtMost = 20.0;  // two tries of the video, then the decline
    static constexpr float kUnderTheRoad = -0.5f;

    explicit SoakWatch(carrot::World& world) : world_(world) {}
    void afterFrame();

    const std::vector<std::string>& problems() const { return problems_; }
    int deaths() const { return deaths_; }
    int offers() const { return offers_; }

    // The lines of a log that tell of a fault, whoever wrote them.
    static std::vector<std::string> faultLines(const std::vector<std::string>& log);

private:
    carrot::World& world_;
    std::vector<std::string> problems_;
    double deathAt_ = -1.0, overAt_ = -1.0, offerSince_ = -1.0;
    bool wasFailed_ = false, wasOver_ = false, wasRunning_ = false, fell_ = false;
    int deaths_ = 0, offers_ = 0;
    carrot::SceneLookup<CanvasController> canvas_;
    carrot::SceneLookup<BunnyScript> runner_;
};

}  // namespace game
