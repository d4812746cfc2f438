#include <gtest/gtest.h>

#include <vector>

#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/input/sdl/SdlInput.h"

using carrot::Display;
using carrot::Input;
using carrot::Key;
using carrot::SdlInput;
using carrot::SwipeKey;

namespace {

// Places are in window points with y down, as SDL gives them. A which of 0 stands for a real
// mouse; SDL_TOUCH_MOUSEID marks a mouse event that SDL made out of a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event mouseMove(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// Unlike the mouse, x and y are fractions of the window from 0 to 1, still with y down. The id
// ties a finger's down, motion and up together.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// A non-zero repeat marks the key-down events that SDL sends again while a key is held.
SDL_Event key(Uint32 type, SDL_Keycode k, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// What the game reads in one frame.
struct Seen {
    // Edges and hold state, copied out before the frame is closed.
    bool down, up, held;
    float x, y;
};

// A 540x960 window whose drawing surface is twice as large, so that window points and pixels differ.
class SdlEvents : public ::testing::Test {
protected:
    void SetUp() override {
        Input::reset();
        Input::endFrame();
        in.setSizes(540, 960, 1080, 1920);
        in.beginFrame();
    }
    void TearDown() override {
        Display::setSize(540, 960);
        Input::setFocus(true);
        Input::reset();
    }
    Seen endFrame() {
        glm::vec2 p = Input::pointerPosition();
        Seen s{Input::pointerWentDown(), Input::pointerWentUp(), Input::pointerHeld(), p.x, p.y};
        Input::endFrame();
        in.beginFrame();
        return s;
    }
    SdlInput in;
};

TEST_F(SdlEvents, TheMouseIsThePointerInPixelsWithYUp) {
    EXPECT_EQ(Display::width(), 1080);
    EXPECT_EQ(Display::height(), 1920);
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0));
    Seen s = endFrame();
    EXPECT_TRUE(s.down && s.held);
    EXPECT_FLOAT_EQ(s.x, 1.0f) << "the centre of the top left point, in pixels";
    EXPECT_FLOAT_EQ(s.y, 1919.0f);
    in.handle(mouseMove(269, 479));
    s = endFrame();
    EXPECT_FLOAT_EQ(s.x, 539.0f);
    EXPECT_FLOAT_EQ(s.y, 961.0f);
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 539, 959));
    s = endFrame();
    EXPECT_TRUE(s.up);
    EXPECT_FALSE(s.held);
    EXPECT_FLOAT_EQ(s.x, 1079.0f);
    EXPECT_FLOAT_EQ(s.y, 1.0f);
}

// The window's size is the display's; it comes in as an input, heard (so recorded) and fed again by a replay.
TEST_F(SdlEvents, AResizeIsTheDisplaysAndIsHeardAsAnInput) {
    std::vector<carrot::InputEvent> heard;
    Input::setListener([&](const carrot::InputEvent& e) { heard.push_back(e); });
    in.setSizes(800, 600, 1600, 1200);
    Input::setListener({});
    EXPECT_EQ(Display::width(), 1600);
    EXPECT_EQ(Display::height(), 1200);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, carrot::InputEvent::Kind::ScreenSize);
    EXPECT_EQ(heard[0].x, 1600.0f);
    EXPECT_EQ(heard[0].y, 1200.0f);
    Input::reset();
    EXPECT_EQ(Display::width(), 1600) << "the pointer's reset leaves the screen as it is";
    carrot::InputEvent replayed;
    replayed.kind = carrot::InputEvent::Kind::ScreenSize;
    replayed.x = 720.0f;
    replayed.y = 1280.0f;
    Input::feed(replayed);
    EXPECT_EQ(Display::width(), 720);
    EXPECT_EQ(Display::height(), 1280);
}

// Whether a press has gone far enough to be a swipe is a share of the display's width.
TEST_F(SdlEvents, ASwipeIsAShareOfTheDisplaysWidth) {
    for (int width : {1000, 2000}) {
        SCOPED_TRACE(width);
        Display::setSize(width, 2000);
        Input::pointerDown(100.0f, 100.0f);
        Input::pointerMove(160.0f, 100.0f);  // 60 px: past 4.5 % of 1000, short of 4.5 % of 2000
        EXPECT_EQ(Input::pressIsSwipe(), width == 1000);
        Input::pointerUp(160.0f, 100.0f);
        Input::endFrame();
    }
}

