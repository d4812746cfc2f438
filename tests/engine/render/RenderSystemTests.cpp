#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/WorldBendController.h"
#include "support/TestApp.h"

using namespace carrot;

namespace {

// Gives the object both parts a drawn item needs, a filter for the mesh and a renderer.
// PrimitiveType::None leaves it without a mesh, so it is not drawn.
Object& meshObject(World& w, const char* name, PrimitiveType kind = PrimitiveType::Box) {
    auto& o = w.createObject(name);
    o.addComponent<MeshFilter>().primitive = kind;
    o.addComponent<MeshRenderer>();
    return o;
}

// A presenter for one test, taken away however the test ends.
struct Presenting {
    // The presenter is static and so outlives a test's world. Clearing it in the destructor keeps
    // a callback that captures locals from running after they are gone, even when an ASSERT
    // returns early.
    explicit Presenting(RenderSystem::Presenter p) { RenderSystem::setPresenter(std::move(p)); }
    ~Presenting() { RenderSystem::setPresenter(nullptr); }
};

// Sorted, so comparisons tell which items are listed and not in what order.
std::vector<std::string> drawnNames(const DrawList& list) {
    std::vector<std::string> names;
    for (auto& item : list.items) names.push_back(item.renderer->object().name);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(RenderSystemTest, DrawListHoldsTheVisibleRenderersAndTheDeepestEnabledCamera) {
    testing_support::TestApp app;
    World& w = app.world();
    auto& shown = meshObject(w, "Shown");
    shown.transform().setLocalPosition({0, 0, 4});
    shown.getComponent<MeshRenderer>()->color = {1, 0, 0, 1};
    // From here on each object misses the list for one reason of its own: renderer off, object
    // inactive, no mesh, a masked layer, no renderer, or an inactive parent.
    meshObject(w, "Disabled").getComponent<MeshRenderer>()->setEnabled(false);
    meshObject(w, "Inactive").setActive(false);
    meshObject(w, "NoMesh", PrimitiveType::None);
    meshObject(w, "OtherLayer").layer = 5;
    w.createObject("FilterOnly").addComponent<MeshFilter>().primitive = PrimitiveType::Box;
    auto& parent = w.createObject("Parent");
    auto& child = meshObject(w, "Child");
    child.transform().setParent(&parent.transform(), false);
    parent.setActive(false);

    // Low keeps the default depth, High is deeper, and Off is deepest but disabled, so High must
    // win. Its mask has all bits but 5, which hides OtherLayer.
    auto& low = w.createObject("Low").addComponent<Camera>();
    auto& high = w.createObject("High").addComponent<Camera>();
    high.depth = 2;
    high.cullingMask = ~(1 << 5);
    auto& off = w.createObject("Off").addComponent<Camera>();
    off.depth = 9;
    off.setEnabled(false);

    // What each draw handed to the back end.
    std::vector<std::vector<std::string>> drawn;
    // Made after drawn and so destroyed before it, which means the callback never meets a dead
    // vector. Having a presenter is also what makes the frames below fill the list.
    Presenting presenting([&](const DrawList& l) { drawn.push_back(drawnNames(l)); });
    app.frames(1);
    RenderSystem& rs = *w.system<RenderSystem>();
    // A reference to the system's own list, so the checks after later frames read new contents
    // through it.
    const DrawList& list = rs.drawList();
    EXPECT_EQ(list.camera, &high);
    EXPECT_EQ(list.view, high.viewMatrix());
    EXPECT_EQ(drawnNames(list), std::vector<std::string>{"Shown"});
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].tint, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(list.items[0].localToWorld, shown.transform().localToWorld());
    // A box has 6 faces with 4 vertices each, since corners are not shared between faces.
    EXPECT_EQ(list.items[0].mesh->vertexCount(), 24u);

    // Switching things around shows up on the next draw.
    high.setEnabled(false);
    // The child comes back with its parent. OtherLayer appears as well, because Low is now the
    // camera and does not mask layer 5.
    parent.setActive(true);
    w.find("Disabled")->getComponent<MeshRenderer>()->setEnabled(true);
    app.frames(1);
    EXPECT_EQ(list.camera, &low);
    EXPECT_EQ(drawnNames(list), (std::vector<std::string>{"Child", "Disabled", "OtherLayer", "Shown"}));

    // A destroyed renderer leaves the list, and no camera still lists what there is.
    w.destroy(shown);
    low.setEnabled(false);
    drawn.clear();
    // The first frame draws Shown before its destruction takes effect; the second draws without
    // it. With no camera there is no mask to apply, so OtherLayer stays listed.
    app.frames(2);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], (std::vector<std::string>{"Child", "Disabled", "OtherLayer", "Shown"}))
        << "the frame that destroys it still draws it";
    EXPECT_EQ(list.camera, nullptr);
    EXPECT_EQ(drawnNames(list), (std::vector<std::string>{"Child", "Disabled", "OtherLayer"}));
    EXPECT_EQ(drawn[1], drawnNames(list));
}

