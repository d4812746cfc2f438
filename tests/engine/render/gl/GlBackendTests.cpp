#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/WorldBendController.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/gl/OffscreenContext.h"
#include "engine/render/gl/UiBatch.h"
#include "support/Picture.h"
#include "support/TestApp.h"

using namespace carrot;

namespace {

using testing_support::Picture;

// Each channel must differ by less than the tolerance; 0.03 is about 7 steps of an 8-bit channel,
// which leaves room for rounding on the way through the file.
bool near(glm::vec3 a, glm::vec3 b, float tolerance = 0.03f) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(tolerance))); }

std::string colorJson(glm::vec4 c) {
    return "[" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) + "]";
}

const glm::vec4 kSky{0.2f, 0.4f, 0.8f, 1.0f};

// A camera 1 up and 6 back from the origin, looking along +z, plus whatever objects are given.
std::string scene(const std::string& objects, const std::string& cameraExtra = "") {
    // Both arguments are spliced into the text as they are: cameraExtra follows the background
    // colour and must begin with a comma, while objects is a comma-joined list without one in
    // front.
    return R"({"objects": [
      {"name": "Cam", "transform": {"position": [0, 1, -6]},
       "components": [{"type": "Camera", "backgroundColor": )" +
           colorJson(kSky) + cameraExtra + R"(}]})" + (objects.empty() ? "" : "," + objects) + "]}";
}

// The renderer text lands right after the MeshRenderer's type, so it must begin with a comma. The
// colour here belongs to the mesh; a tint for the renderer goes into that extra text.
std::string box(const std::string& name, glm::vec3 p, glm::vec3 size, glm::vec4 color, const std::string& renderer = "") {
    return R"({"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(p.x) + "," + std::to_string(p.y) +
           "," + std::to_string(p.z) + R"(]}, "components": [{"type": "MeshFilter", "primitive": "Box", "size": [)" +
           std::to_string(size.x) + "," + std::to_string(size.y) + "," + std::to_string(size.z) +
           R"(], "color": )" + colorJson(color) + R"(}, {"type": "MeshRenderer")" + renderer + "}]}";
}

class GlBackendTest : public ::testing::Test {
protected:
    // A function-local static, so this fixture and RightSide, which derives from it, use the same
    // slot; each suite fills it on entry and empties it on exit.
    static std::unique_ptr<OffscreenContext>& context() {
        static std::unique_ptr<OffscreenContext> c;
        return c;
    }
    static void SetUpTestSuite() {
        std::string error;
        context() = OffscreenContext::create(error);
        ASSERT_TRUE(context()) << error;
    }
    static void TearDownTestSuite() { context().reset(); }

    void SetUp() override {
        ASSERT_TRUE(context());
        // This has to come before the back end is made: without a current context
        // GlBackend::create returns null and only an error text.
        ASSERT_TRUE(context()->makeCurrent());
        std::string error;
        backend = GlBackend::create(error);
        ASSERT_TRUE(backend) << error;
    }
    // The back end goes while the context still exists, since the context is reset only after the
    // suite's last test; its OpenGL objects can't be freed without one.
    void TearDown() override { backend.reset(); }

    // Every call overwrites the same file and reads it back at once, so a test may take several
    // pictures. The check is an EXPECT because gtest's ASSERT macros work only in functions that
    // return void.
    Picture shot(int w = 540, int h = 960) {
        std::string path = (app.dir.path / "shot.png").string();
        EXPECT_TRUE(backend->writeScreenshot(app.world(), path, w, h));
        return testing_support::readPng(path);
    }
    // Where a world point lands in a picture of w x h (rows from the top), by the frame's own matrices.
    glm::vec2 project(glm::vec3 p, int w = 540, int h = 960) {
        // Dividing by w gives -1 to 1 on both axes, and y is flipped because picture rows run
        // downwards. With the camera of scene(), the point (0, 1, 0) lies on the line of sight and
        // lands at (270, 480). The point must be in front of the camera, w and h must match the
        // picture's size, and the world bend is not applied here: callers bend the point first.
        const DrawList& list = app.world().system<RenderSystem>()->collect();
        glm::vec4 c = list.projection * list.view * glm::vec4(p, 1.0f);
        glm::vec2 ndc = glm::vec2(c) / c.w;
        return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(w), (0.5f - ndc.y * 0.5f) * static_cast<float>(h)};
    }

    testing_support::TestApp app;
    std::unique_ptr<GlBackend> backend;
};

TEST_F(GlBackendTest, ClearsToTheCameraBackgroundAndDrawsAMeshInItsColour) {
    app.loadSceneJson(scene(box("Red", {0, 1, 0}, {2, 2, 0.5f}, {1, 0, 0, 1})));
    app.frames(1);
    Picture p = shot();
    ASSERT_EQ(p.width, 540);
    ASSERT_EQ(p.height, 960);
    EXPECT_TRUE(near(p.at(5, 5), glm::vec3(kSky))) << "corner shows the sky";
    // The face toward the camera stands at z -0.25, half the depth of 0.5 before the box's middle.
    // The default shading may darken it, so red is only bounded from below instead of matched.
    glm::vec3 centre = p.at(project({0, 1, -0.25f}));
    EXPECT_GT(centre.r, 0.4f);
    EXPECT_LT(centre.g, 0.05f);
    EXPECT_LT(centre.b, 0.05f);
}

TEST_F(GlBackendTest, ThePictureIsTheRightWayUp) {
    // A box above the camera's line of sight must be in the upper half of the file.
    app.loadSceneJson(scene(box("High", {0, 3.5f, 4}, {1.5f, 1.5f, 0.2f}, {0, 1, 0, 1})));
    app.frames(1);
    Picture p = shot();
    // The near face is at 3.9, half of 0.2 before the middle. Rows count from the top, so a row
    // below 480 is in the upper half; a flipped picture would show the green at row 960 - at.y
    // instead.
    glm::vec2 at = project({0, 3.5f, 3.9f});
    ASSERT_LT(at.y, 480.0f);
    EXPECT_GT(p.at(at).g, 0.4f);
    EXPECT_TRUE(near(p.at(at.x, 960 - at.y), glm::vec3(kSky))) << "and nothing at its mirror image";
}

TEST_F(GlBackendTest, ItemsSharingAMeshAreOneDrawCallWhateverTheirTint) {
    std::string objects;
    for (int i = 0; i < 60; ++i) {
        if (i) objects += ",";
        // Six columns and ten rows: i = 13 stands at x -1.5 and y 0.8. Only the renderer's colour
        // differs for odd i, while size and mesh colour stay equal, which is what lets all sixty
        // share one mesh.
        objects += box("B" + std::to_string(i), {static_cast<float>(i % 6) - 2.5f, static_cast<float>(i / 6) * 0.4f, 5},
                       {0.3f, 0.3f, 0.3f}, {1, 1, 1, 1}, i % 2 ? R"(, "color": [0, 1, 0, 1])" : "");
    }
    app.loadSceneJson(scene(objects));
    app.frames(1);
    backend->drawFrame(app.world(), 540, 960);
    EXPECT_EQ(backend->lastFrameStats().drawCalls, 1);
    EXPECT_EQ(backend->lastFrameStats().instances, 60);

    // This box has another size, so it can't be one more instance of the shared mesh.
    app.loadSceneJson(scene(objects + "," + box("Other", {0, 0, 8}, {1, 1, 1}, {1, 1, 1, 1})));
    app.frames(1);
    backend->drawFrame(app.world(), 540, 960);
    EXPECT_EQ(backend->lastFrameStats().drawCalls, 2) << "a second mesh is a second call";
}

TEST_F(GlBackendTest, InstancesKeepTheirOwnPlaceAndTint) {
    // Unlit shading puts the colour out unchanged, so the pixels can be matched exactly. Both
    // meshes are white and the same size; only the renderers' tints and the positions tell the
    // instances apart.
    app.loadSceneJson(scene(box("Right", {1.5f, 1, 0}, {1, 1, 1}, {1, 1, 1, 1}, R"(, "color": [1, 0, 0, 1], "shading": "Unlit")") +
                            "," + box("Left", {-1.5f, 1, 0}, {1, 1, 1}, {1, 1, 1, 1}, R"(, "color": [0, 0, 1, 1], "shading": "Unlit")")));
    app.frames(1);
    Picture p = shot();
    EXPECT_TRUE(near(p.at(project({1.5f, 1, -0.5f})), {1, 0, 0}));
    EXPECT_TRUE(near(p.at(project({-1.5f, 1, -0.5f})), {0, 0, 1}));
}

TEST_F(GlBackendTest, WorldBendingMovesTheFarRoadDownAsTheControllerSays) {
    const char* bender = R"({"name": "Bend", "components": [{"type": "WorldBendController", "curvature": [0, -0.004], "bendStartDistance": 10}]})";
    glm::vec3 far{0, 1, 30};
    app.loadSceneJson(scene(std::string(bender) + "," + box("Far", far, {3, 3, 0.2f}, {1, 1, 0, 1}, R"(, "shading": "Unlit")")));
    app.frames(1);
    Picture p = shot();
    const DrawList& list = app.world().system<RenderSystem>()->collect();
    ASSERT_TRUE(list.bend);
    glm::vec3 front = far - glm::vec3(0, 0, 0.1f);
    // The expected spot comes from the controller's own function, fed with the pivot and direction
    // of the draw list, so the picture is held to the same formula that the rest of the engine can
    // call.
    glm::vec3 bent = WorldBendController::bend(front, list.bendPivot, list.bendForward, list.bend->curvature,
                                               list.bend->bendStartDistance);
    // The box is 3 tall and reaches 1.5 above its middle. A drop of more than 2 therefore puts its
    // top below the old spot, which has to show the sky; with a smaller drop the last check could
    // fail on a correct picture.
    ASSERT_LT(bent.y, far.y - 2.0f) << "a test of a real move";
    EXPECT_TRUE(near(p.at(project(bent)), {1, 1, 0})) << "drawn where the bend puts it";
    EXPECT_TRUE(near(p.at(project(front)), glm::vec3(kSky))) << "and not where it stands";
}

// A road piece 100 long bends along its whole length, not only at its ends: the far road curves down
// smoothly instead of running as a straight chord that meets the next piece at a kink.
TEST_F(GlBackendTest, ALongPieceBendsAlongItsLength) {
    const char* bender = R"({"name": "Bend", "components": [{"type": "WorldBendController", "curvature": [0, -0.004], "bendStartDistance": 10}]})";
    // The box runs from z 0 to 100 and its top face lies at y 0: the middle at -0.05 plus half the
    // height of 0.1. The points checked below are on that face.
    app.loadSceneJson(scene(std::string(bender) + "," + box("Road", {0, -0.05f, 50}, {2, 0.1f, 100}, {1, 1, 0, 1}, R"(, "shading": "Unlit")")));
    app.frames(1);
    Picture p = shot();
    const DrawList& list = app.world().system<RenderSystem>()->collect();
    ASSERT_TRUE(list.bend);
    // All three points are far from both ends. A box bent only at its corners would run straight
    // between them and lie below the curve here, so the yellow would be missing at these spots.
    for (float z : {40.0f, 50.0f, 60.0f}) {
        glm::vec3 top(0, 0, z);
        glm::vec3 bent = WorldBendController::bend(top, list.bendPivot, list.bendForward, list.bend->curvature,
                                                   list.bend->bendStartDistance);
        ASSERT_LT(bent.y, -3.0f) << "a test of a real bend";
        glm::vec2 at = project(bent);
        // A point bent below the picture's last row would have no pixel to read.
        ASSERT_LT(at.y, 960.0f);
        EXPECT_TRUE(near(p.at(at), {1, 1, 0})) << "the road is drawn where the bend puts its middle, z " << z;
    }
}

TEST_F(GlBackendTest, FogFadesFarThingsIntoTheBackground) {
    // With the camera at z -6, the near face is 5.5 ahead, before the fog starts at 10, and the
    // far one 45.5 ahead, past its end at 30. Neither is in the part that fades, so both colours
    // can be matched exactly.
    std::string objects = box("Near", {-1.2f, 1, 0}, {1, 1, 1}, {1, 0, 0, 1}, R"(, "shading": "Unlit")") + "," +
                          box("Far", {4, 1, 40}, {3, 3, 1}, {1, 0, 0, 1}, R"(, "shading": "Unlit")");
    app.loadSceneJson(scene(objects, R"(, "fogStart": 10, "fogEnd": 30)"));
    app.frames(1);
    Picture p = shot();
    EXPECT_TRUE(near(p.at(project({-1.2f, 1, -0.5f})), {1, 0, 0})) << "near things keep their colour";
    EXPECT_TRUE(near(p.at(project({4, 1, 39.5f})), glm::vec3(kSky))) << "past the fog's end only the sky is left";

    // The same objects without fog: this shows that the far box is in the picture at all, and that
    // the sky seen above was the fog's doing.
    app.loadSceneJson(scene(objects));
    app.frames(1);
    EXPECT_TRUE(near(shot().at(project({4, 1, 39.5f})), {1, 0, 0})) << "without fog it is seen";
}

TEST_F(GlBackendTest, ABlobShadowIsDarkInTheMiddleAndFadesToNothingAtItsRim) {
    std::string floor = box("Floor", {0, -0.05f, 0}, {6, 0.1f, 6}, {1, 1, 1, 1}, R"(, "shading": "Unlit")");
    // The plane lies 0.01 above the floor's top at y 0, so the two don't compete for the same
    // depth. Black at an opacity of 0.8 over white leaves about 0.2 where the blob is at full
    // strength, well under the limit of 0.35 below.
    std::string blob = R"({"name": "Shadow", "transform": {"position": [0, 0.01, 0]}, "components": [
        {"type": "MeshFilter", "primitive": "Plane", "size": [2, 1, 2], "color": [0, 0, 0, 1]},
        {"type": "MeshRenderer", "shading": "Blob", "color": [1, 1, 1, 0.8]}]})";
    app.loadSceneJson(scene(floor + "," + blob));
    app.frames(1);
    backend->drawFrame(app.world(), 540, 960);
    EXPECT_EQ(backend->lastFrameStats().drawCalls, 2) << "the shadow is one quad in one call";
    Picture p = shot();
    // The quad reaches 1 from its middle each way. The rim point is at 0.95, nearly the edge of
    // the round shape; the corner point is still on the quad but about 1.34 from the middle, so it
    // is darkened only if the shape is square.
    glm::vec3 middle = p.at(project({0, 0, 0})), rim = p.at(project({0.95f, 0, 0})), corner = p.at(project({0.95f, 0, -0.95f}));
    EXPECT_LT(middle.r, 0.35f);
    EXPECT_GT(rim.r, 0.9f);
    EXPECT_GT(corner.r, 0.97f) << "round, not square";
}

