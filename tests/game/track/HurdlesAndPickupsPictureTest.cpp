// What the player sees of hurdles and pickups, on pixels of the game scene as shipped (540 x 960): an
// object's pixels are those that change when it alone is hidden, so what covers it counts against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/RunFixture.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "engine/physics/BoxCollider.h"
#include "game/run/BunnyScript.h"
#include "game/track/CarScript.h"
#include "game/track/HurdleDestory.h"
#include "support/OffscreenShots.h"
#include "support/TestApp.h"

namespace {

using testing_support::Picture;

constexpr int kHueBins = 24;      // 15 degrees each
constexpr float kNeutral = -1.0f;  // white, grey, black: no colour of its own
constexpr float kSameColour = 15.0f;  // hues closer than this are one colour

struct Seen {
    int pixels = 0;
    float dominant = kNeutral;  // the hue (degrees) most of its coloured pixels show
};

// The hue of a coloured pixel in degrees, or none for white, grey and black.
float hueOf(glm::vec3 c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b}), d = hi - lo;
    if (hi < 0.2f || d / hi < 0.4f) return kNeutral;
    float h = hi == c.r ? std::fmod((c.g - c.b) / d, 6.0f) : hi == c.g ? (c.b - c.r) / d + 2.0f : (c.r - c.g) / d + 4.0f;
    h *= 60.0f;
    return h < 0.0f ? h + 360.0f : h;
}

float hueDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360.0f - d);
}

// The pixels in which `with` and `without` differ, as `with` shows them; the dominant colour is the mean
// hue around the fullest bin, when at least a quarter of the pixels are coloured.
Seen difference(const Picture& with, const Picture& without) {
    Seen s;
    std::vector<float> hues;
    std::array<int, kHueBins> bins{};
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            const glm::vec3 a = with.at(x, y);
            if (glm::length(a - without.at(x, y)) < 0.03f) continue;
            ++s.pixels;
            const float h = hueOf(a);
            if (h == kNeutral) continue;
            hues.push_back(h);
            ++bins[static_cast<int>(h / (360.0f / kHueBins)) % kHueBins];
        }
    if (hues.empty() || hues.size() * 4 < static_cast<size_t>(s.pixels)) return s;
    const float peak = (static_cast<float>(std::max_element(bins.begin(), bins.end()) - bins.begin()) + 0.5f) * (360.0f / kHueBins);
    glm::vec2 sum(0.0f);
    for (float h : hues)
        if (hueDistance(h, peak) <= 360.0f / kHueBins) sum += glm::vec2(std::cos(glm::radians(h)), std::sin(glm::radians(h)));
    float mean = glm::degrees(std::atan2(sum.y, sum.x));
    s.dominant = mean < 0.0f ? mean + 360.0f : mean;
    return s;
}

class HurdlesAndPickups : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(shots.ok()) << shots.error(); }
    ~HurdlesAndPickups() override { gametest::resetRunStatics(); }

    // The game scene with `seed`, its run started and the follow camera behind the runner.
    void play(uint64_t seed) {
        gametest::resetRunStatics();
        carrot::Input::reset();
        carrot::Display::setSize(540, 960);
        app = std::make_unique<testing_support::TestApp>(seed);
        (*app)->prefs().setInt("HintsShown", 1);  // a player past the first-run hints
        (*app)->scenes().loadList();
        (*app)->scenes().switchTo(1);
        app->frames(2);
        ASSERT_TRUE(carrot::Button::pressByOperation(app->world(), "GameStartBtn"));
        run(6.0f);
    }
    void run(float s) {
        for (int i = 0, n = static_cast<int>(s * 60.0f); i < n; ++i) {
            game::PowerUpsTrigger::shield = true;  // hurdles and cars break instead of ending the run
            app->frames(1);
        }
    }
    Picture shot(const std::string& name) { return shots.shot(app->world(), app->dir.path, name); }
    // What the picture shows of `o`: drawn with it, then without it.
    Seen look(carrot::Object& o, const std::string& name) {
        const Picture with = shot(name);
        o.setActive(false);
        const Picture without = shot(name + "-without");
        o.setActive(true);
        return difference(with, without);
    }
    // Live hurdles (their name holds "Hurdle") from 3 to 40 ahead of the runner, with a collider.
    std::vector<carrot::Object*> hurdlesAhead() {
        std::vector<carrot::Object*> out;
        const float z = game::BunnyScript::posZ;
        for (game::HurdleDestory* d : app->world().findComponents<game::HurdleDestory>()) {
            carrot::Object* o = &d->object();
            if (o->name.find("Hurdle") == std::string::npos || !o->getComponent<carrot::BoxCollider>()) continue;
            const float ahead = o->transform().position().z - z;
            if (ahead >= 3.0f && ahead <= 40.0f) out.push_back(o);
        }
        return out;
    }

    testing_support::OffscreenShots shots;
    std::unique_ptr<testing_support::TestApp> app;
};

