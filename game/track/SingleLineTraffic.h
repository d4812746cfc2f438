#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Content.h"
#include "game/run/Lanes.h"
#include "game/track/Line.h"

namespace game {

// On the runner: spawns a car of one lane ahead of it every `duration` - `range` units of z, the spacing
// shrinking at random as the run goes on.
class SingleLineTraffic : public carrot::Component {
public:
    Line CurrentLine = Line::Leftline;
    std::vector<carrot::Prefab> trafficcarobj;
    int duration = 10;
    int distance = 100;
    int range = 0;
    bool cangenerate = true;
    float zpoistion = 0.0f;
    float xposition = 0.0f;

    static constexpr float kWindow = 3.0f;

    static float laneX(NoOfLane lanes, Line line);
    // The reduction, kept small enough that the spacing stays longer than the spawn window: a shorter
    // one would never re-arm the spawner (and zero or less would divide by nothing).
    static int clampedRange(int duration, int range);

    void start() override;
    void update() override;

private:
    void spawn();
};

}  // namespace game
