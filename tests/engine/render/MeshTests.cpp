#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/CombineMeshes.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "support/TestApp.h"

using namespace carrot;

namespace {

constexpr float kPi = 3.14159265358979f;

// Six times the volume enclosed by the triangles: positive only when every face winds outward.
float enclosedVolume(const Mesh& m) {
    // Each triangle adds a signed triple product, six times the volume of the tetrahedron it forms
    // with the origin; dividing the sum by six gives the volume itself. A 2 x 3 x 4 box sums to
    // 144 and returns 24. Inward faces count as negative.
    float v = 0.0f;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
        v += glm::dot(m.positions[m.indices[t]], glm::cross(m.positions[m.indices[t + 1]], m.positions[m.indices[t + 2]]));
    return v / 6.0f;
}

// Every triangle's own facing agrees with its vertices' normals, which are unit length.
void expectOutwardUnitNormals(const Mesh& m, float minDot = 0.0f) {
    // A failed ASSERT leaves only this helper, not the test that called it. Checking the sizes
    // first keeps the normal lookups below in range.
    ASSERT_EQ(m.normals.size(), m.positions.size());
    for (auto& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        // The cross product points to the side from which the corners run counter-clockwise, which
        // is the outer side of the face.
        glm::vec3 face = glm::normalize(glm::cross(b - a, c - a));
        // minDot is a cosine: 0 only asks for the same side, while 0.999 allows a lean of about
        // 2.5 degrees.
        for (int k = 0; k < 3; ++k)
            ASSERT_GT(glm::dot(face, m.normals[m.indices[t + k]]), minDot) << "triangle " << t / 3;
    }
}

void expectNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct PrimitiveCase {
    const char* name;
    PrimitiveType kind;
    // Full extents, not half sizes: {2, 3, 4} has a volume of 24.
    glm::vec3 size;
    size_t vertices, indices;
    // Kept apart from size because the plane ignores its height: {10, 5, 4} has bounds {10, 0, 4}.
    glm::vec3 boundsSize;
    float volume;     // analytic (the plane: its area is checked instead)
    float volumeTol;  // relative
};

class PrimitiveTable : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTable, CountsBoundsWindingColourAndVolume) {
    const auto& c = GetParam();
    const glm::vec4 color(0.2f, 0.4f, 0.6f, 1.0f);
    Mesh m = primitives::build(c.kind, c.size, color);
    EXPECT_EQ(m.vertexCount(), c.vertices);
    EXPECT_EQ(m.indices.size(), c.indices);
    ASSERT_EQ(m.subMeshCount(), 1u);
    EXPECT_EQ(m.subMeshes[0].indexStart, 0u);
    EXPECT_EQ(m.subMeshes[0].indexCount, c.indices);
    // Stops the test here on a bad index, since the helpers below use indices to look up positions
    // without a check.
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertexCount());
    ASSERT_EQ(m.colors.size(), m.vertexCount());
    for (auto& col : m.colors) ASSERT_EQ(col, color);

    Bounds b = m.bounds();
    expectNear(b.size(), c.boundsSize);
    expectNear(b.center(), glm::vec3(0.0f));
    // Round shapes have flat caps and pole fans, whose vertex normals lean off the faces a little.
    expectOutwardUnitNormals(m, c.kind == PrimitiveType::Box || c.kind == PrimitiveType::Plane ? 0.999f : 0.0f);
    // The plane lies in y = 0 through the origin, so its triangles enclose nothing and the sum is
    // zero. For the solids the tolerance is scaled by the expected volume.
    if (c.kind == PrimitiveType::Plane)
        EXPECT_NEAR(enclosedVolume(m), 0.0f, 1e-4f);
    else
        EXPECT_NEAR(enclosedVolume(m), c.volume, c.volume * c.volumeTol);
}

// Held as a float so that the divisions below are not done in integers.
const float kS = primitives::kRoundSegments;
// A regular polygon of n sides inscribed in the unit circle has area n/2 sin(2 pi / n).
const float kPolygon = kS / 2.0f * std::sin(2.0f * kPi / kS);