TEST_F(GlBackendTest, ParticlesAreDrawnInOneCall) {
    // A burst of 40 with no further emission, each living 5 seconds, keeps the count at exactly 40
    // for the frames run here. The scene has no meshes, so the one draw call is the particles'
    // own.
    app.loadSceneJson(scene(R"({"name": "Sparks", "transform": {"position": [0, 1, 0]}, "components": [
        {"type": "ParticleSystem", "burstCount": 40, "emissionRate": 0, "startSpeed": 0.5, "startSize": 0.6,
         "startLifetime": 5, "startColor": [1, 0.5, 0, 1], "looping": false, "duration": 5}]})"));
    app.frames(2);
    backend->drawFrame(app.world(), 540, 960);
    EXPECT_EQ(backend->lastFrameStats().particles, 40);
    EXPECT_EQ(backend->lastFrameStats().drawCalls, 1);
    glm::vec3 c = shot().at(project({0, 1, 0}));
    // The sky has red 0.2 and blue 0.8, so high red with low blue can only be the orange of the
    // sparks.
    EXPECT_GT(c.r, 0.8f);
    EXPECT_LT(c.b, 0.5f);
}

// What a thing placed to the scene's right changes on the picture lies on the screen's right: the scene
// is left-handed (+x to the right of a camera looking along +z), and every way of drawing keeps that.
struct RightSideCase {
    const char* name;
    std::string scene;  // with the thing
    // Must equal the other scene in everything but the thing, because whatever differs between the
    // two pictures is counted as part of it.
    std::string bare;   // without it
    int captureScale;   // 0: a screenshot of the full picture; else the screen enlarged this many times
};