// The names of the items in the order the list holds them.
std::vector<std::string> namesInOrder(const DrawList& list) {
    std::vector<std::string> names;
    for (auto& item : list.items) names.push_back(item.renderer->object().name);
    return names;
}

TEST(RenderSystemTest, ItemsComeInDrawOrderAndAChangedKeyMovesItsItem) {
    testing_support::TestApp app;
    World& w = app.world();
    w.createObject("Cam").addComponent<Camera>();
    // Signed in in this order: a see-through item first, two meshes mixed.
    meshObject(w, "Glass").getComponent<MeshRenderer>()->color = {1, 1, 1, 0.5f};
    meshObject(w, "BoxA");
    meshObject(w, "BallA", PrimitiveType::Sphere);
    meshObject(w, "BoxB");
    meshObject(w, "BallB", PrimitiveType::Sphere);
    app.frames(1);
    RenderSystem& rs = *w.system<RenderSystem>();
    auto firstMesh = [&](const char* a, const char* b) {
        // The mesh made first sorts first; a primitive may be older than this test, so either can be.
        const Mesh* ma = w.find(a)->getComponent<MeshFilter>()->mesh();
        const Mesh* mb = w.find(b)->getComponent<MeshFilter>()->mesh();
        return ma->id.value() < mb->id.value();
    };
    const bool boxFirst = firstMesh("BoxA", "BallA");
    using Names = std::vector<std::string>;
    const Names solid = boxFirst ? Names{"BoxA", "BoxB", "BallA", "BallB"} : Names{"BallA", "BallB", "BoxA", "BoxB"};
    Names expected = solid;
    expected.push_back("Glass");
    EXPECT_EQ(namesInOrder(rs.collect()), expected) << "solid first, one mesh's items side by side";

    // The glass turns solid and a box turns see-through: both move on the next collection.
    w.find("Glass")->getComponent<MeshRenderer>()->color.a = 1.0f;
    w.find("BoxA")->getComponent<MeshRenderer>()->color.a = 0.25f;
    // A renderer enabled later draws after the ones of its key that were there before it.
    meshObject(w, "BoxC");
    app.frames(1);
    // Among the solid boxes the glass, signed in first, comes first.
    const Names boxes = {"Glass", "BoxB", "BoxC"}, balls = {"BallA", "BallB"};
    expected = boxFirst ? boxes : balls;
    expected.insert(expected.end(), (boxFirst ? balls : boxes).begin(), (boxFirst ? balls : boxes).end());
    expected.push_back("BoxA");
    EXPECT_EQ(namesInOrder(rs.collect()), expected);
    EXPECT_EQ(namesInOrder(rs.collect()), expected) << "and stays so while nothing changes";
}

