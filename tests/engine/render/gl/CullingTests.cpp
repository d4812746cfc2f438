#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/WorldBendController.h"
#include "engine/render/gl/Culling.h"
#include "support/TestApp.h"

using namespace carrot;

namespace {

// A camera at the origin, 2 up, looking along +z; optionally fog and a bend that pulls the far road down.
class CullingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Object& cam = app.world().createObject("Cam");
        cam.transform().setLocalPosition({0, 2, 0});
        camera = &cam.addComponent<Camera>();
        camera->farClipPlane = 500.0f;
    }
    void bend(glm::vec2 curvature, float start) {
        auto& b = app.world().createObject("Bend").addComponent<WorldBendController>();
        b.curvature = curvature;
        b.bendStartDistance = start;
    }
    bool visible(glm::vec3 at, float radius = 0.5f, glm::vec3 scale = glm::vec3(1.0f)) {
        const DrawList& list = app.world().system<RenderSystem>()->collect();
        FrustumCuller culler(list);
        glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.0f), at), scale);
        return culler.visible(m, BoundingSphere{glm::vec3(0.0f), radius});
    }
    testing_support::TestApp app;
    Camera* camera = nullptr;
};

TEST_F(CullingTest, KeepsWhatIsInViewAndDropsWhatIsBehindOrBeside) {
    EXPECT_TRUE(visible({0, 2, 10}));
    EXPECT_FALSE(visible({0, 2, -10})) << "behind";
    EXPECT_FALSE(visible({60, 2, 10})) << "far to one side";
    EXPECT_TRUE(visible({0, 2, -0.6f}, 1.0f)) << "a sphere reaching past the near plane";
    EXPECT_FALSE(visible({0, 2, 600})) << "past the far plane";
    EXPECT_TRUE(visible({60, 2, 10}, 0.5f, glm::vec3(200.0f))) << "scaled up, it reaches in";
}

TEST_F(CullingTest, PastTheFogsEndNothingIsLeftToSee) {
    EXPECT_TRUE(visible({0, 2, 200}));
    camera->fogStart = 20.0f;
    camera->fogEnd = 100.0f;
    EXPECT_FALSE(visible({0, 2, 200}));
    EXPECT_TRUE(visible({0, 2, 100.2f}, 0.5f)) << "its near side is still in the fog";
    EXPECT_TRUE(visible({0, 2, 90}));
}

TEST_F(CullingTest, TheBendDecidesWhereThingsAre) {
    // Flat, a thing 70 up at 100 ahead is above the view (34 degrees up, the view reaches 30); bent by
    // -0.01 past 10 it comes down by 81, into the view.
    EXPECT_FALSE(visible({0, 70, 100}));
    bend({0.0f, -0.01f}, 10.0f);
    EXPECT_TRUE(visible({0, 70, 100}));
    // And one on the road 150 ahead drops 196, 53 degrees below the line of sight.
    EXPECT_FALSE(visible({0, 0, 150}));
}

TEST_F(CullingTest, ALongPieceWhoseNearEndIsInViewIsKeptHoweverFarItsMiddleBends) {
    bend({0.0f, -0.01f}, 10.0f);
    // A floor 200 long from 5 to 205 ahead: its middle bends 90 down, out of the view; its near end is right there.
    EXPECT_TRUE(visible({0, 0, 105}, 100.0f));
    EXPECT_FALSE(visible({0, 0, 105}, 1.0f)) << "a small thing there is gone";
}

}  // namespace