// White ground with its top at y 0, reaching from z -8 to 16. The blob needs it as something to
// darken, and it is in both scenes of that case, so it cancels out.
std::string floorBox() { return box("Floor", {0, -0.05f, 4}, {12, 0.1f, 24}, {1, 1, 1, 1}, R"(, "shading": "Unlit")"); }
const char* kSideBend = R"({"name": "Bend", "components": [{"type": "WorldBendController", "curvature": [0.01, 0], "bendStartDistance": 5}]})";

std::vector<RightSideCase> rightSideCases() {
    // The box spans x 1.0 to 1.6, wholly to the right of the line of sight, so no correct pixel of
    // it can fall on the left half.
    const std::string redBox = box("Red", {1.3f, 1, 2}, {0.6f, 0.6f, 0.6f}, {1, 0, 0, 1});
    const std::string sparks = R"({"name": "Sparks", "transform": {"position": [1.3, 1, 2]}, "components": [
        {"type": "ParticleSystem", "burstCount": 30, "emissionRate": 0, "startSpeed": 0.1, "startSize": 0.4,
         "startLifetime": 5, "startColor": [1, 0.5, 0, 1], "looping": false, "duration": 5}]})";
    const std::string blob = R"({"name": "Shadow", "transform": {"position": [1.2, 0.01, 1]}, "components": [
        {"type": "MeshFilter", "primitive": "Plane", "size": [1, 1, 1], "color": [0, 0, 0, 1]},
        {"type": "MeshRenderer", "shading": "Blob", "color": [1, 1, 1, 0.9]}]})";
    // This one stands at x 0, straight ahead. Only the sideways bend can carry it to the right,
    // and the bare scene keeps the bend so that the box alone makes the difference.
    const std::string far = box("Far", {0, 1, 30}, {1.5f, 1.5f, 0.2f}, {0, 0, 1, 1}, R"(, "shading": "Unlit")");
    return {
        {"LitMesh", scene(redBox), scene(""), 0},
        {"Particles", scene(sparks), scene(""), 0},
        {"BlobShadow", scene(floorBox() + "," + blob), scene(floorBox()), 0},
        {"BentSideways", scene(std::string(kSideBend) + "," + far), scene(kSideBend), 0},
        {"EnlargedCapture", scene(redBox), scene(""), 5},
    };
}