TEST_F(HurdlesAndPickups, EveryHurdleAheadShowsAndNoneWearsAPickupsColour) {
    // The pickups first, each alone in the picture: its colour, and that it stays wide as it spins.
    play(1);
    std::map<std::string, float> pickups;
    for (const char* name : {"templates/pickups/magnet", "templates/pickups/coin2x", "templates/pickups/shield",
                             "templates/pickups/glider", "templates/pickups/carrot"}) {
        const glm::vec3 at(0.0f, 0.6f, game::BunnyScript::posZ + 12.0f);
        carrot::Object& p = carrot::Content::instantiate(app->world(), carrot::Content::prefab(name), at, glm::quat(1, 0, 0, 0));
        // Its own shape: the glow on the ground under it left out, and its spin stopped.
        for (carrot::Transform* c : p.transform().children())
            if (c->object().name == "Glow") c->object().setActive(false);
        int least = 1 << 30, most = 0;
        std::vector<float> hues;
        for (float turn : {0.0f, 45.0f, 90.0f}) {
            p.transform().setRotation(glm::angleAxis(glm::radians(turn), glm::vec3(0, 1, 0)));
            const Seen s = look(p, std::string("pickup-") + std::to_string(static_cast<int>(turn)));
            least = std::min(least, s.pixels);
            most = std::max(most, s.pixels);
            hues.push_back(s.dominant);
            printf("%s turn %.0f: %d px, hue %.0f\n", name, turn, s.pixels, s.dominant);
        }
        app->world().destroy(p);
        app->frames(1);
        EXPECT_GE(least, 150) << name << " turned edge-on";
        EXPECT_GE(least * 2, most) << name << " turned edge-on shows less than half of its widest";
        for (float h : hues) {
            ASSERT_NE(h, kNeutral) << name << " shows no colour of its own";
            EXPECT_LT(hueDistance(h, hues[0]), kSameColour) << name << " changes colour as it spins";
        }
        pickups[name] = hues[0];
    }

    int hurdlesSeen = 0;
    for (uint64_t seed : {1u, 3u, 5u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        if (seed != 1) play(seed);
        const carrot::Camera* camera = nullptr;
        for (carrot::Camera* c : app->world().findComponents<carrot::Camera>())
            if (c->isActiveAndEnabled() && (!camera || c->depth > camera->depth)) camera = c;
        ASSERT_NE(camera, nullptr);
        for (int moment = 0; moment < 5; ++moment) {
            if (moment) run(3.0f);
            // The traffic drives in and out of the lanes: left out of these pictures, so no car hides a hurdle.
            std::vector<carrot::Object*> cars;
            for (game::CarScript* c : app->world().findComponents<game::CarScript>()) cars.push_back(&c->object());
            for (carrot::Object* c : cars) c->setActive(false);
            for (carrot::Object* h : hurdlesAhead()) {
                const float ahead = h->transform().position().z - game::BunnyScript::posZ;
                const std::string name = h->name + "-" + std::to_string(seed) + "-" + std::to_string(moment);
                const Seen s = look(*h, name);
                ++hurdlesSeen;
                printf("moment %d seed %d %s at %.1f: %d px, hue %.0f\n", moment, static_cast<int>(seed), h->name.c_str(), ahead, s.pixels, s.dominant);
                // What it shows shrinks with the square of its distance from the camera: as much as a cone, at least.
                const float fromCamera = h->transform().position().z - camera->transform().position().z;
                const float shown = static_cast<float>(s.pixels) * (fromCamera / 10.0f) * (fromCamera / 10.0f);
                EXPECT_GE(shown, 900.0f) << h->name << " " << ahead << " ahead, " << s.pixels << " pixels";
                for (auto& [pickup, hue] : pickups) {
                    if (s.dominant == kNeutral) break;
                    EXPECT_GE(hueDistance(s.dominant, hue), kSameColour) << h->name << " wears the colour of " << pickup;
                }
            }
            for (carrot::Object* c : cars) c->setActive(true);
        }
    }
    EXPECT_GE(hurdlesSeen, 15);
}

}  // namespace
