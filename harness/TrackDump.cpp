#include "harness/TrackDump.h"

#include "engine/app/App.h"
#include "game/pickups/InstantiatePowerUps.h"
#include "game/track/HurdleGenerator.h"
#include "game/track/MoveFloorScript.h"

namespace game {

void addTrackDump(carrot::App& app) {
    app.harness().addDumpSection("track", [&app] {
        carrot::World& w = app.world();
        carrot::Json floors = carrot::Json::array();
        for (MoveFloorScript* m : w.findComponents<MoveFloorScript>(true)) {
            glm::vec3 p = m->transform().position();
            floors.push_back({{"name", m->object().name}, {"z", p.z}, {"isUsed", m->isUsed}});
        }
        int rows = 0, items = 0;
        for (HurdleGenerator* h : w.findComponents<HurdleGenerator>(true)) {
            ++rows;
            for (int b = 1; b <= 3; ++b)
                if (carrot::Object* s = h->slot(b)) items += static_cast<int>(s->transform().children().size());
        }
        return carrot::Json{{"floors", floors},
                            {"rows", rows},
                            {"rowItems", items},
                            {"powerUps",
                             {{"magnetTime", InstantiatePowerUps::magnetTime},
                              {"gliderTime", InstantiatePowerUps::gliderTime},
                              {"coins2XTime", InstantiatePowerUps::coins2XTime},
                              {"shieldTime", InstantiatePowerUps::shieldTime},
                              {"magnetTimeOff", InstantiatePowerUps::magnetTimeOff},
                              {"shieldTimeOff", InstantiatePowerUps::shieldTimeOff}}}};
    });
}

}  // namespace game