// Volumes of the cylinder and cone use the polygon area (about 3.106 for 24 sides, against pi), so
// they can be tight; the sphere is compared with the smooth formula and gets 5 percent. Counts add
// up by parts: a cylinder has four rings of 24 and two centres, 98 vertices; a sphere has two
// poles and 11 rings, 266 vertices, and 528 triangles, which is 1584 indices.
INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveTable,
    ::testing::Values(
        PrimitiveCase{"box", PrimitiveType::Box, {2, 3, 4}, 24, 36, {2, 3, 4}, 24.0f, 1e-5f},
        PrimitiveCase{"cylinder", PrimitiveType::Cylinder, {1, 2, 3}, 4 * 24 + 2, 12 * 24, {1, 2, 3},
                      kPolygon * 0.5f * 1.5f * 2.0f, 1e-4f},
        PrimitiveCase{"cone", PrimitiveType::Cone, {2, 1, 2}, 3 * 24 + 1, 6 * 24, {2, 1, 2}, kPolygon * 1.0f / 3.0f, 1e-4f},
        PrimitiveCase{"sphere", PrimitiveType::Sphere, {2, 2, 2}, 2 + 24 * 11, 6 * 24 * 11, {2, 2, 2},
                      4.0f / 3.0f * kPi, 0.05f},
        PrimitiveCase{"ellipsoid", PrimitiveType::Sphere, {1, 4, 2}, 2 + 24 * 11, 6 * 24 * 11, {1, 4, 2},
                      4.0f / 3.0f * kPi * 0.5f * 2.0f * 1.0f, 0.05f},
        PrimitiveCase{"plane", PrimitiveType::Plane, {10, 5, 4}, 4, 6, {10, 0, 4}, 0.0f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Primitives, EllipsoidNormalsFollowTheSurfaceGradient) {
    // Half extents along each axis, hence the doubling when the size is passed on.
    glm::vec3 r(0.5f, 2.0f, 1.0f);
    Mesh m = primitives::sphere(r * 2.0f, glm::vec4(1));
    for (size_t i = 0; i < m.vertexCount(); ++i) {
        glm::vec3 p = m.positions[i];
        // On the surface the squares of p / r add up to 1: the point (0.5, 0, 0) gives exactly 1.
        EXPECT_NEAR(glm::dot(p / r, p / r), 1.0f, 1e-4f);
        // The true normal of an ellipsoid is p divided by the squared radii. The direction of p
        // itself matches it only on the axes, so a stretched sphere that kept its old normals
        // would fail.
        glm::vec3 grad = glm::normalize(p / (r * r));
        EXPECT_GT(glm::dot(grad, m.normals[i]), 0.9999f) << i;
    }
}

TEST(Primitives, NoneBuildsNothing) {
    Mesh m = primitives::build(PrimitiveType::None, {1, 1, 1}, glm::vec4(1));
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.vertexCount(), 0u);
}

TEST(Primitives, PlaneFacesUp) {
    Mesh m = primitives::plane({2, 7, 2}, glm::vec4(1));
    for (auto& n : m.normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
    // Its two triangles cover the whole 2 x 2 square once.
    float area = 0.0f;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        // Signed against +y, so a triangle facing down would subtract: two correct halves of 2
        // give 4, one flipped gives 0.
        area += glm::dot(glm::cross(b - a, c - a), glm::vec3(0, 1, 0)) * 0.5f;
    }
    EXPECT_NEAR(area, 4.0f, 1e-5f);
}

TEST(Primitives, IdenticalRequestsShareOneMeshAndChangesMakeANewOne) {
    auto a = primitives::shared(PrimitiveType::Box, {1, 2, 3}, glm::vec4(1));
    auto b = primitives::shared(PrimitiveType::Box, {1, 2, 3}, glm::vec4(1));
    auto c = primitives::shared(PrimitiveType::Box, {1, 2, 3}, glm::vec4(1, 0, 0, 1));
    // These compare pointers: equal kind, size and colour must yield the very same mesh object,
    // and a change of colour alone must not touch the one already handed out.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(c->colors[0], glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(primitives::shared(PrimitiveType::None, {1, 1, 1}, glm::vec4(1)), nullptr);
}

TEST(MeshFilterTest, FollowsItsDataAndACodeMeshWins) {
    testing_support::TestApp app;
    auto& o = app.world().createObject("Part");
    auto& f = o.addComponent<MeshFilter>();
    EXPECT_EQ(f.sharedMesh(), nullptr);  // no primitive by default
    f.primitive = PrimitiveType::Box;
    f.size = {2, 2, 2};
    expectNear(f.sharedMesh()->bounds().size(), {2, 2, 2});
    // Changing a field is enough; the next sharedMesh() call must notice it without being told.
    f.size = {4, 1, 1};
    expectNear(f.sharedMesh()->bounds().size(), {4, 1, 1});

    auto own = std::make_shared<Mesh>(primitives::plane({1, 0, 1}, glm::vec4(1)));
    f.setMesh(own);
    EXPECT_EQ(f.sharedMesh().get(), own.get());
    f.setMesh(nullptr);
    // Removing the assigned mesh brings back the box, recognised by its 24 vertices, four per
    // face, where the plane has 4.
    EXPECT_EQ(f.sharedMesh()->vertexCount(), 24u);
}

// ---- combining ----

