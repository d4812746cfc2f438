/*
 * Checks templates loaded by path from the game's content instead of ones built in the test.
 * Effect templates must play at once, show particles, let them die out and then remove themselves.
 * Roadside templates are laid under floor pieces in a generated scene, and their merged meshes are
 * measured in world space against the road and their piece.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/render/MeshFilter.h"
#include "game/presentation/EffectBehaviour.h"
#include "game/presentation/MeshCombine.h"
#include "support/TestApp.h"

namespace {

class EffectTemplates : public ::testing::TestWithParam<const char*> {
protected:
    testing_support::TestApp app;
};

TEST_P(EffectTemplates, PlayWhereTheyAreMadeAndRemoveThemselves) {
    carrot::Prefab p = carrot::Content::prefab(GetParam());
    carrot::Object& o =
        carrot::Content::instantiate(app.world(), p, {0.0f, 0.0f, 30.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto* fx = o.getComponent<game::EffectBehaviour>();
    ASSERT_NE(fx, nullptr);
    ASSERT_NE(fx->particleSystem.get(), nullptr);
    EXPECT_TRUE(fx->particleSystem->isEmitting());
    EXPECT_FALSE(fx->particleSystem->looping) << "a looping effect would be cut off mid-cycle";
    // This refers into the effect object, so it must not be read once the effect is removed; the
    // last check uses only the Ref.
    const carrot::ParticleSystem& ps = *fx->particleSystem;
    const float life = ps.duration + game::EffectBehaviour::kLinger;
    // With a steady rate the last particle may be born as the duration ends: duration 1 and
    // lifetime 0.4 give 1.4 s. With a rate of zero, particles are taken to start at once and end
    // at 0.4 s.
    const float lastParticleEnds = (ps.emissionRate > 0.0f ? ps.duration : 0.0f) + ps.startLifetime;
    EXPECT_LE(lastParticleEnds, life) << "particles die out before the effect is removed";
    carrot::Ref<carrot::Object> ref = o.ref();
    app.seconds(0.1f);
    EXPECT_GT(ps.particleCount(), 0u) << "something to see";
    // The steps add up to 0.05 s before the end of life, and the next one to 0.05 s after it: for
    // a life of 1.5 s, 1.45 s and then 1.55 s.
    app.seconds(life - 0.15f);
    EXPECT_TRUE(ref);
    app.seconds(0.1f);
    EXPECT_FALSE(ref);
}

INSTANTIATE_TEST_SUITE_P(Content, EffectTemplates,
                         ::testing::Values("templates/fx/carrot_pickup", "templates/fx/death", "templates/fx/shield_break"),
                         [](const auto& i) {
                             // Test names cannot hold slashes, so only the last part of the path
                             // is kept: "templates/fx/death" becomes "death".
                             std::string s = i.param;
                             return s.substr(s.rfind('/') + 1);
                         });

// Each roadside template is a floor piece's worth of scenery in two merged groups, one a side. Laid under
// a piece far down the road, each shows beside the road along the whole of that piece, and no two
// templates are the same street.
TEST(SceneryTemplates, EachRoadsideLinesItsPieceOnBothSides) {
    testing_support::TestApp app;
    // The counter is static and may already have grown in other tests, so only the increase is
    // checked: five templates with two groups each make 10.
    const int before = game::MeshCombine::count;
    const float pieceZ = 1300.0f;
    std::string json = R"({ "objects": [)";
    for (int n = 1; n <= 5; ++n)
        json += R"({ "name": "Floor)" + std::to_string(n) + R"(", "transform": {"position": [0, 0, )" +
                std::to_string(pieceZ + 100.0f * n) + R"(]}, "children": [{ "template": "templates/scenery/roadside_)" +
                std::to_string(n) + R"(" }] },)";
    // Each piece ends in a comma; the last comma is overwritten by the bracket that closes the
    // array.
    json.back() = ']';
    json += "}";
    app.loadSceneJson(json);
    app.frames(1);
    EXPECT_EQ(game::MeshCombine::count, before + 10);
    // A set keeps equal counts once, so it reaches 10 only if no two groups have the same number
    // of vertices.
    std::set<size_t> vertexCounts;
    int groups = 0;
    for (auto& o : app.world().objects()) {
        if (o->name != "SceneryLeft" && o->name != "SceneryRight") continue;
        ++groups;
        // The group's parent is the template's root, whose parent is the floor piece.
        SCOPED_TRACE(o->parent()->parent()->name + "/" + o->name);
        auto* f = o->getComponent<carrot::MeshFilter>();
        ASSERT_NE(f, nullptr);
        auto mesh = f->sharedMesh();
        ASSERT_TRUE(mesh && !mesh->empty());
        vertexCounts.insert(mesh->vertexCount());
        // As drawn: the merged mesh under the group's shrunken transform, on its piece.
        glm::vec3 lo = glm::vec3(o->transform().localToWorld() * glm::vec4(mesh->bounds().min, 1.0f));
        // Two corners are enough only while the group is neither rotated nor mirrored.
        glm::vec3 hi = glm::vec3(o->transform().localToWorld() * glm::vec4(mesh->bounds().max, 1.0f));
        const float start = o->parent()->parent()->transform().position().z;
        const bool left = o->name == "SceneryLeft";
        // The left side lies at negative x, so its edges are swapped and negated: a box from -6 to
        // -2 is tested as 2 for the near edge and 6 for the far one.
        EXPECT_GT(left ? -hi.x : lo.x, 1.5f) << "beside the road, not on it";
        EXPECT_LT(left ? -lo.x : hi.x, 8.0f);
        EXPECT_GE(lo.y, -1e-3f);
        EXPECT_LT(hi.y, 4.0f);
        // One unit of overhang is allowed at either end: a piece starting at 1400 may hold scenery
        // from 1399 to 1501.
        EXPECT_GE(lo.z, start - 1.0f) << "on its own piece";
        EXPECT_LE(hi.z, start + 101.0f);
        EXPECT_GT(hi.z - lo.z, 90.0f) << "along the whole piece";
    }
    EXPECT_EQ(groups, 10);
    EXPECT_EQ(vertexCounts.size(), 10u) << "every side of every piece laid out differently";
}

}  // namespace
