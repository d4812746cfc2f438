#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <vector>

#include "engine/render/MergeCache.h"
#include "engine/render/Primitives.h"
#include "support/TestApp.h"

using namespace carrot;

namespace {

// A group of two boxes, the second at x: groups of another x are other groups.
std::vector<CombineInstance> group(const std::shared_ptr<const Mesh>& box, float x) {
    return {CombineInstance{box, glm::mat4(1.0f)}, CombineInstance{box, glm::translate(glm::mat4(1.0f), {x, 0, 0})}};
}

TEST(MergeCache, KeepsWhatTheSceneThatEndedUsedAndNothingElse) {
    testing_support::TestApp app;
    MergeCache& cache = MergeCache::of(app.world());
    const auto box = primitives::shared(PrimitiveType::Box, glm::vec3(1.0f), glm::vec4(1.0f));
    std::vector<std::shared_ptr<Mesh>> first;
    for (int i = 0; i < 40; ++i) first.push_back(cache.merged(group(box, static_cast<float>(i + 1))));
    EXPECT_EQ(cache.merged(group(box, 1.0f)), first[0]) << "the same parts make no second merge";
    EXPECT_EQ(cache.size(), 40u);
    EXPECT_EQ(first[0]->vertexCount(), 2 * box->vertexCount());

    // Reloads of the same scene: every group is served again, however many, and the cache stays as big.
    for (int load = 0; load < 3; ++load) {
        app.loadSceneJson(R"({ "objects": [] })");
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(cache.merged(group(box, static_cast<float>(i + 1))), first[static_cast<size_t>(i)]) << "load " << load << ", group " << i;
        EXPECT_EQ(cache.size(), 40u);
    }

    // A scene of three groups, one of them new: the rest of the last scene's groups stay until it ends.
    app.loadSceneJson(R"({ "objects": [] })");
    const auto fresh = cache.merged(group(box, 100.0f));
    EXPECT_EQ(cache.merged(group(box, 1.0f)), first[0]);
    EXPECT_EQ(cache.merged(group(box, 2.0f)), first[1]);
    EXPECT_EQ(cache.size(), 41u);
    app.loadSceneJson(R"({ "objects": [] })");
    EXPECT_EQ(cache.size(), 3u) << "only what the ended scene held";
    EXPECT_EQ(cache.merged(group(box, 100.0f)), fresh);
    app.loadSceneJson(R"({ "objects": [] })");
    app.loadSceneJson(R"({ "objects": [] })");
    EXPECT_EQ(cache.size(), 0u) << "a scene without groups leaves none";
}

}  // namespace