// Two items at one depth: which is drawn first (and so shows where depth ties) follows the order their
// meshes were made in, wherever the heap put them; the renderers signed in the other way round.
TEST(RenderSystemTest, DrawOrderIsTheOrderMeshesWereMadeInWhereverTheyLie) {
    for (bool madeFirstLiesLower : {true, false}) {
        testing_support::TestApp app;
        World& w = app.world();
        w.createObject("Cam").addComponent<Camera>();
        Mesh made = primitives::box(glm::vec3(1.0f), glm::vec4(1.0f));
        Mesh madeLater = primitives::sphere(glm::vec3(1.0f), glm::vec4(1.0f));
        auto storage = std::make_shared<std::vector<Mesh>>();
        storage->reserve(2);  // two meshes side by side, in the order asked
        storage->push_back(std::move(madeFirstLiesLower ? made : madeLater));
        storage->push_back(std::move(madeFirstLiesLower ? madeLater : made));
        Mesh& first = (*storage)[madeFirstLiesLower ? 0 : 1];
        Mesh& later = (*storage)[madeFirstLiesLower ? 1 : 0];
        ASSERT_EQ(&first < &later, madeFirstLiesLower);
        ASSERT_LT(first.id.value(), later.id.value());
        for (auto [name, mesh] : {std::pair{"Later", &later}, std::pair{"First", &first}}) {
            Object& o = w.createObject(name);
            o.addComponent<MeshFilter>().setMesh(std::shared_ptr<Mesh>(storage, mesh));
            o.addComponent<MeshRenderer>();
        }
        app.frames(1);
        EXPECT_EQ(namesInOrder(w.system<RenderSystem>()->collect()), (std::vector<std::string>{"First", "Later"}))
            << (madeFirstLiesLower ? "the mesh made first at the lower address" : "the mesh made first at the higher address");
    }
}

// Renderers signing out between collections, and more than half of them at once as a scene unloads, leave
// the rest in their order; one signing in again draws after the others of its kind.
TEST(RenderSystemTest, SignedOutRenderersLeaveTheOthersInTheirOrder) {
    testing_support::TestApp app;
    World& w = app.world();
    w.createObject("Cam").addComponent<Camera>();
    std::vector<Object*> boxes;
    // Eight boxes, A to H at indexes 0 to 7. They share a mesh and are all solid, so sign-in order
    // alone decides their places.
    for (char c = 'A'; c <= 'H'; ++c) boxes.push_back(&meshObject(w, std::string(1, c).c_str()));
    app.frames(1);
    RenderSystem& rs = *w.system<RenderSystem>();
    using Names = std::vector<std::string>;
    EXPECT_EQ(namesInOrder(rs.collect()), (Names{"A", "B", "C", "D", "E", "F", "G", "H"}));

    // B signs out by being hidden and E by being destroyed; the gaps they leave must close without
    // moving the rest.
    boxes[1]->setActive(false);
    w.destroy(*boxes[4]);
    app.frames(1);
    EXPECT_EQ(namesInOrder(rs.collect()), (Names{"A", "C", "D", "F", "G", "H"}));

    for (int i : {0, 2, 3, 5, 6}) boxes[static_cast<size_t>(i)]->setActive(false);  // past half: closed at once
    // B signs in again after five of the six remaining boxes went, so it comes behind H, the one
    // that stayed.
    boxes[1]->setActive(true);
    app.frames(1);
    EXPECT_EQ(namesInOrder(rs.collect()), (Names{"H", "B"}));
    boxes[0]->setActive(true);
    // H goes for good, and A, though first at the start, now follows B because it came back later.
    w.destroy(*boxes[7]);
    app.frames(1);
    EXPECT_EQ(namesInOrder(rs.collect()), (Names{"B", "A"}));
}

