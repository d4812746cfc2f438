/*
 * Checks that render components take their fields from scene data, that a bad value is reported
 * with its place, and that a copied object keeps its mesh settings. The first two tests load JSON
 * through the test app and look at the resulting world or the error thrown. The last one builds an
 * object in code and copies it. Mesh checks go through sharedMesh, which turns a filter's
 * primitive and size into geometry.
 */
#include <gtest/gtest.h>

#include "engine/core/Content.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldBendController.h"
#include "support/TestApp.h"

using namespace carrot;

namespace {

TEST(RenderData, ComponentsLoadTheirFieldsFromSceneData) {
    testing_support::TestApp app;
    // The values are chosen to show up in the checks below. The pivot is given as an object name
    // and must end up as a reference to that object.
    app.loadSceneJson(R"({"objects": [
      {"name": "Cone", "components": [
        {"type": "MeshFilter", "primitive": "Cone", "size": [0.6, 0.9, 0.6], "color": [1, 0.5, 0, 1]},
        {"type": "MeshRenderer", "enabled": false, "color": [0.5, 0.5, 0.5, 1]}]},
      {"name": "Cam", "components": [
        {"type": "Camera", "fieldOfView": 25, "nearClipPlane": 0.1, "farClipPlane": 300,
         "backgroundColor": [0, 0, 0, 1], "depth": 1, "cullingMask": 3},
        {"type": "WorldBendController", "curvature": [0.001, -0.002], "bendStartDistance": 12, "pivot": "Cone"}]},
      {"name": "Fx", "components": [
        {"type": "ParticleSystem", "duration": 1.5, "looping": false, "playOnAwake": true, "emissionRate": 0,
         "burstCount": 12, "startLifetime": 0.8, "startColor": [1, 1, 0, 1], "startSize": 0.2,
         "startSpeed": 3, "gravity": 0.5, "spreadAngle": 40, "maxParticles": 64}]}
    ]})");
    World& w = app.world();

    auto* f = w.find("Cone")->getComponent<MeshFilter>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->primitive, PrimitiveType::Cone);
    // The mesh is made from the loaded primitive and size, so its bounds must measure 0.6 by 0.9
    // rather than a unit cone.
    auto mesh = f->sharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_NEAR(mesh->bounds().size().y, 0.9f, 1e-5f);
    EXPECT_NEAR(mesh->bounds().size().x, 0.6f, 1e-5f);
    // The filter's colour goes into the vertices, while the renderer keeps its own colour as a
    // separate value.
    EXPECT_EQ(mesh->colors[0], glm::vec4(1, 0.5f, 0, 1));
    auto* r = w.find("Cone")->getComponent<MeshRenderer>();
    EXPECT_FALSE(r->enabled());
    EXPECT_EQ(r->color, glm::vec4(0.5f, 0.5f, 0.5f, 1));

    auto* cam = w.find("Cam")->getComponent<Camera>();
    EXPECT_FLOAT_EQ(cam->fieldOfView, 25.0f);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.1f);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 300.0f);
    EXPECT_FLOAT_EQ(cam->depth, 1.0f);
    EXPECT_EQ(cam->cullingMask, 3);
    auto* bend = w.find("Cam")->getComponent<WorldBendController>();
    EXPECT_EQ(bend->curvature, glm::vec2(0.001f, -0.002f));
    EXPECT_FLOAT_EQ(bend->bendStartDistance, 12.0f);
    EXPECT_EQ(bend->pivot.get(), w.find("Cone"));

    auto* ps = w.find("Fx")->getComponent<ParticleSystem>();
    EXPECT_FLOAT_EQ(ps->duration, 1.5f);
    EXPECT_FALSE(ps->looping);
    EXPECT_FLOAT_EQ(ps->startSize, 0.2f);
    EXPECT_FLOAT_EQ(ps->gravity, 0.5f);
    EXPECT_EQ(ps->maxParticles, 64);
    // It woke with its data, so the burst came from it.
    EXPECT_EQ(ps->particleCount(), 12u);
    // The emission rate is 0, so the 12 particles are the burst alone, and they already carry the
    // loaded colour.
    EXPECT_EQ(ps->particles()[0].color, glm::vec4(1, 1, 0, 1));
}

TEST(RenderData, BadPrimitiveNamesTheObjectAndField) {
    testing_support::TestApp app;
    try {
        app.loadSceneJson(R"({"objects": [{"name": "Rock", "components": [
            {"type": "MeshFilter", "primitive": "Pyramid"}]}]})");
        // Reached only if loading did not throw. An exception of another type passes the catch
        // below and fails the test as well.
        FAIL() << "loaded a primitive that does not exist";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.object, "Rock");
        // Looks for a part of the text, so the field may carry more than the bare name, such as a
        // path.
        EXPECT_NE(e.field.find("primitive"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Cylinder"), std::string::npos);  // lists what is allowed
    }
}

TEST(RenderData, ACopiedObjectKeepsItsMeshData) {
    testing_support::TestApp app;
    auto& o = app.world().createObject("Part");
    auto& f = o.addComponent<MeshFilter>();
    f.primitive = PrimitiveType::Sphere;
    f.size = {2, 1, 2};
    // glm::quat takes w first, so this is the identity rotation.
    auto& copy = Content::instantiate(app.world(), o, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* g = copy.getComponent<MeshFilter>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->primitive, PrimitiveType::Sphere);
    // Compares the mesh pointers, not their contents: equal primitive and size must lead to one
    // mesh held by both filters.
    EXPECT_EQ(g->sharedMesh(), f.sharedMesh());  // same data, one shared mesh
}

}  // namespace