class RightSide : public GlBackendTest, public ::testing::WithParamInterface<RightSideCase> {
protected:
    Picture picture(const std::string& json) {
        app.loadSceneJson(json);
        app.frames(2);
        // Scale 0 has the back end write the full picture directly. Other scales go through
        // Screen::capture, which takes its size from Input's screen and reaches the fixture's back
        // end on its own.
        if (!GetParam().captureScale) return shot();
        std::string path = (app.dir.path / "capture.png").string();
        EXPECT_TRUE(Screen::capture(path, GetParam().captureScale));
        return testing_support::readPng(path);
    }
};

TEST_P(RightSide, AThingAtPlusXChangesOnlyTheRightOfThePicture) {
    if (GetParam().captureScale) Display::setSize(108, 192);
    Picture with = picture(GetParam().scene), without = picture(GetParam().bare);
    Display::setSize(540, 960);
    ASSERT_GT(with.width, 0);
    ASSERT_EQ(with.width, without.width);
    if (GetParam().captureScale) {
        EXPECT_EQ(with.width, 108 * GetParam().captureScale);
    }
    long changed = 0, left = 0;
    double sumX = 0;
    for (int y = 0; y < with.height; y += 2)
        for (int x = 0; x < with.width; x += 2) {
            glm::vec3 d = glm::abs(with.at(x, y) - without.at(x, y));
            if (d.r + d.g + d.b < 0.15f) continue;
            ++changed;
            sumX += x;
            left += x < with.width / 2;
        }
    ASSERT_GT(changed, 20) << "the thing is drawn at all";
    EXPECT_GT(sumX / static_cast<double>(changed), with.width * 0.6) << "right of the centre";
    EXPECT_EQ(left, 0) << "nothing of it on the left half";
}