// A right press and a middle release: neither may leave an edge or a hold behind.
TEST_F(SdlEvents, OtherMouseButtonsAreNotThePointer) {
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT));
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 10, 10, 0, SDL_BUTTON_MIDDLE));
    Seen s = endFrame();
    EXPECT_FALSE(s.down || s.up || s.held);
}

TEST_F(SdlEvents, AFingerIsThePointerFromNormalisedPlaces) {
    // x = 0.25 * 1080 = 270 and y = (1 - 0.25) * 1920 = 1440. A fraction gets no half-point shift,
    // so 1.0 further down lands exactly on the edge, at 1080 and 0.
    in.handle(finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f));
    Seen s = endFrame();
    EXPECT_TRUE(s.down);
    EXPECT_FLOAT_EQ(s.x, 270.0f);
    EXPECT_FLOAT_EQ(s.y, 1440.0f) << "a quarter down from the top is three quarters up";
    in.handle(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    s = endFrame();
    EXPECT_FLOAT_EQ(s.x, 540.0f);
    EXPECT_FLOAT_EQ(s.y, 960.0f);
    in.handle(finger(SDL_FINGERUP, 7, 1.0f, 1.0f));
    s = endFrame();
    EXPECT_TRUE(s.up);
    EXPECT_FLOAT_EQ(s.x, 1080.0f);
    EXPECT_FLOAT_EQ(s.y, 0.0f);
}

TEST_F(SdlEvents, ATouchIsNotCountedAgainAsTheMouse) {
    in.handle(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    // Had this copy been taken for a mouse press, x would have become 10.5 * 2 = 21.
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));
    Seen s = endFrame();
    EXPECT_FLOAT_EQ(s.x, 540.0f) << "the mouse copy of the touch moved nothing";
    in.handle(mouseMove(100, 100, SDL_TOUCH_MOUSEID));
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 100, 100, SDL_TOUCH_MOUSEID));
    s = endFrame();
    EXPECT_FALSE(s.up) << "only the finger ends its gesture";
    EXPECT_TRUE(s.held);
    EXPECT_FLOAT_EQ(s.x, 540.0f);
    in.handle(finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
    EXPECT_TRUE(endFrame().up);
}

// A tap as a browser's touch reaches SDL: SDL's mouse copy of the touch comes before each finger event,
// and the release comes in the press's frame or in a later one. It is the finger's tap, once, where it was.
TEST_F(SdlEvents, ABrowserTouchTapIsOneTapOfTheFinger) {
    // The mouse copy sits at whole points near the finger: 0.557 * 960 is about 535. Its x would
    // give 270.5 * 2 = 541, so the checks for 540 below tell the finger from its copy.
    const float x = 0.5f, y = 0.557f;
    const std::vector<SDL_Event> press = {mouseMove(270, 535, SDL_TOUCH_MOUSEID),
                                          mouseButton(SDL_MOUSEBUTTONDOWN, 270, 535, SDL_TOUCH_MOUSEID),
                                          finger(SDL_FINGERDOWN, 1, x, y)};
    const std::vector<SDL_Event> release = {mouseButton(SDL_MOUSEBUTTONUP, 270, 535, SDL_TOUCH_MOUSEID),
                                            finger(SDL_FINGERUP, 1, x, y)};
    // Both orders run on the same fixture, so the first pass must leave the pointer free for the
    // second.
    for (bool oneFrame : {false, true}) {
        SCOPED_TRACE(oneFrame ? "released in the press's frame" : "released a frame later");
        for (const SDL_Event& e : press) in.handle(e);
        if (oneFrame)
            for (const SDL_Event& e : release) in.handle(e);
        // Read before endFrame(), while the press's own frame is still open.
        const bool swipe = Input::pressIsSwipe();
        Seen s = endFrame();
        EXPECT_TRUE(s.down && s.held);
        EXPECT_FALSE(s.up);
        EXPECT_FLOAT_EQ(s.x, 540.0f);
        EXPECT_FLOAT_EQ(s.y, (1.0f - y) * 1920.0f);
        EXPECT_FALSE(swipe);
        if (!oneFrame)
            for (const SDL_Event& e : release) in.handle(e);
        // The release appears in this second frame either way: held back from the press's frame,
        // or fed just now.
        s = endFrame();
        EXPECT_TRUE(s.up);
        EXPECT_FALSE(s.down || s.held);
        EXPECT_FLOAT_EQ(s.x, 540.0f);
        EXPECT_FALSE(Input::pressIsSwipe()) << "a tap, which a button takes";
        s = endFrame();
        EXPECT_FALSE(s.down || s.up || s.held) << "once";
    }
}