TEST(CombineMeshes, TwoPlacedPartsBecomeOneSubMesh) {
    auto box = std::make_shared<const Mesh>(primitives::box({1, 1, 1}, glm::vec4(1)));
    auto cone = std::make_shared<const Mesh>(primitives::cone({1, 2, 1}, glm::vec4(0, 1, 0, 1)));
    glm::mat4 first = glm::translate(glm::mat4(1), {5, 0, 0});
    // Rotated and stretched unevenly: plain matrix times normal would tilt the normals off the faces.
    glm::mat4 second = glm::translate(glm::mat4(1), {0, 2, -3}) *
                       glm::rotate(glm::mat4(1), glm::radians(30.0f), glm::vec3(1, 0, 0)) *
                       glm::scale(glm::mat4(1), {3, 1, 0.5f});
    // The null part in the middle must be skipped without shifting the cone's vertices or indices.
    Mesh m = combineMeshes({{box, first, glm::vec4(1, 0, 0, 1)}, {nullptr, glm::mat4(1)}, {cone, second}});

    ASSERT_EQ(m.subMeshCount(), 1u);
    EXPECT_EQ(m.subMeshes[0].indexStart, 0u);
    EXPECT_EQ(m.subMeshes[0].indexCount, m.indices.size());
    ASSERT_EQ(m.vertexCount(), box->vertexCount() + cone->vertexCount());
    ASSERT_EQ(m.indices.size(), box->indices.size() + cone->indices.size());

    for (size_t i = 0; i < box->vertexCount(); ++i) {
        expectNear(m.positions[i], box->positions[i] + glm::vec3(5, 0, 0));
        expectNear(m.normals[i], box->normals[i]);
        EXPECT_EQ(m.colors[i], glm::vec4(1, 0, 0, 1));  // white vertices times the part's colour
    }
    // The cone's vertices follow the box's 24, so its index 0 must come out as 24 in the merged
    // mesh.
    const size_t base = box->vertexCount();
    for (size_t i = 0; i < cone->vertexCount(); ++i) {
        expectNear(m.positions[base + i], glm::vec3(second * glm::vec4(cone->positions[i], 1)));
        EXPECT_EQ(m.colors[base + i], glm::vec4(0, 1, 0, 1));
    }
    for (size_t t = 0; t < box->indices.size(); ++t) EXPECT_EQ(m.indices[t], box->indices[t]);
    for (size_t t = 0; t < cone->indices.size(); ++t)
        EXPECT_EQ(m.indices[box->indices.size() + t], cone->indices[t] + base);

    // The stretched cone's base is flat: its normals must stay perpendicular to the moved base.
    glm::vec3 baseNormal = glm::normalize(glm::cross(glm::vec3(second[0]), glm::vec3(second[2])));
    const size_t coneBase = base + 2 * primitives::kRoundSegments;  // the base cap's centre
    // Columns 0 and 2 of the matrix show where the x and z axes go, so their cross product is
    // perpendicular to the moved base. The absolute value accepts either sign, as the order of the
    // product decides it.
    EXPECT_GT(std::abs(glm::dot(m.normals[coneBase], baseNormal)), 0.9999f);
    expectOutwardUnitNormals(m);
    EXPECT_GT(enclosedVolume(m), 0.0f);
}

TEST(CombineMeshes, FlatFacesStayFlatUnderUnevenScaleAndMirroring) {
    auto box = std::make_shared<const Mesh>(primitives::box({1, 1, 1}, glm::vec4(1)));
    // The last two matrices have a negative determinant. They turn the box inside out unless the
    // merge reverses the order of each triangle's corners.
    const glm::mat4 cases[] = {
        glm::rotate(glm::mat4(1), glm::radians(45.0f), glm::vec3(0, 0, 1)) * glm::scale(glm::mat4(1), {4, 1, 1}),
        glm::scale(glm::mat4(1), {-1, 1, 1}),  // mirrored: winding must be reversed
        glm::rotate(glm::mat4(1), glm::radians(20.0f), glm::vec3(1, 1, 0)) * glm::scale(glm::mat4(1), {1, -2, 3}),
    };
    for (const auto& mat : cases) {
        Mesh m = combineMeshes({{box, mat}});
        expectOutwardUnitNormals(m, 0.9999f);
        EXPECT_GT(enclosedVolume(m), 0.0f);
        // A unit box takes on the size of the determinant as its volume: 4, 1 and 6 for the three
        // cases.
        EXPECT_NEAR(enclosedVolume(m), std::abs(glm::determinant(glm::mat3(mat))), 1e-3f);
    }
}

TEST(CombineMeshes, NothingToMergeGivesAnEmptyMeshWithOneSubMesh) {
    Mesh m = combineMeshes({});
    EXPECT_TRUE(m.empty());
    // Code that reads the first sub-mesh can do so even when nothing was merged.
    ASSERT_EQ(m.subMeshCount(), 1u);
    EXPECT_EQ(m.subMeshes[0].indexCount, 0u);
}

}  // namespace