INSTANTIATE_TEST_SUITE_P(Drawing, RightSide, ::testing::ValuesIn(rightSideCases()),
                         [](const auto& i) { return std::string(i.param.name); });

// A one-sided plane shows its face to a camera above it and nothing to one below: the winding the back
// end culls by is the scene's outward one.
TEST_F(GlBackendTest, APlaneIsSeenFromTheSideItFacesOnly) {
    const char* plane = R"({"name": "Sheet", "transform": {"position": [0, 0, 2]}, "components": [
        {"type": "MeshFilter", "primitive": "Plane", "size": [3, 0, 3], "color": [1, 0, 0, 1]},
        {"type": "MeshRenderer", "shading": "Unlit"}]})";
    // The camera pitches 35 degrees down from y 1, or up from y -1. The sheet's middle is 3 ahead
    // and 1 lower or higher, about 18 degrees off level, so it is in the picture both times and
    // only its facing differs.
    for (float height : {1.0f, -1.0f}) {
        std::string json = R"({"objects": [{"name": "Cam", "transform": {"position": [0, )" + std::to_string(height) +
                           R"(, -1], "rotation": [)" + std::to_string(height > 0 ? 35 : -35) +
                           R"(, 0, 0]}, "components": [{"type": "Camera", "backgroundColor": )" + colorJson(kSky) +
                           "}]}," + plane + "]}";
        app.loadSceneJson(json);
        app.frames(1);
        glm::vec3 c = shot().at(project({0, 0, 2}));
        glm::vec3 expected = height > 0 ? glm::vec3(1, 0, 0) : glm::vec3(kSky);
        EXPECT_TRUE(near(c, expected)) << (height > 0 ? "from above" : "from below");
    }
}

