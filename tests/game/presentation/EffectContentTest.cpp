#include <gtest/gtest.h>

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
    const carrot::ParticleSystem& ps = *fx->particleSystem;
    const float life = ps.duration + game::EffectBehaviour::kLinger;
    const float lastParticleEnds = (ps.emissionRate > 0.0f ? ps.duration : 0.0f) + ps.startLifetime;
    EXPECT_LE(lastParticleEnds, life) << "particles die out before the effect is removed";
    carrot::Ref<carrot::Object> ref = o.ref();
    app.seconds(0.1f);
    EXPECT_GT(ps.particleCount(), 0u) << "something to see";
    app.seconds(life - 0.15f);
    EXPECT_TRUE(ref);
    app.seconds(0.1f);
    EXPECT_FALSE(ref);
}

INSTANTIATE_TEST_SUITE_P(Content, EffectTemplates,
                         ::testing::Values("templates/fx/carrot_pickup", "templates/fx/death", "templates/fx/shield_break"),
                         [](const auto& i) {
                             std::string s = i.param;
                             return s.substr(s.rfind('/') + 1);
                         });

TEST(SceneryTemplates, SixMergedGroupsShowWhereTheyWereLaidOut) {
    testing_support::TestApp app;
    const int before = game::MeshCombine::count;
    std::string json = R"({ "objects": [)";
    const char* groups[] = {"houses_left", "houses_right", "trees_left", "trees_right", "fence_left", "fence_right"};
    for (const char* g : groups) json += std::string(R"({ "template": "templates/scenery/)") + g + R"(" },)";
    json.back() = ']';
    json += "}";
    app.loadSceneJson(json);
    app.frames(1);
    EXPECT_EQ(game::MeshCombine::count, before + 6);
    for (auto& o : app.world().objects()) {
        if (o->parent()) continue;
        SCOPED_TRACE(o->name);
        auto* f = o->getComponent<carrot::MeshFilter>();
        ASSERT_NE(f, nullptr);
        auto mesh = f->sharedMesh();
        ASSERT_TRUE(mesh && !mesh->empty());
        // As drawn: the merged world mesh under the holder's shrunken transform.
        glm::vec3 lo = glm::vec3(o->transform().localToWorld() * glm::vec4(mesh->bounds().min, 1.0f));
        glm::vec3 hi = glm::vec3(o->transform().localToWorld() * glm::vec4(mesh->bounds().max, 1.0f));
        const bool left = o->name.find("Left") != std::string::npos;
        EXPECT_GT(left ? -hi.x : lo.x, 1.5f) << "beside the road, not on it";
        EXPECT_LT(left ? -lo.x : hi.x, 8.0f);
        EXPECT_GE(lo.y, -1e-3f);
        EXPECT_LT(hi.y, 4.0f);
    }
}

}  // namespace
