#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/ui/Text.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/presentation/CopyText.h"
#include "game/presentation/MeshCombine.h"
#include "game/presentation/ShadowScript.h"
#include "support/CaseName.h"
#include "support/TestApp.h"

namespace {

using game::MeshCombine;
using game::PowerUpsTrigger;

void expectNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class Cosmetics : public ::testing::Test {
protected:
    // The shadow script follows the static magnet flag, so the flag is cleared before and after
    // each test.
    Cosmetics() { PowerUpsTrigger::resetStatics(); }
    ~Cosmetics() override { PowerUpsTrigger::resetStatics(); }

    // PrimitiveType::None gives an object a filter without a shape of its own, which then serves
    // as the place for the merged mesh.
    carrot::MeshFilter& part(carrot::Object& o, carrot::PrimitiveType kind, glm::vec3 size) {
        auto& f = o.addComponent<carrot::MeshFilter>();
        f.primitive = kind;
        f.size = size;
        o.addComponent<carrot::MeshRenderer>();
        return f;
    }
    carrot::World& world() { return app.world(); }

    testing_support::TestApp app;
};

TEST_F(Cosmetics, ShadowGivesWayToTheMarkerWhileTheMagnetIsOn) {
    carrot::Object& shadow = world().createObject("Shadow");
    auto& renderer = shadow.addComponent<carrot::MeshRenderer>();
    // The marker is a child of the shadow object, so the script must switch off the shadow's
    // renderer and not the object, or the marker would vanish with it.
    carrot::Object& marker = world().createObject("MagnetMarker", &shadow);
    auto& script = shadow.addComponent<game::ShadowScript>();
    app.frames(1);
    EXPECT_EQ(script.meshRendrer.get(), &renderer);
    EXPECT_TRUE(renderer.enabled());
    EXPECT_FALSE(marker.activeSelf());

    PowerUpsTrigger::magnet = true;
    app.frames(1);
    EXPECT_FALSE(renderer.enabled());
    EXPECT_TRUE(marker.activeSelf());

    PowerUpsTrigger::magnet = false;
    app.frames(1);
    EXPECT_TRUE(renderer.enabled()) << "back on the first frame after the magnet ends";
    EXPECT_FALSE(marker.activeSelf());
}

struct CombineCase {
    const char* what;
    bool ownMesh;       // the combining object shows a mesh of its own too
    bool inactivePart;  // one more child that is inactive and so left out
};

class Combine : public Cosmetics, public ::testing::WithParamInterface<CombineCase> {};

TEST_P(Combine, MergesTheActivePartsIntoOneMeshOnTheObject) {
    const CombineCase& k = GetParam();
    carrot::Object& root = world().createObject("Houses");
    root.transform().setLocalPosition({5.0f, 0.0f, 40.0f});
    root.transform().setLocalScale(glm::vec3(2.0f));
    carrot::MeshFilter& own = part(root, k.ownMesh ? carrot::PrimitiveType::Box : carrot::PrimitiveType::None,
                                   glm::vec3(1.0f));
    const glm::vec3 offsets[3] = {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 2.0f}};
    carrot::Object* kids[3];
    for (int i = 0; i < 3; ++i) {
        kids[i] = &world().createObject("Part" + std::to_string(i), &root);
        kids[i]->transform().setLocalPosition(offsets[i]);
        part(*kids[i], carrot::PrimitiveType::Box, glm::vec3(0.5f));
    }
    carrot::Object* hidden = nullptr;
    if (k.inactivePart) {
        hidden = &world().createObject("Hidden", &root);
        // At the root's scale of 2 this box would reach from x 0 to 10, so merging it would widen
        // the bounds checked below.
        part(*hidden, carrot::PrimitiveType::Box, glm::vec3(5.0f));
        hidden->setActive(false);
    }

    // Kept from before the merge, because the merge resets the root's position and scale and the
    // expected bounds need the old ones.
    const glm::mat4 rootToWorld = root.transform().localToWorld();
    root.addComponent<MeshCombine>();
    // The count is static and carries over from earlier cases, so only its growth is checked.
    const int before = MeshCombine::count;
    app.frames(1);

