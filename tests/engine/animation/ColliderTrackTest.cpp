/*
 * Checks clip tracks that change a BoxCollider instead of a transform. The track's path finds a
 * child of the animated object, and the values go into the center and size of the collider on that
 * child. The first test follows a full roll loaded from JSON, and the second covers a child that
 * has no such collider.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "support/TestApp.h"

using namespace carrot;

namespace {

// A roll lowers the runner's collider and brings it back: center y 0.5 -> 0.25 -> 0.5, size y 1 -> 0.5 -> 1.
TEST(ColliderTrack, RollClipMovesTheBoxColliderOfAPart) {
    testing_support::TestApp app;
    app.loadSceneJson(R"({ "objects": [ { "name": "Runner", "components": [ { "type": "Animation",
      "playAutomatically": false,
      "clips": [ { "name": "Roll_1", "tracks": [
          { "path": "Hitbox", "property": "colliderCenter", "keys": [[0, 0, 0.5, 0], [0.5, 0, 0.25, 0], [1, 0, 0.5, 0]] },
          { "path": "Hitbox", "property": "colliderSize", "keys": [[0, 0.6, 1, 0.6], [0.5, 0.6, 0.5, 0.6], [1, 0.6, 1, 0.6]] } ] } ] } ],
      "children": [ { "name": "Hitbox", "components": [ { "type": "BoxCollider", "center": [0, 0.5, 0], "size": [0.6, 1, 0.6] } ] } ] } ] })");
    Object* runner = app.world().find("Runner");
    ASSERT_NE(runner, nullptr);
    auto* box = app.world().find("Runner/Hitbox")->getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    auto* anim = runner->getComponent<Animation>();
    // The scene turns automatic play off, so the roll starts here and the frame counts below are
    // measured from this call.
    anim->play("Roll_1");
    app.frames(3, 0.25f);  // t = 0.5: the lowest point
    EXPECT_NEAR(box->center.y, 0.25f, 1e-5f);
    EXPECT_NEAR(box->size.y, 0.5f, 1e-5f);
    EXPECT_NEAR(box->size.x, 0.6f, 1e-5f);
    // Two more frames reach the end at 1 s, where the last keys put the box back to full height,
    // and the ended clip leaves it so.
    app.frames(2, 0.25f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(box->center.y, 0.5f, 1e-5f);
    EXPECT_NEAR(box->size.y, 1.0f, 1e-5f);
}

// The child itself exists, so its path resolves and only the collider track has nothing to write
// to.
TEST(ColliderTrack, PartWithoutABoxColliderIsNamedOnce) {
    testing_support::TestApp app;
    Object& runner = app.world().createObject("Runner");
    app.world().createObject("Body", &runner);
    auto& anim = runner.addComponent<Animation>();
    AnimationClip c;
    c.name = "Roll_2";
    c.wrap = WrapMode::Loop;
    c.tracks.push_back({"Body", AnimatedProperty::ColliderCenter, {{0.0f, {0, 0, 0}}, {1.0f, {0, 1, 0}}}});
    // This second track on the same child shows that the failed one is skipped alone: at 0.5 s y
    // is halfway to 2.
    c.tracks.push_back({"Body", AnimatedProperty::LocalPosition, {{0.0f, {0, 0, 0}}, {1.0f, {0, 2, 0}}}});
    anim.clips.push_back(c);
    size_t before = Log::lines().size();
    anim.play("Roll_2");
    // The collider is absent in each of the three frames, but one log line is expected.
    app.frames(3, 0.25f);
    ASSERT_EQ(Log::lines().size(), before + 1);
    EXPECT_NE(Log::lines().back().find("BoxCollider"), std::string::npos);
    EXPECT_NEAR(app.world().find("Runner/Body")->transform().localPosition().y, 1.0f, 1e-5f);
}

}  // namespace
