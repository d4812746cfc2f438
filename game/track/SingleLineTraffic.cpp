#include "game/track/SingleLineTraffic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/shared/RoadRandom.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"

namespace game {

float SingleLineTraffic::laneX(NoOfLane lanes, Line line) {
    const int i = std::clamp(static_cast<int>(line), 0, 3);
    // Roads with fewer lanes repeat their rightmost x, so RightMostLine on two lanes gives 0.375.
    static constexpr float kTable[3][4] = {
        {-0.375f, 0.375f, 0.375f, 0.375f},  // twoLane
        {-0.75f, 0.0f, 0.75f, 0.75f},       // threeLane
        {-3.75f, -0.75f, 0.75f, 3.75f},     // FourLane
    };
    const int l = std::clamp(static_cast<int>(lanes), 0, 2);
    return kTable[l][i];
}

int SingleLineTraffic::clampedRange(int duration, int range) {
    // The largest multiple of 10 that leaves a whole spacing above the window.
    const int leastSpacing = static_cast<int>(kWindow) + 1;
    // Integer division rounds down to tens: a duration of 30 allows 26 / 10 * 10 = 20, leaving a
    // spacing of 10; a duration of 10 allows 0.
    const int most = std::max(0, (duration - leastSpacing) / 10 * 10);
    return std::clamp(range, 0, most);
}

void SingleLineTraffic::start() {
    range = 0;
    NoOfLane lanes = NoOfLane::twoLane;
    if (auto* runner = getComponent<BunnyScript>()) lanes = runner->noOfLanes;
    xposition = laneX(lanes, CurrentLine);
}

void SingleLineTraffic::update() {
    if (gamemanager::gamefailed || gamemanager::gamepaused) return;

    zpoistion = transform().position().z;
    float spacing = static_cast<float>(duration - range);
    if (spacing <= 0.0f) return;  // only a non-positive `duration` in the data gets here
    float r = std::fmod(zpoistion, spacing);
    // With a spacing of 10, z 42 leaves 2 and spawns; z 44 leaves 4 and re-arms below.
    if (r < kWindow && cangenerate) spawn();

    // Computed again because spawn may have changed range.
    spacing = static_cast<float>(duration - range);
    if (spacing <= 0.0f) return;
    r = std::fmod(zpoistion, spacing);
    if (r > kWindow) cangenerate = true;
}

void SingleLineTraffic::spawn() {
    cangenerate = false;

    const int n = static_cast<int>(carrot::Time::timeSinceLevelLoad() / 50.0f);
    range = clampedRange(duration, 10 * trafficRandom().range(0, n));

    if (trafficcarobj.empty()) return;
    const int index = trafficRandom().range(0, static_cast<int>(trafficcarobj.size()));
    const float z = BunnyScript::posZ + static_cast<float>(distance) + static_cast<float>(trafficRandom().range(0, 10));
    const carrot::Prefab& car = trafficcarobj[index];
    if (!car) return;
    carrot::Object& o = carrot::Content::instantiate(world(), car, glm::vec3(xposition, 0.0f, z),
                                                     glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    if (o.name.find('B') == std::string::npos) {
        const int g = trafficRandom().range(0, 3);
        o.transform().translate(glm::vec3(static_cast<float>(g - 1) * 0.74f, 0.0f, 0.0f), carrot::Space::World);
        const int k = trafficRandom().range(-1, 2);
        o.transform().setRotation(carrot::Transform::fromEuler(glm::vec3(0.0f, static_cast<float>(k) * 90.0f, 0.0f)));
    }
}

}  // namespace game