// The reference size equals shot's default picture, so one canvas unit is one pixel there.
// Children are given as a comma-joined list.
std::string canvas(const std::string& children) {
    return R"({"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [540, 960]}], "children": [)" +
           children + "]}";
}

TEST_F(GlBackendTest, TheInterfaceIsDrawnOverTheSceneAndScaledToThePicture) {
    // A green panel in the lower left quarter, a half-filled bar above it.
    std::string ui = canvas(R"(
        {"name": "Panel", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0.5, 0.25], "sizeDelta": [0, 0]},
                                          {"type": "Image", "color": [0, 1, 0, 1]}]},
        {"name": "Bar", "components": [{"type": "UiRect", "anchorMin": [0, 0.5], "anchorMax": [1, 0.6], "sizeDelta": [0, 0]},
                                        {"type": "Image", "color": [1, 1, 1, 1], "fillAmount": 0.5}]})");
    app.loadSceneJson(scene(box("Red", {0, 1, 0}, {20, 20, 0.5f}, {1, 0, 0, 1}, R"(, "shading": "Unlit")") + "," + ui));
    app.frames(1);
    // Anchors count from the bottom and rows from the top. The panel covers rows 720 to 960 and
    // columns up to 270; the bar covers rows 384 to 480 and, half filled, also ends at column 270.
    // Doubling the picture must double all of these, while the red wall behind fills the rest.
    for (int scale : {1, 2}) {
        Picture p = shot(540 * scale, 960 * scale);
        EXPECT_TRUE(near(p.at(100 * scale, 900 * scale), {0, 1, 0})) << "panel, scale " << scale;
        EXPECT_TRUE(near(p.at(400 * scale, 900 * scale), {1, 0, 0})) << "scene beside it";
        EXPECT_TRUE(near(p.at(200 * scale, 430 * scale), {1, 1, 1})) << "filled half of the bar";
        EXPECT_TRUE(near(p.at(400 * scale, 430 * scale), {1, 0, 0})) << "empty half of the bar";
    }
}

