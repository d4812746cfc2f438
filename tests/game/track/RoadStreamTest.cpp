// The road is the seed's whatever the runner does: its draws come from a stream of their own, while
// every jump and roll draws from the game's generator.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/core/Random.h"
#include "game/screens/GameSceneFixture.h"
#include "game/track/HurdleGenerator.h"
#include "game/track/MoveFloorScript.h"

namespace {

// Every row and every road piece a run laid, by where it was laid: what stood in each slot, turned how,
// as it was first seen there.
using Road = std::map<std::string, std::string>;

class RoadStream : public screenstest::GameScene {
protected:
    // Plays `script` with the autoplayer steering, noting the road every frame; the road it saw.
    Road play(const std::string& script, double seconds) {
        screenstest::Launch l;
        l.seed = 11;
        l.autoplay = true;
        l.script = script;
        l.seconds = seconds;
        launch(l);
        Road road;
        auto at = [](const glm::vec3& p) {
            char b[64];
            std::snprintf(b, sizeof b, "%.1f,%.1f", p.x, p.z);
            return std::string(b);
        };
        const double end = now() + seconds;
        while (now() < end) {
            frames(1);
            for (game::MoveFloorScript* piece : world().findComponents<game::MoveFloorScript>(true))
                road.emplace("piece " + at(piece->transform().position()), piece->object().name);
            for (game::HurdleGenerator* row : world().findComponents<game::HurdleGenerator>(true)) {
                std::string what;
                for (int b = 1; b <= 3; ++b)
                    if (carrot::Object* slot = row->slot(b))
                        for (carrot::Transform* item : slot->transform().children())
                            what += std::to_string(b) + ":" + item->object().name + "@" +
                                    std::to_string(std::lround(item->eulerAngles().y)) + " ";
                road.emplace("row " + at(row->transform().position()), what);  // as laid: a run may break a hurdle later
            }
        }
        gameDraw = carrot::Random::range(0, 1 << 30);
        return road;
    }
    int gameDraw = 0;  // the game's generator's next draw after the run
};

TEST_F(RoadStream, TwoRunsOnOneSeedWithOtherJumpsSeeTheSameRoad) {
    const Road steered = play("", 120.0);
    const int steeredDraw = gameDraw;
    std::string jumps;
    for (int t = 6; t < 110; t += 2) jumps += "{\"t\":" + std::to_string(t) + ".5,\"swipe\":\"up\"}\n";
    const Road jumping = play(jumps, 120.0);
    EXPECT_NE(gameDraw, steeredDraw) << "the jumps drew from the game's generator";
    int shared = 0, rows = 0;
    for (auto& [where, what] : steered) {
        auto other = jumping.find(where);
        if (other == jumping.end()) continue;
        ++shared;
        rows += where.rfind("row ", 0) == 0;
        EXPECT_EQ(what, other->second) << where;
    }
    EXPECT_GT(rows, 30) << "both runs went far enough to lay rows afresh: " << steered.size() << " " << jumping.size() << " z " << game::BunnyScript::posZ;
    EXPECT_GT(shared, rows);
}

}  // namespace