    EXPECT_EQ(MeshCombine::count, before + 1);
    for (carrot::Object* kid : kids) EXPECT_FALSE(kid->activeSelf()) << kid->name;
    if (hidden) {
        EXPECT_FALSE(hidden->activeSelf());
    }
    EXPECT_TRUE(root.activeSelf());
    EXPECT_EQ(root.transform().localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(root.transform().localScale(), glm::vec3(0.1f));

    ASSERT_TRUE(own.hasCodeMesh());
    auto merged = own.sharedMesh();
    // A box has the same number of vertices whatever its size, so one unit box measures them all.
    const size_t box = carrot::primitives::box(glm::vec3(1.0f), glm::vec4(1.0f)).vertexCount();
    EXPECT_EQ(merged->vertexCount(), box * (k.ownMesh ? 4 : 3));
    EXPECT_EQ(merged->subMeshCount(), 1u);
    // Each part sits where it stood in the world before the merge.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 3; ++i) {
        // Part 0 stood at 2 x (-1, 0, 0) + (5, 0, 40) = (3, 0, 40), so its box starts at x 2.5.
        // The three together reach from (2.5, -0.5, 39.5) to (7.5, 1.5, 44.5).
        glm::vec3 c = glm::vec3(rootToWorld * glm::vec4(offsets[i], 1.0f));
        lo = glm::min(lo, c - glm::vec3(0.5f));  // half a 0.5 box, doubled by the root's scale
        hi = glm::max(hi, c + glm::vec3(0.5f));
    }
    if (k.ownMesh) {
        // The root's own unit box, doubled, reaches 1 each way from (5, 0, 40), which lowers the
        // minimum to (2.5, -1, 39).
        lo = glm::min(lo, glm::vec3(rootToWorld[3]) - glm::vec3(1.0f));
        hi = glm::max(hi, glm::vec3(rootToWorld[3]) + glm::vec3(1.0f));
    }
    expectNear(merged->bounds().min, lo);
    expectNear(merged->bounds().max, hi);
}

INSTANTIATE_TEST_SUITE_P(Cases, Combine,
                         ::testing::Values(CombineCase{"children only", false, false},
                                           CombineCase{"own mesh too", true, false},
                                           CombineCase{"an inactive child is left out", false, true}),
                         [](const auto& i) { return testing_support::caseName(i.param.what); });

// Scenery that belongs to a road piece is laid out at ten times its size under the piece (the merge
// shrinks it to a tenth) and is drawn where it was laid out on the piece, wherever the piece stands.
TEST_F(Cosmetics, AMergedGroupUnderAMovedPieceStaysOnThePiece) {
    carrot::Object& piece = world().createObject("Floor");
    piece.transform().setLocalPosition({0.0f, 0.0f, 300.0f});
    carrot::Object& group = world().createObject("Trees", &piece);
    group.transform().setLocalScale(glm::vec3(10.0f));
    carrot::Object& tree = world().createObject("Tree", &group);
    tree.transform().setLocalPosition({-2.5f, 0.5f, 40.0f});
    part(tree, carrot::PrimitiveType::Box, glm::vec3(0.2f));
    part(group, carrot::PrimitiveType::None, glm::vec3(1.0f));
    group.addComponent<MeshCombine>();
    app.frames(1);

    auto drawnCentre = [&] {
        auto mesh = group.getComponent<carrot::MeshFilter>()->sharedMesh();
        return glm::vec3(group.transform().localToWorld() * glm::vec4(mesh->bounds().center(), 1.0f));
    };
    // On the piece the tree was laid out at (-25, 5, 400); a tenth of that, moved by the piece's
    // 300, is (-2.5, 0.5, 340).
    expectNear(drawnCentre(), {-2.5f, 0.5f, 340.0f});
    piece.transform().setLocalPosition({0.0f, 0.0f, 700.0f});
    // No second merge is needed: the mesh was baked relative to the piece, so the group follows
    // the piece's transform.
    expectNear(drawnCentre(), {-2.5f, 0.5f, 740.0f});
}