TEST_F(GlBackendTest, ALabelPutsItsColourInsideItsRectangleOnly) {
    std::string ui = canvas(R"({"name": "Label", "components": [
        {"type": "UiRect", "anchorMin": [0, 0.5], "anchorMax": [1, 0.6], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "SCORE 1234", "fontSize": 60, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}]})");
    app.loadSceneJson(scene(ui));
    app.frames(1);
    Picture p = shot();
    int inside = 0, outside = 0;
    for (int y = 0; y < 960; y += 2)
        for (int x = 0; x < 540; x += 2) {
            bool white = p.at(x, y).g > 0.8f;
            // The rectangle runs from 480 to 576 above the bottom, which is rows 384 to 480 from
            // the top; 8 rows of slack are allowed on each side. The sky's green is only 0.4, so a
            // value above 0.8 must come from the text.
            bool inRect = y > 960 - 576 - 8 && y < 960 - 480 + 8;
            (inRect ? inside : outside) += white;
        }
    EXPECT_GT(inside, 300) << "glyphs drawn";
    EXPECT_EQ(outside, 0);
}

TEST_F(GlBackendTest, AHeldButtonIsDrawnDarkerUntilThePointerLeavesIt) {
    std::string ui = canvas(R"({"name": "Btn", "components": [
        {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 100]},
        {"type": "Image", "color": [1, 1, 1, 1]}, {"type": "Button", "operation": "nothing"}]})");
    app.loadSceneJson(scene(ui));
    app.frames(1);
    EXPECT_TRUE(near(shot().at(270, 480), {1, 1, 1}));
    // The button covers 200 x 100 around the middle of the screen, so this point is inside it. The
    // press shows only after a frame has run, as do the moves below.
    Input::pointerDown(270, 480);
    app.frames(1);
    EXPECT_TRUE(near(shot().at(270, 480), glm::vec3(UiBatch::kPressedShade)));
    // The pointer is still held down here, only outside the button.
    Input::pointerMove(20, 20);
    app.frames(1);
    EXPECT_TRUE(near(shot().at(270, 480), {1, 1, 1})) << "off the button it no longer shows pressed";
    // Lifts the pointer, and the last frame takes that in, so the test doesn't end with it held.
    Input::pointerUp(20, 20);
    app.frames(1);
}

TEST_F(GlBackendTest, ScreenCaptureWritesTheScreenEnlargedWhileABackEndExists) {
    Display::setSize(270, 480);
    app.loadSceneJson(scene(box("Red", {0, 1, 0}, {2, 2, 0.5f}, {1, 0, 0, 1})));
    app.frames(1);
    std::string path = (app.dir.path / "3.png").string();
    ASSERT_TRUE(Screen::capture(path, 3));
    Picture p = testing_support::readPng(path);
    EXPECT_EQ(p.width, 810);
    EXPECT_EQ(p.height, 1440);
    backend.reset();
    Log::clear();
    EXPECT_FALSE(Screen::capture(path, 3)) << "no back end, no screen";
    Display::setSize(540, 960);
}

TEST_F(GlBackendTest, ATooLargeScreenshotIsRefusedWithALogLine) {
    app.loadSceneJson(scene(""));
    app.frames(1);
    // Cleared after the frame, so the last line can only come from the refused screenshot. The
    // ASSERT below keeps back() from being called on an empty list.
    Log::clear();
    EXPECT_FALSE(backend->writeScreenshot(app.world(), (app.dir.path / "big.png").string(), 100000, 10));
    ASSERT_FALSE(Log::lines().empty());
    EXPECT_NE(Log::lines().back().find("cannot be drawn"), std::string::npos);
}

TEST_F(GlBackendTest, WithoutACurrentContextCreationSaysSo) {
    // The back end made by SetUp goes first, while the context it was made in is still current.
    backend.reset();
    context()->releaseCurrent();
    std::string error;
    EXPECT_FALSE(GlBackend::create(error));
    EXPECT_EQ(error, "no current OpenGL context");
    // Creation must succeed or fail by the current context alone, so the context itself is kept
    // and is simply made current again.
    ASSERT_TRUE(context()->makeCurrent());
}

}  // namespace
