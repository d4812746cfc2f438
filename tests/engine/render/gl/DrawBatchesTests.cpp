#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/gl/DrawBatches.h"
#include "support/TestApp.h"

using namespace carrot;

namespace {

class DrawBatchesTest : public ::testing::Test {
protected:
    MeshRenderer& renderer(Shading s) {
        MeshRenderer& r = app.world().createObject("R").addComponent<MeshRenderer>();
        r.shading = s;
        return r;
    }
    DrawItem item(const Mesh& m, const MeshRenderer& r, float x, glm::vec4 tint = glm::vec4(1.0f)) {
        return DrawItem{&r, &m, glm::translate(glm::mat4(1.0f), glm::vec3(x, 0, 0)), tint};
    }
    testing_support::TestApp app;
    Mesh box = primitives::box(glm::vec3(1.0f), glm::vec4(1.0f));
    Mesh ball = primitives::sphere(glm::vec3(1.0f), glm::vec4(1.0f));
    Mesh quad = primitives::plane(glm::vec3(1.0f), glm::vec4(1.0f));
};

TEST_F(DrawBatchesTest, OneBatchPerMeshAndShadingWithItsInstancesInItemOrder) {
    MeshRenderer& lit = renderer(Shading::Lit);
    MeshRenderer& unlit = renderer(Shading::Unlit);
    // Three groups are interleaved: lit boxes at x 0, 2 and 5, lit balls at 1 and 4, an unlit box
    // at 3. Rising x within each batch therefore shows that item order survived the grouping.
    std::vector<DrawItem> items = {item(box, lit, 0), item(ball, lit, 1), item(box, lit, 2, {0, 1, 0, 1}),
                                   item(box, unlit, 3), item(ball, lit, 4), item(box, lit, 5)};
    DrawBatches b;
    b.build(items);
    ASSERT_EQ(b.batches().size(), 3u);
    int total = 0;
    for (const DrawBatch& batch : b.batches()) {
        total += batch.count;
        EXPECT_FALSE(batch.translucent);
        for (int i = batch.first + 1; i < batch.first + batch.count; ++i) {
            EXPECT_LT(b.instances()[static_cast<size_t>(i - 1)].model[3].x, b.instances()[static_cast<size_t>(i)].model[3].x);
        }
    }
    EXPECT_EQ(total, 6);
    EXPECT_EQ(b.instances().size(), 6u);
    // The box drawn lit holds items 0, 2 and 5, the second tinted green.
    const DrawBatch* litBox = nullptr;
    for (const DrawBatch& batch : b.batches())
        if (batch.mesh == &box && batch.shading == Shading::Lit) litBox = &batch;
    ASSERT_TRUE(litBox);
    ASSERT_EQ(litBox->count, 3);
    EXPECT_EQ(b.instances()[static_cast<size_t>(litBox->first + 1)].model[3].x, 2.0f);
    EXPECT_EQ(b.instances()[static_cast<size_t>(litBox->first + 1)].tint, glm::vec4(0, 1, 0, 1));
}

TEST_F(DrawBatchesTest, SeeThroughItemsComeAfterEverySolidOne) {
    MeshRenderer& lit = renderer(Shading::Lit);
    MeshRenderer& blob = renderer(Shading::Blob);
    // The lit box turns up in two batches, as its item with alpha 0.5 has to blend and the one at
    // x 3 does not; so three pairs of mesh and shading give four batches.
    std::vector<DrawItem> items = {item(quad, blob, 0), item(box, lit, 1, {1, 1, 1, 0.5f}), item(ball, lit, 2),
                                   item(box, lit, 3)};
    DrawBatches b;
    b.build(items);
    ASSERT_EQ(b.batches().size(), 4u);
    EXPECT_FALSE(b.batches()[0].translucent);
    EXPECT_FALSE(b.batches()[1].translucent);
    EXPECT_TRUE(b.batches()[2].translucent);
    EXPECT_TRUE(b.batches()[3].translucent);
    EXPECT_TRUE(isTranslucent(items[0])) << "a blob always blends";
    EXPECT_TRUE(isTranslucent(items[1])) << "so does a tint with alpha";
    EXPECT_FALSE(isTranslucent(items[3]));
}

// A bubble round the runner and the blob under its feet blend right only drawn far to near: the eye
// here stands at z = -10 looking along +z, as the follow camera does.
TEST_F(DrawBatchesTest, SeeThroughItemsAreDrawnFromTheFarthestToTheNearest) {
    MeshRenderer& lit = renderer(Shading::Lit);
    MeshRenderer& blob = renderer(Shading::Blob);
    auto at = [](const Mesh& m, const MeshRenderer& r, float z, float alpha) {
        return DrawItem{&r, &m, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, z)), glm::vec4(1, 1, 1, alpha)};
    };
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, -10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    std::vector<DrawItem> items = {at(ball, lit, 2, 0.4f), at(quad, blob, 8, 1), at(box, lit, 5, 1),
                                   at(ball, lit, 30, 0.4f), at(quad, blob, 2.5f, 1)};
    DrawBatches b;
    b.build(items, view);
    std::vector<float> seeThrough;
    bool solidAfter = false;
    for (const DrawBatch& batch : b.batches())
        for (int i = batch.first; i < batch.first + batch.count; ++i) {
            if (batch.translucent) seeThrough.push_back(b.instances()[static_cast<size_t>(i)].model[3].z);
            else solidAfter |= !seeThrough.empty();
        }
    EXPECT_FALSE(solidAfter) << "solid items first";
    EXPECT_EQ(seeThrough, (std::vector<float>{30, 8, 2.5f, 2})) << "far to near, whatever their mesh or shading";
}

TEST_F(DrawBatchesTest, ABuildStartsAfresh) {
    MeshRenderer& lit = renderer(Shading::Lit);
    DrawBatches b;
    b.build({item(box, lit, 0), item(ball, lit, 1)});
    // Anything carried over from the first build would show here as a second batch or a second
    // instance.
    b.build({item(box, lit, 0)});
    ASSERT_EQ(b.batches().size(), 1u);
    EXPECT_EQ(b.instances().size(), 1u);
    b.build({});
    EXPECT_TRUE(b.batches().empty());
}

}  // namespace