// While finger 1 holds the pointer, a second finger can neither press, move nor release it.
TEST_F(SdlEvents, OnlyTheFirstFingerIsThePointer) {
    in.handle(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    endFrame();
    in.handle(finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f));
    in.handle(finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f));
    Seen s = endFrame();
    EXPECT_FALSE(s.down);
    EXPECT_FLOAT_EQ(s.x, 540.0f);
    // Matching by finger id matters here: ending the hold on just any finger's release would drop
    // the first finger's gesture.
    in.handle(finger(SDL_FINGERUP, 2, 0.2f, 0.2f));
    s = endFrame();
    EXPECT_FALSE(s.up);
    EXPECT_TRUE(s.held);
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0));  // a mouse press while a finger holds the pointer
    EXPECT_FALSE(endFrame().down);
}

TEST_F(SdlEvents, AQuickTapGivesItsPressAndItsReleaseInTurn) {
    // Press, drag and release, all between two frames: the game still sees where the press began.
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 500));
    // The move waits along with the release. Applied at once, it would put the press at 401
    // instead of 100.5 * 2 = 201.
    in.handle(mouseMove(200, 500));
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 200, 500));
    Seen first = endFrame();
    EXPECT_TRUE(first.down);
    EXPECT_FALSE(first.up);
    EXPECT_FLOAT_EQ(first.x, 201.0f);
    Seen second = endFrame();
    EXPECT_FALSE(second.down);
    EXPECT_TRUE(second.up);
    EXPECT_FLOAT_EQ(second.x, 401.0f);
    Seen third = endFrame();
    EXPECT_FALSE(third.down || third.up || third.held);
}

TEST_F(SdlEvents, KeepsOrderBehindHeldBackEvents) {
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 500));
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 0, 500));
    endFrame();
    // The release is still waiting: a move this frame comes after it, not before.
    in.handle(mouseMove(300, 500));
    // The release keeps its own place, x = 1. If the move overtook it, the release would be seen
    // at 300.5 * 2 = 601, a drag that never happened.
    Seen s = endFrame();
    EXPECT_TRUE(s.up);
    EXPECT_FLOAT_EQ(s.x, 1.0f);
    s = endFrame();
    EXPECT_FLOAT_EQ(s.x, 601.0f);
}

// One key press with both of its possible results: the request that handle() returns and the swipe
// that Input reports. No row of the table expects both.
struct KeyCase {
    const char* what;
    SDL_Keycode key;
    Uint16 mod;
    SdlInput::Request request;
    SwipeKey swipe;
};
// Enter is listed with and without Alt, because only the pair shows that the modifier decides.
const KeyCase kKeys[] = {
    {"left arrow", SDLK_LEFT, KMOD_NONE, SdlInput::Request::None, SwipeKey::Left},
    {"right arrow", SDLK_RIGHT, KMOD_NONE, SdlInput::Request::None, SwipeKey::Right},
    {"up arrow", SDLK_UP, KMOD_NONE, SdlInput::Request::None, SwipeKey::Up},
    {"down arrow", SDLK_DOWN, KMOD_NONE, SdlInput::Request::None, SwipeKey::Down},
    {"F11", SDLK_F11, KMOD_NONE, SdlInput::Request::ToggleFullscreen, SwipeKey::None},
    {"Alt+Enter", SDLK_RETURN, KMOD_LALT, SdlInput::Request::ToggleFullscreen, SwipeKey::None},
    {"Enter alone", SDLK_RETURN, KMOD_NONE, SdlInput::Request::None, SwipeKey::None},
    {"a letter", SDLK_a, KMOD_NONE, SdlInput::Request::None, SwipeKey::None},
};

