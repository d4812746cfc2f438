/*
 * Checks how pointer drags and arrow-key swipes become directions. Two detectors on one object
 * watch the same pointer, one reporting left and right, the other up and down. A press starts
 * tracking, movement past the threshold stores one direction and ends tracking, and
 * getSwipeDirection hands that direction over once and clears it. The tests feed the shared input,
 * run a frame so that the detectors see it, and then read them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/RunFixture.h"

namespace {

using carrot::Input;
using game::SwipeDirection;

// The screen is 1000 wide (2000 high): the recognition threshold is 45 pixels on either axis.
struct Drag {
    // A drag is given as an offset from the press, with y growing upwards, and the answer expected
    // from each of the two detectors.
    const char* what;
    float dx, dy;
    SwipeDirection horizontal, vertical;
};

// A direction needs more than 45 pixels on its axis and strictly more than on the other axis, so
// 45 exactly and 60 by 60 both give nothing. Up is measured against the width too: 46 passes,
// whereas 4.5% of the 2000 height would ask for 90.
const Drag kDrags[] = {
    {"tap", 0, 0, SwipeDirection::Null, SwipeDirection::Null},
    {"too short for the length test", 4, 0, SwipeDirection::Null, SwipeDirection::Null},
    {"right, exactly 4.5% of the width", 45, 0, SwipeDirection::Null, SwipeDirection::Null},
    {"right, just over 4.5% of the width", 46, 0, SwipeDirection::Right, SwipeDirection::Null},
    {"left, just over", -46, 0, SwipeDirection::Left, SwipeDirection::Null},
    {"left, exactly", -45, 0, SwipeDirection::Null, SwipeDirection::Null},
    {"up, measured against the width", 0, 46, SwipeDirection::Null, SwipeDirection::Up},
    {"up, exactly 4.5% of the width", 0, 45, SwipeDirection::Null, SwipeDirection::Null},
    {"down", 0, -300, SwipeDirection::Null, SwipeDirection::Down},
    {"diagonal up-right", 60, 60, SwipeDirection::Null, SwipeDirection::Null},
    {"diagonal down-right", 60, -60, SwipeDirection::Null, SwipeDirection::Null},
    {"diagonal up-left", -60, 60, SwipeDirection::Null, SwipeDirection::Null},
    {"diagonal down-left", -60, -60, SwipeDirection::Null, SwipeDirection::Null},
    {"just inside 45 degrees of right", 60, 59.9f, SwipeDirection::Right, SwipeDirection::Null},
    {"just inside 45 degrees of up", 59.9f, 60, SwipeDirection::Null, SwipeDirection::Up},
    {"right and a little down", 100, -20, SwipeDirection::Right, SwipeDirection::Null},
    {"left and a little up", -100, 20, SwipeDirection::Left, SwipeDirection::Null},
    {"left and a little down", -100, -20, SwipeDirection::Left, SwipeDirection::Null},
    {"down and a little left", -20, -100, SwipeDirection::Null, SwipeDirection::Down},
    {"up and a little right", 20, 100, SwipeDirection::Null, SwipeDirection::Up},
    {"steep up: vertical only", 30, 400, SwipeDirection::Null, SwipeDirection::Up},
};

class Swipes : public gametest::RunFixture {
protected:
    // The frame lets both detectors start before a test writes to them, because starting clears
    // their fields.
    void SetUp() override {
        carrot::Object& o = world().createObject("Pad");
        vertical = &o.addComponent<game::SwipeControls>();
        horizontal = &o.addComponent<game::SwipeControls2>();
        app.frames(1);
    }
    void frame() { app.frames(1); }
    game::SwipeControls* vertical = nullptr;
    game::SwipeControls2* horizontal = nullptr;
};

// Fills in the coordinates and calls the classification directly, leaving out the pointer and the
// tracking state.
TEST_F(Swipes, ClassificationTable) {
    for (const Drag& d : kDrags) {
        SCOPED_TRACE(d.what);
        for (game::SwipeDetector* det : {static_cast<game::SwipeDetector*>(horizontal),
                                         static_cast<game::SwipeDetector*>(vertical)}) {
            det->fInitialX = 300;
            det->fInitialY = 700;
            det->fFinalX = 300 + d.dx;
            det->fFinalY = 700 + d.dy;
        }
        EXPECT_EQ(horizontal->swipeDirection(), d.horizontal);
        EXPECT_EQ(vertical->swipeDirection(), d.vertical);
        // Final minus initial, as the detector stored them.
        EXPECT_EQ(horizontal->inputX, horizontal->fFinalX - 300.0f);
        EXPECT_EQ(vertical->inputY, vertical->fFinalY - 700.0f);
        // Floats near 700 are about 0.00006 apart, so the tolerance is just above the rounding of
        // the sum.
        EXPECT_NEAR(horizontal->inputX, d.dx, 1e-4f);
        EXPECT_NEAR(vertical->inputY, d.dy, 1e-4f);
        EXPECT_FLOAT_EQ(horizontal->fDistance, std::hypot(horizontal->inputX, horizontal->inputY));
    }
}

TEST_F(Swipes, TableHoldsWhenDrivenByThePointer) {
    for (const Drag& d : kDrags) {
        SCOPED_TRACE(d.what);
        Input::pointerDown(300, 700);
        frame();
        Input::pointerMove(300 + d.dx, 700 + d.dy);
        frame();
        Input::pointerUp(300 + d.dx, 700 + d.dy);
        frame();
        // Reading also clears the result, so the next row starts clean.
        EXPECT_EQ(horizontal->getSwipeDirection(), d.horizontal);
        EXPECT_EQ(vertical->getSwipeDirection(), d.vertical);
        // The release ends tracking even when the drag was too short or diagonal and gave no
        // swipe.
        EXPECT_EQ(horizontal->iTouchStateFlag, 0);
        EXPECT_EQ(vertical->iTouchStateFlag, 0);
    }
}

// A slow frame holds more of the gesture: its first movement, or all of it, may come with the press.
TEST_F(Swipes, TableHoldsWhenTheMovementComesInThePresssFrame) {
    // The press position has to survive when later events arrive in the same frame. If the start
    // were taken from the pointer's place at the end of the frame, the offset would be zero and no
    // row could give a swipe.
    for (bool releasedToo : {false, true}) {
        for (const Drag& d : kDrags) {
            SCOPED_TRACE(std::string(d.what) + (releasedToo ? ", all in one frame" : ", moved in the press's frame"));
            Input::pointerDown(300, 700);
            Input::pointerMove(300 + d.dx, 700 + d.dy);
            if (!releasedToo) frame();
            Input::pointerUp(300 + d.dx, 700 + d.dy);
            frame();
            EXPECT_EQ(horizontal->getSwipeDirection(), d.horizontal);
            EXPECT_EQ(vertical->getSwipeDirection(), d.vertical);
        }
    }
}

TEST_F(Swipes, ReleaseFrameIsStillEvaluated) {
    Input::pointerDown(300, 700);
    frame();
    // No separate movement is reported, so the 100 pixels are known only from the release
    // position.
    Input::pointerUp(400, 700);  // moved and released within one frame
    frame();
    EXPECT_EQ(horizontal->getSwipeDirection(), SwipeDirection::Right);
}

// Both detectors measure from the same press, and a swipe found by one does not end the other's
// tracking. The vertical one keeps its start at (100, 100), so it has to outgrow the 60 pixels
// already moved sideways: 50 is not enough, 61 is.
TEST_F(Swipes, LShapedDragGivesOneSwipeFromEachDetector) {
    Input::pointerDown(100, 100);
    frame();
    Input::pointerMove(160, 100);  // right by 6 % of the width
    frame();
    EXPECT_EQ(horizontal->sSwipeDirection, SwipeDirection::Right);
    EXPECT_EQ(vertical->sSwipeDirection, SwipeDirection::Null);
    EXPECT_EQ(horizontal->iTouchStateFlag, 0) << "tracking ends at the recognised swipe";
    EXPECT_EQ(vertical->iTouchStateFlag, 1);
    Input::pointerMove(160, 150);  // up 50: beyond 45 but not beyond the 60 sideways
    frame();
    EXPECT_EQ(vertical->sSwipeDirection, SwipeDirection::Null);
    Input::pointerMove(160, 161);  // up 61: now more than sideways
    frame();
    EXPECT_EQ(vertical->getSwipeDirection(), SwipeDirection::Up);
    // The right swipe was recognised several frames earlier and is still there, since the checks
    // before this looked at the field without consuming it.
    EXPECT_EQ(horizontal->getSwipeDirection(), SwipeDirection::Right);
}

TEST_F(Swipes, ReadingConsumes) {
    Input::pointerDown(500, 500);
    frame();
    Input::pointerMove(400, 500);
    frame();
    EXPECT_EQ(horizontal->getSwipeDirection(), SwipeDirection::Left);
    // The pointer is still held 100 pixels to the left, so a detector that went on tracking would
    // report Left again.
    EXPECT_EQ(horizontal->getSwipeDirection(), SwipeDirection::Null);
}

TEST_F(Swipes, AnUnreadSwipeWaitsAndIsDiscardedAtTheNextPress) {
    Input::pointerDown(500, 500);
    frame();
    Input::pointerMove(600, 500);
    frame();
    Input::pointerUp(600, 500);
    // The first of these frames handles the release and the rest pass idle; neither may drop the
    // waiting swipe.
    app.frames(30);
    EXPECT_EQ(horizontal->sSwipeDirection, SwipeDirection::Right) << "waits until read";
    // The new press has not moved yet, so an empty result means that the old swipe was cleared,
    // not replaced.
    Input::pointerDown(600, 500);
    frame();
    EXPECT_EQ(horizontal->getSwipeDirection(), SwipeDirection::Null);
}

TEST_F(Swipes, OnePressYieldsAtMostOneSwipePerDetector) {
    Input::pointerDown(500, 500);
    frame();
    Input::pointerMove(600, 500);
    frame();
    ASSERT_EQ(horizontal->getSwipeDirection(), SwipeDirection::Right);
    // Offsets of 200, -200 and -400 from the press would each qualify if tracking were still on.
    for (float x : {700.0f, 300.0f, 100.0f}) {  // keep dragging, also back the other way
        Input::pointerMove(x, 500);
        frame();
        EXPECT_EQ(horizontal->getSwipeDirection(), SwipeDirection::Null);
    }
    Input::pointerUp(100, 500);
    frame();
    Input::pointerDown(100, 500);
    frame();
    // 80 pixels left of the new press at 100. Only a fresh start position makes this a swipe of
    // its own.
    Input::pointerMove(20, 500);
    frame();
    EXPECT_EQ(horizontal->getSwipeDirection(), SwipeDirection::Left) << "the next press tracks again";
}

// The detectors ignore pause, failure and release; holding back a swipe until the run is live is
// left to the runner that reads it.
TEST_F(Swipes, RecognisedWhateverTheRunState) {
    game::gamemanager::gamepaused = true;
    game::gamemanager::gamefailed = true;
    game::gamemanager::runBunny = false;
    Input::pointerDown(500, 500);
    frame();
    Input::pointerMove(500, 300);
    frame();
    EXPECT_EQ(vertical->getSwipeDirection(), SwipeDirection::Down);
}

TEST_F(Swipes, StartClearsTheTrackingState) {
    // Created after the fixture's own frame, so this detector starts in the frame below, with
    // stale values already in place.
    carrot::Object& o = world().createObject("Fresh");
    auto& d = o.addComponent<game::SwipeControls2>();
    d.iTouchStateFlag = 2;
    d.sSwipeDirection = SwipeDirection::Left;
    d.fInitialX = d.fFinalX = d.inputX = 7.0f;
    frame();
    EXPECT_EQ(d.iTouchStateFlag, 0);
    EXPECT_EQ(d.getSwipeDirection(), SwipeDirection::Null);
    EXPECT_EQ(d.fInitialX, 0.0f);
    EXPECT_EQ(d.inputX, 0.0f);
}

// The arrow keys' swipes reach only the detector of their axis, and like a drawn one.
struct GivenSwipe {
    // The expected answers are listed for both detectors, so a key that leaked to the wrong axis
    // would be caught.
    const char* what;
    carrot::SwipeKey key;
    SwipeDirection horizontal, vertical;
};
const GivenSwipe kGiven[] = {
    {"left", carrot::SwipeKey::Left, SwipeDirection::Left, SwipeDirection::Null},
    {"right", carrot::SwipeKey::Right, SwipeDirection::Right, SwipeDirection::Null},
    {"up", carrot::SwipeKey::Up, SwipeDirection::Null, SwipeDirection::Up},
    {"down", carrot::SwipeKey::Down, SwipeDirection::Null, SwipeDirection::Down},
};

TEST_F(Swipes, AGivenSwipeReachesTheDetectorOfItsAxis) {
    for (const GivenSwipe& g : kGiven) {
        SCOPED_TRACE(g.what);
        // The key counts for a single frame: after its result is read, a further frame must not
        // produce it again.
        Input::injectSwipe(g.key);
        frame();
        EXPECT_EQ(horizontal->getSwipeDirection(), g.horizontal);
        EXPECT_EQ(vertical->getSwipeDirection(), g.vertical);
        frame();
        EXPECT_EQ(horizontal->getSwipeDirection(), SwipeDirection::Null) << "one frame gives one swipe";
        EXPECT_EQ(vertical->getSwipeDirection(), SwipeDirection::Null);
    }
}

// A key's swipe is kept like a drawn one until it is read. Given during a drag, it also ends the
// tracking of that press, so the same press cannot yield a second swipe.
TEST_F(Swipes, AGivenSwipeWaitsReplacesAndEndsADrag) {
    Input::injectSwipe(carrot::SwipeKey::Left);
    app.frames(20);
    EXPECT_EQ(horizontal->sSwipeDirection, SwipeDirection::Left) << "waits until read";
    Input::pointerDown(500, 500);  // a press is tracked, then the key gives its swipe mid-drag
    frame();
    Input::injectSwipe(carrot::SwipeKey::Right);
    frame();
    EXPECT_EQ(horizontal->iTouchStateFlag, 0);
    // The earlier Left was never read, yet only Right comes out, so the detector keeps one pending
    // direction and no queue.
    EXPECT_EQ(horizontal->getSwipeDirection(), SwipeDirection::Right);
    // 200 pixels left of the press would be a clear swipe if tracking had continued.
    Input::pointerMove(300, 500);  // the drag goes on, but its press already gave a swipe
    frame();
    EXPECT_EQ(horizontal->getSwipeDirection(), SwipeDirection::Null);
}

}  // namespace