TEST(RenderSystemTest, AMeshFilterAddedOrDestroyedLaterIsSeen) {
    testing_support::TestApp app;
    World& w = app.world();
    w.createObject("Cam").addComponent<Camera>();
    auto& late = w.createObject("Late");
    late.addComponent<MeshRenderer>();
    app.frames(1);
    RenderSystem& rs = *w.system<RenderSystem>();
    EXPECT_TRUE(rs.collect().items.empty()) << "a renderer with no filter draws nothing";

    late.addComponent<MeshFilter>().primitive = PrimitiveType::Box;
    app.frames(1);
    ASSERT_EQ(rs.collect().items.size(), 1u);
    EXPECT_EQ(rs.drawList().items[0].mesh, late.getComponent<MeshFilter>()->mesh());

    // The filter's data changes: the new mesh is drawn.
    late.getComponent<MeshFilter>()->primitive = PrimitiveType::Sphere;
    ASSERT_EQ(rs.collect().items.size(), 1u);
    EXPECT_EQ(rs.drawList().items[0].mesh->vertexCount(), late.getComponent<MeshFilter>()->mesh()->vertexCount());
    // 24 is the vertex count of the box, so this shows that the old mesh is no longer drawn.
    EXPECT_NE(rs.drawList().items[0].mesh->vertexCount(), 24u);

    // Destroys the filter alone; the object and its renderer stay, but there is no mesh left to
    // draw.
    w.destroy(*late.getComponent<MeshFilter>());
    app.frames(1);
    EXPECT_TRUE(rs.collect().items.empty()) << "the filter is gone once the frame that destroyed it ends";
}

// No presenter is set, so three frames leave the list as it began, without camera or items.
// Calling collect then builds it from the current state of the world.
TEST(RenderSystemTest, HeadlessDrawsCollectNothingUntilAsked) {
    testing_support::TestApp app;
    World& w = app.world();
    meshObject(w, "Box").transform().setLocalPosition({0, 1, 0});
    auto& cam = w.createObject("Cam").addComponent<Camera>();
    app.frames(3);
    RenderSystem& rs = *w.system<RenderSystem>();
    EXPECT_EQ(rs.drawList().camera, nullptr);
    EXPECT_TRUE(rs.drawList().items.empty());

    const DrawList& asked = rs.collect();
    EXPECT_EQ(asked.camera, &cam);
    EXPECT_EQ(drawnNames(asked), std::vector<std::string>{"Box"});
    EXPECT_EQ(asked.items[0].localToWorld, w.find("Box")->transform().localToWorld());
}

TEST(RenderSystemTest, PresenterReceivesEveryDrawAndLiveParticleSystems) {
    testing_support::TestApp app;
    World& w = app.world();
    meshObject(w, "Box");
    w.createObject("Cam").addComponent<Camera>();
    // The burst is set before the system wakes, so it starts with 3 particles and is alive in the
    // frames that follow.
    w.beginBuild();
    auto& fx = w.createObject("Fx").addComponent<ParticleSystem>();
    fx.burstCount = 3;
    fx.emissionRate = 0;
    w.endBuild();
    auto& idle = w.createObject("Idle").addComponent<ParticleSystem>();
    // Stopping ends emission and clearing removes any particles, so this system is not alive and
    // must stay out of the list.
    idle.stop();
    idle.clear();

    int draws = 0;
    size_t items = 0, systems = 0;
    // Set by hand because it has to go in the middle of the test. The callback writes to locals,
    // so it must be removed before they go out of scope.
    RenderSystem::setPresenter([&](const DrawList& l) {
        ++draws;
        items = l.items.size();
        systems = l.particles.size();
        EXPECT_NE(l.camera, nullptr);
    });
    app.frames(3);
    RenderSystem::setPresenter(nullptr);
    // A frame after the presenter is gone; the count of 3 shows that it was not called again.
    app.frames(1);
    EXPECT_EQ(draws, 3);
    EXPECT_EQ(items, 1u);
    EXPECT_EQ(systems, 1u);
}