TEST_F(SdlEvents, KeysTable) {
    for (const KeyCase& k : kKeys) {
        SCOPED_TRACE(k.what);
        // Only key-downs are fed, with repeat at 0, so each counts as a fresh press though no key
        // is released.
        EXPECT_EQ(in.handle(key(SDL_KEYDOWN, k.key, k.mod)), k.request);
        EXPECT_EQ(Input::injectedSwipe(), k.swipe);
        EXPECT_FALSE(Input::pointerWentDown()) << "a given swipe does not move the pointer";
        // The snapshot is not needed here; the call is made to end the frame, and the swipe with
        // it.
        endFrame();
        EXPECT_EQ(Input::injectedSwipe(), SwipeKey::None) << "for one frame";
    }
}

TEST_F(SdlEvents, SpaceAndEscapeGoDownAndUpOncePerPress) {
    // Each key is released before the next pass, so no key is still down when the other is tried.
    for (auto [sdlKey, k] : {std::pair{SDLK_SPACE, Key::Space}, std::pair{SDLK_ESCAPE, Key::Escape}}) {
        in.handle(key(SDL_KEYDOWN, sdlKey));
        EXPECT_TRUE(Input::keyWentDown(k));
        endFrame();
        // The first edge ended with its frame, so an edge seen now could come only from the
        // repeat.
        in.handle(key(SDL_KEYDOWN, sdlKey, KMOD_NONE, 1));  // the key held: its repeats are no presses
        EXPECT_FALSE(Input::keyWentDown(k));
        in.handle(key(SDL_KEYUP, sdlKey));
        EXPECT_TRUE(Input::keyWentUp(k));
        endFrame();
    }
    // No fresh press came before this one, so the repeat flag alone must be enough to keep the
    // swipe away.
    in.handle(key(SDL_KEYDOWN, SDLK_LEFT, KMOD_NONE, 1));
    EXPECT_EQ(Input::injectedSwipe(), SwipeKey::None) << "a held arrow is one swipe";
}

// handle() passes focus changes on at once, so they are read before endFrame(). An edge comes from
// a change of state, not from the event: the second loss finds the focus already lost and gives
// none.
TEST_F(SdlEvents, FocusLostAndGainedAreEdgesOfOneFrame) {
    in.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(Input::focusLost());
    EXPECT_FALSE(Input::hasFocus());
    endFrame();
    EXPECT_FALSE(Input::focusLost());
    in.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(Input::focusLost()) << "lost once until it comes back";
    in.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(Input::focusGained());
    EXPECT_TRUE(Input::hasFocus());
    endFrame();
    EXPECT_FALSE(Input::focusGained());
}

// Out of sight is out of focus: the game pauses its run and writes its store, as for a lost focus.
TEST_F(SdlEvents, GoingToTheBackgroundIsLosingFocus) {
    // This is an application event of its own, not a window event, so it does not come through
    // windowEvent().
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    const std::pair<const char*, SDL_Event> cases[] = {{"hidden", windowEvent(SDL_WINDOWEVENT_HIDDEN)},
                                                       {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED)},
                                                       {"app to the background", background}};
    for (const auto& [what, e] : cases) {
        // Each pass must begin with focus. The case before leaves it lost, and a loss on top of a
        // loss gives no edge.
        in.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        endFrame();
        EXPECT_EQ(in.handle(e), SdlInput::Request::None) << what;
        EXPECT_TRUE(Input::focusLost()) << what;
        EXPECT_FALSE(Input::hasFocus()) << what;
        endFrame();
    }
}

// Shown again (a browser tab the player came back to), the window has the player back.
TEST_F(SdlEvents, ShownAfterHiddenIsFocusGained) {
    // Hiding and losing focus share one state, so whichever comes second is silent. SHOWN then
    // brings the focus back without a FOCUS_GAINED event.
    in.handle(windowEvent(SDL_WINDOWEVENT_HIDDEN));
    EXPECT_TRUE(Input::focusLost());
    endFrame();
    in.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(Input::focusLost()) << "already lost";
    in.handle(windowEvent(SDL_WINDOWEVENT_SHOWN));
    EXPECT_TRUE(Input::focusGained());
    EXPECT_TRUE(Input::hasFocus());
}

// The wish to quit comes back as the result of handle(), like the fullscreen toggle in the key
// table.
TEST_F(SdlEvents, ClosingTheWindowAsksToQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    EXPECT_EQ(in.handle(e), SdlInput::Request::Quit);
}

}  // namespace
