/*
 * Builds small road scenes in code, so track tests can run on templates made in memory. A test
 * makes templates with templ, hands them to row, which sets up three slots and a generator holding
 * them, and then reads the outcome through held, liveNamed or the log. The fixture also resets the
 * power-up statics around its tests, since those outlive a single world.
 */
#pragma once
// Small road scenes for the track tests: in-memory templates, rows with three slots, floor pieces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/RunFixture.h"
#include "game/pickups/InstantiatePowerUps.h"
#include "game/track/HurdleGenerator.h"

namespace tracktest {

// A template held in memory: a name, optionally a yaw and components.
inline carrot::Prefab templ(const std::string& name, float yaw = 0.0f, carrot::Json components = nullptr) {
    carrot::Json j{{"name", name}, {"transform", {{"rotation", {0.0f, yaw, 0.0f}}}}};
    // Without components the key is left out entirely instead of being written as null.
    if (!components.is_null()) j["components"] = std::move(components);
    return carrot::Prefab{"templates/test/" + name, std::make_shared<const carrot::Json>(std::move(j))};
}

inline bool has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

inline int logLinesWith(const std::string& text) {
    int n = 0;
    // Counts lines, not occurrences: a line holding the text twice adds one.
    for (auto& l : carrot::Log::lines()) n += has(l, text.c_str());
    return n;
}

// Yaw folded so that 359.9995 and 0 compare equal.
inline float yawOf(const carrot::Transform& t) {
    // 359.9995 becomes about -0.0005, so compare with a tolerance; 359.5 is left as it is.
    float y = t.eulerAngles().y;
    return y > 359.99f ? y - 360.0f : y;
}

class TrackFixture : public gametest::RunFixture {
protected:
    TrackFixture() { game::InstantiatePowerUps::resetStatics(); }
    ~TrackFixture() override { game::InstantiatePowerUps::resetStatics(); }

    // A row at z with slots 1 to 3 at x = -0.75, 0 and 0.75.
    game::HurdleGenerator& row(float z, std::vector<carrot::Prefab> hurdles, std::vector<carrot::Prefab> coins,
                               carrot::Object* parent = nullptr) {
        carrot::Object& r = world().createObject("Row", parent);
        r.transform().setPosition(glm::vec3(0.0f, 0.0f, z));
        for (int s = 1; s <= 3; ++s) {
            carrot::Object& slot = world().createObject("Slot" + std::to_string(s), &r);
            slot.transform().setLocalPosition(glm::vec3(0.75f * static_cast<float>(s - 2), 0.0f, 0.0f));
        }
        // The slots already exist here, and both lists are filled before endBuild closes the
        // build; keep that order when adding fields.
        world().beginBuild();
        auto& h = r.addComponent<game::HurdleGenerator>();
        h.hurdles = std::move(hurdles);
        h.coins = std::move(coins);
        world().endBuild();
        return h;
    }

    static std::vector<carrot::Object*> held(const game::HurdleGenerator& h, int b) {
        std::vector<carrot::Object*> out;
        // These are borrowed pointers, good only while the objects live.
        for (carrot::Transform* t : h.slot(b)->transform().children()) out.push_back(&t->object());
        return out;
    }

    carrot::Object& player(float z) {
        carrot::Object& p = world().createObject("Bunny");
        p.tag = "Player";
        p.transform().setPosition(glm::vec3(0.0f, 0.0f, z));
        return p;
    }

    int liveNamed(const std::string& name) {
        int n = 0;
        // The world's list can still hold destroyed objects, so they are skipped; the name must
        // match exactly, unlike with has.
        for (auto& o : world().objects()) n += o->name == name && !o->destroyed();
        return n;
    }
};

}  // namespace tracktest