// The road's pieces are copies of a few templates, laid out again at every load of the game scene: a group
// made of the same parts standing alike is merged once and its mesh shared; one part elsewhere makes another.
TEST_F(Cosmetics, CopiesOfOneGroupShareOneMergedMesh) {
    auto group = [&](float treeX) -> carrot::Object& {
        carrot::Object& g = world().createObject("Trees");
        g.transform().setLocalScale(glm::vec3(10.0f));
        for (float x : {-1.0f, treeX}) {
            carrot::Object& tree = world().createObject("Tree", &g);
            tree.transform().setLocalPosition({x, 0.5f, 4.0f});
            part(tree, carrot::PrimitiveType::Box, glm::vec3(0.2f));
        }
        part(g, carrot::PrimitiveType::None, glm::vec3(1.0f));
        g.addComponent<MeshCombine>();
        return g;
    };
    carrot::Object& first = group(1.0f);
    carrot::Object& copy = group(1.0f);
    carrot::Object& other = group(2.0f);
    app.frames(1);
    auto meshOf = [](carrot::Object& g) { return g.getComponent<carrot::MeshFilter>()->sharedMesh(); };
    // Pointers are compared, so this asks for the very same mesh and not just an equal one.
    EXPECT_EQ(meshOf(first), meshOf(copy));
    EXPECT_NE(meshOf(first), meshOf(other));
    // The tree at 1 x 10 = 10 plus half of the box's 0.2 x 10 gives x 11; a tree at 2 gives 20 + 1
    // = 21 below.
    expectNear(meshOf(first)->bounds().max, {11.0f, 6.0f, 41.0f});
    expectNear(meshOf(other)->bounds().max, {21.0f, 6.0f, 41.0f});
    // A later load of the same group gets the same mesh again.
    app.loadSceneJson(R"({ "objects": [ { "name": "Empty" } ] })");
    carrot::Object& again = group(1.0f);
    app.frames(1);
    // The earlier groups went with the old scene, so the mesh is checked by its contents: two
    // boxes with the same bounds.
    EXPECT_EQ(meshOf(again)->vertexCount(), 2 * carrot::primitives::box(glm::vec3(1.0f), glm::vec4(1.0f)).vertexCount());
    expectNear(meshOf(again)->bounds().max, {11.0f, 6.0f, 41.0f});
}

// However many groups a scene holds, its reload merges none of them again (their meshes are the ones the
// load before made), and each merge served so still counts.
TEST_F(Cosmetics, AReloadMergesNoGroupAgainHoweverManyTheSceneHolds) {
    constexpr int kGroups = 24;
    auto layOut = [&] {
        std::vector<carrot::Object*> groups;
        for (int i = 0; i < kGroups; ++i) {
            carrot::Object& g = world().createObject("Trees" + std::to_string(i));
            carrot::Object& tree = world().createObject("Tree", &g);
            tree.transform().setLocalPosition({static_cast<float>(i), 0.5f, 4.0f});
            part(tree, carrot::PrimitiveType::Box, glm::vec3(0.2f));
            part(g, carrot::PrimitiveType::None, glm::vec3(1.0f));
            g.addComponent<MeshCombine>();
            groups.push_back(&g);
        }
        app.frames(1);
        std::vector<std::shared_ptr<const carrot::Mesh>> meshes;
        for (carrot::Object* g : groups) meshes.push_back(g->getComponent<carrot::MeshFilter>()->sharedMesh());
        return meshes;
    };
    const auto first = layOut();
    for (int load = 0; load < 2; ++load) {
        const int before = MeshCombine::count;
        app.loadSceneJson(R"({ "objects": [ { "name": "Empty" } ] })");
        const auto again = layOut();
        for (int i = 0; i < kGroups; ++i) EXPECT_EQ(again[static_cast<size_t>(i)], first[static_cast<size_t>(i)]) << "load " << load << ", group " << i;
        EXPECT_EQ(MeshCombine::count, before + kGroups);
    }
}

TEST_F(Cosmetics, MergeCountOutlivesASceneLoad) {
    const int before = MeshCombine::count;
    for (int i = 0; i < 2; ++i) {
        carrot::Object& o = world().createObject("Tree" + std::to_string(i));
        // Without children the object's own mesh is the only part, and that still counts as a
        // merge. Both objects count even though they are alike.
        part(o, carrot::PrimitiveType::Cylinder, glm::vec3(0.3f, 2.0f, 0.3f));
        o.addComponent<MeshCombine>();
    }
    app.frames(1);
    EXPECT_EQ(MeshCombine::count, before + 2);
    app.loadSceneJson(R"({ "objects": [ { "name": "Empty" } ] })");
    app.frames(1);
    EXPECT_EQ(MeshCombine::count, before + 2);
}

TEST_F(Cosmetics, CopyTextMirrorsItsSourceEveryFrame) {
    carrot::Object& source = world().createObject("Score");
    auto& from = source.addComponent<carrot::Text>();
    from.text = "120";
    carrot::Object& shadowLabel = world().createObject("ScoreShadow");
    auto& to = shadowLabel.addComponent<carrot::Text>();
    auto& copy = shadowLabel.addComponent<game::CopyText>();
    copy.copyFrom = carrot::Ref<carrot::Text>(&from);
    app.frames(1);
    // The test assigns only the source; the script finds the text to write to on its own object.
    EXPECT_EQ(copy.copyTo.get(), &to);
    EXPECT_EQ(to.text, "120");
    // An empty text must be copied as well, or the old score would stay visible.
    from.text = "";
    app.frames(1);
    EXPECT_EQ(to.text, "");
    from.text = "9999";
    app.frames(1);
    EXPECT_EQ(to.text, "9999");
}

}  // namespace
