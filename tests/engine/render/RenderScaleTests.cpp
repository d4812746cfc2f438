#include <gtest/gtest.h>

#include "engine/render/RenderScale.h"

using namespace carrot;

namespace {

// Feeds `seconds` of frames each `frame` s long; the scale after them.
float feed(RenderScale& r, double frame, double seconds) {
    float s = r.scale();
    for (double t = 0.0; t < seconds; t += frame) s = r.afterFrame(frame);
    return s;
}

TEST(RenderScale, ShrinksToItsFloorWhileFramesComeSlowAndGrowsBackWhenTheyKeepUp) {
    RenderScale r(0.0f);
    EXPECT_EQ(r.scale(), 1.0f);
    EXPECT_EQ(feed(r, 1.0 / 60.0, 5.0), 1.0f) << "frames at the display's rate: whole";
    EXPECT_EQ(feed(r, 1.0 / 20.0, 20.0), RenderScale::kFloor) << "never below the floor";
    const float back = feed(r, 1.0 / 60.0, 3.0);
    EXPECT_GT(back, RenderScale::kFloor);
    EXPECT_EQ(feed(r, 1.0 / 60.0, 60.0), 1.0f) << "whole again, and no further";
}

TEST(RenderScale, AFirstStepGoesToTheSizeThatWouldKeepUpWithinItsBounds) {
    // The drawing's cost goes with the pixels, the scale squared: frames twice too long ask for 1/sqrt(2).
    struct Case {
        double frame;
        float after;
    } cases[] = {{1.0 / 40.0, 0.8165f}, {1.0 / 30.0, 0.7071f}, {1.0 / 10.0, 0.7f}, {1.0 / 50.0, 0.9f}};
    for (const Case& c : cases) {
        RenderScale r(0.0f);
        EXPECT_NEAR(feed(r, c.frame, 0.55), c.after, 1e-3) << c.frame;
    }
}

TEST(RenderScale, FramesBetweenSlowAndKeepingUpLeaveItWhereItIs) {
    RenderScale r(0.0f);
    feed(r, 1.0 / 20.0, 20.0);
    EXPECT_EQ(feed(r, 1.0 / 55.0, 30.0), RenderScale::kFloor);
}

TEST(RenderScale, AStallOrANonsenseLengthIsNoMeasure) {
    RenderScale r(0.0f);
    for (double bad : {0.0, -1.0, 1.0 / 0.0}) EXPECT_EQ(r.afterFrame(bad), 1.0f);
    // A hidden page's long gap is no slow frame.
    for (int i = 0; i < 10; ++i) r.afterFrame(30.0);
    EXPECT_EQ(feed(r, 1.0 / 60.0, 1.0), 1.0f);
}

TEST(RenderScale, HeldAtAGivenScale) {
    for (auto [asked, held] : {std::pair{1.0f, 1.0f}, {0.75f, 0.75f}, {0.2f, RenderScale::kFloor}, {3.0f, 1.0f}}) {
        RenderScale r(asked);
        EXPECT_EQ(feed(r, 1.0 / 10.0, 10.0), held) << asked;
        EXPECT_EQ(feed(r, 1.0 / 60.0, 10.0), held) << asked;
    }
}

}  // namespace
