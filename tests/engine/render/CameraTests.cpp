#include <gtest/gtest.h>

#include <cmath>

#include "engine/display/Display.h"
#include "engine/render/Camera.h"
#include "support/CaseName.h"
#include "support/TestApp.h"

using namespace carrot;

namespace {

glm::vec3 toScreen(const Camera& cam, float aspect, const glm::vec3& world) {
    // Matrices apply right to left: world to view, then view to clip. Dividing by w gives
    // coordinates from -1 to 1 inside the picture. A point at the camera has w of 0 and must not
    // be passed in.
    glm::vec4 clip = cam.projectionMatrix(aspect) * cam.viewMatrix() * glm::vec4(world, 1.0f);
    return glm::vec3(clip) / clip.w;
}

struct ProjectionCase {
    // fov is the vertical angle in degrees; aspect is width divided by height.
    float fov, aspect;
};
class CameraProjection : public ::testing::TestWithParam<ProjectionCase> {};

// The field of view is vertical: a point at half its angle above the view axis lands on the top edge,
// and the sides follow the aspect ratio. Looking along +z, +x is on the right (the scene is left-handed).
TEST_P(CameraProjection, FieldOfViewMapsToTheScreenEdges) {
    testing_support::TestApp app;
    auto& o = app.world().createObject("Cam");
    o.transform().setLocalPosition({0, 1, -10});
    auto& cam = o.addComponent<Camera>();
    cam.fieldOfView = GetParam().fov;
    cam.nearClipPlane = 0.5f;
    cam.farClipPlane = 200.0f;
    const float a = GetParam().aspect;
    // Half the picture's height at distance d. At 90 degrees the tangent of 45 is 1, so half is
    // 20, and with an aspect of 2 the right edge lies 40 to the side.
    const float d = 20.0f, half = d * std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    const glm::vec3 eye(0, 1, -10);

    glm::vec3 top = toScreen(cam, a, eye + glm::vec3(0, half, d));
    EXPECT_NEAR(top.x, 0.0f, 1e-4f);
    EXPECT_NEAR(top.y, 1.0f, 1e-4f);
    glm::vec3 right = toScreen(cam, a, eye + glm::vec3(half * a, 0, d));
    EXPECT_NEAR(right.x, 1.0f, 1e-4f);
    EXPECT_NEAR(right.y, 0.0f, 1e-4f);
    // Depth follows the OpenGL range: the near plane at 0.5 maps to -1 and the far plane at 200 to
    // 1.
    EXPECT_NEAR(toScreen(cam, a, eye + glm::vec3(0, 0, 0.5f)).z, -1.0f, 1e-4f);
    EXPECT_NEAR(toScreen(cam, a, eye + glm::vec3(0, 0, 200.0f)).z, 1.0f, 1e-3f);
    // Behind the camera: w turns negative, so the GL clipper drops it.
    glm::vec4 behind = cam.projectionMatrix(a) * cam.viewMatrix() * glm::vec4(eye - glm::vec3(0, 0, 5), 1.0f);
    EXPECT_LT(behind.w, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Fov, CameraProjection,
                         ::testing::Values(ProjectionCase{25, 9.0f / 16.0f}, ProjectionCase{60, 1.0f},
                                           ProjectionCase{90, 2.0f}, ProjectionCase{10, 0.5f}),
                         [](const auto& i) { return testing_support::caseName("fov", i.param.fov, "aspect", i.param.aspect); });

TEST(CameraTest, ViewFollowsRotationAndIgnoresScale) {
    testing_support::TestApp app;
    auto& o = app.world().createObject("Cam");
    o.transform().setLocalPosition({3, 2, 1});
    o.transform().setLocalEulerAngles({0, 90, 0});  // looking along +x
    // If the scale entered the view matrix, the depth of 5 checked below would shrink to 5/3.
    o.transform().setLocalScale({3, 3, 3});
    auto& cam = o.addComponent<Camera>();
    glm::vec3 ahead = toScreen(cam, 1.0f, {8, 2, 1});
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    // View space looks along -z, so a point 5 ahead of x = 3 has z = -5.
    glm::vec4 view = cam.viewMatrix() * glm::vec4(8, 2, 1, 1);
    EXPECT_NEAR(view.z, -5.0f, 1e-4f);  // 5 ahead, unscaled
    EXPECT_GT(toScreen(cam, 1.0f, {8, 2, 0}).x, 0.1f) << "turned right, the camera has -z on its right";
    // Pitched down 30 degrees, a point straight below-ahead on that line is centred.
    o.transform().setLocalEulerAngles({30, 0, 0});
    // A positive pitch looks down: at 30 degrees the direction's y is about -0.5.
    glm::vec3 dir = o.transform().forward();
    glm::vec3 p = toScreen(cam, 1.0f, glm::vec3(3, 2, 1) + dir * 7.0f);
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_LT(dir.y, 0.0f);
}

TEST(CameraTest, OutOfRangeSettingsStillGiveAFiniteProjection) {
    testing_support::TestApp app;
    auto& cam = app.world().createObject("Cam").addComponent<Camera>();
    for (float fov : {0.0f, -10.0f, 180.0f, 500.0f}) {
        cam.fieldOfView = fov;
        // Near and far are invalid together with each angle, and the aspect of 0 passed below
        // would divide by zero. The projection has to replace all of them to stay finite.
        cam.nearClipPlane = 0.0f;
        cam.farClipPlane = -1.0f;
        glm::mat4 m = cam.projectionMatrix(0.0f);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) ASSERT_TRUE(std::isfinite(m[c][r])) << fov;
    }
}

TEST(CameraTest, AspectComesFromTheScreenSize) {
    testing_support::TestApp app;
    Display::setSize(540, 960);
    EXPECT_FLOAT_EQ(Camera::screenAspect(), 540.0f / 960.0f);
    Display::setSize(800, 400);
    EXPECT_FLOAT_EQ(Camera::screenAspect(), 2.0f);
    Display::setSize(0, 0);
    EXPECT_FLOAT_EQ(Camera::screenAspect(), 9.0f / 16.0f);
    Display::setSize(540, 960);
}

}  // namespace