TEST(RenderSystemTest, BendPivotIsTheControllersObjectElseTheCamera) {
    testing_support::TestApp app;
    World& w = app.world();
    auto& cam = w.createObject("Cam");
    cam.transform().setLocalPosition({0, 3, -5});
    cam.addComponent<Camera>();
    auto& bend = w.createObject("Bend").addComponent<WorldBendController>();
    bend.curvature = {0, -0.01f};
    app.frames(1);
    RenderSystem& rs = *w.system<RenderSystem>();
    const DrawList& list = rs.collect();
    EXPECT_EQ(list.bend, &bend);
    // No pivot is set yet, so the bend is measured from the camera's position.
    EXPECT_EQ(list.bendPivot, glm::vec3(0, 3, -5));

    auto& pivot = w.createObject("Pivot");
    pivot.transform().setLocalPosition({1, 0, 7});
    // A quarter turn about y takes the forward direction from +z to +x, which bendForward must
    // follow.
    pivot.transform().setLocalEulerAngles({0, 90, 0});
    bend.pivot = pivot.ref();
    app.frames(1);
    rs.collect();
    EXPECT_EQ(list.bendPivot, glm::vec3(1, 0, 7));
    EXPECT_NEAR(list.bendForward.x, 1.0f, 1e-5f);

    // A disabled controller counts as none, so the list must drop it instead of keeping the last
    // one.
    bend.setEnabled(false);
    app.frames(1);
    rs.collect();
    EXPECT_EQ(list.bend, nullptr);
}

// One call of the bend function. forward need not be flat or of length 1, and start is the
// distance ahead of the pivot before bending begins.
struct BendCase {
    const char* name;
    glm::vec3 point, pivot, forward;
    glm::vec2 curvature;
    float start;
    glm::vec3 expected;
};
class BendTable : public ::testing::TestWithParam<BendCase> {};

// The distance counts along the ground in the forward direction, less start, and never below 0.
// Its square times the curvature is the offset, x sideways and y up. In down_ahead the point is 20
// ahead and start is 5, so 15 squared is 225 and the point drops by 2.25.
TEST_P(BendTable, OffsetGrowsWithTheSquareOfTheDistancePastTheStart) {
    const auto& c = GetParam();
    glm::vec3 got = WorldBendController::bend(c.point, c.pivot, c.forward, c.curvature, c.start);
    EXPECT_NEAR(got.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(got.z, c.expected.z, 1e-4f);
}

// within_start and behind must come back unchanged. In along_x the distance is 20 - 10 = 10, so
// both offsets are 100 * 0.01 = 1: y drops to -1 and z goes from 3 to 2. Looking straight down
// leaves no ground direction, and +z is used instead.
INSTANTIATE_TEST_SUITE_P(
    Bend, BendTable,
    ::testing::Values(
        BendCase{"within_start", {0, 0, 9}, {0, 0, 0}, {0, 0, 1}, {0.1f, -0.1f}, 10, {0, 0, 9}},
        BendCase{"behind", {2, 1, -30}, {0, 0, 0}, {0, 0, 1}, {0.1f, -0.1f}, 0, {2, 1, -30}},
        BendCase{"down_ahead", {0, 0, 30}, {0, 0, 10}, {0, 0, 1}, {0, -0.01f}, 5, {0, -0.01f * 225, 30}},
        BendCase{"sideways", {1, 2, 20}, {0, 0, 0}, {0, 0, 1}, {0.002f, 0}, 0, {1 + 0.002f * 400, 2, 20}},
        // A tilted camera bends by ground distance; looking along +x, "sideways" is -z.
        BendCase{"tilted_forward", {0, 0, 10}, {0, 5, 0}, {0, -1, 1}, {0, -0.01f}, 0, {0, -1, 10}},
        BendCase{"along_x", {20, 0, 3}, {0, 0, 0}, {1, 0, 0}, {0.01f, -0.01f}, 10, {20, -1, 2}},
        BendCase{"straight_down_counts_as_z", {0, 0, 10}, {0, 0, 0}, {0, -1, 0}, {0, -0.01f}, 0, {0, -1, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
