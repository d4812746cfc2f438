#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/app/App.h"
#include "engine/app/Recording.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "support/TestApp.h"

namespace {

using carrot::InputEvent;
using carrot::Recording;

// Makes an entry for a pointer or screen-size event. The empty string is the click, which marks
// the entry as an input; key, focus and swipe keep their defaults.
Recording::Entry input(long frame, InputEvent::Kind k, float x = 0, float y = 0) {
    InputEvent e;
    e.kind = k;
    e.x = x;
    e.y = y;
    return Recording::Entry{frame, e, {}};
}

TEST(Recording, EveryKindOfInputReadsBackAsWritten) {
    Recording r;
    r.seed = 18446744073709551557ull;  // the largest seeds survive the text
    r.fps = 30;
    r.ads = "fill=0.5,reward=skip";
    r.width = 1080;
    r.height = 1920;
    r.entries.push_back(input(0, InputEvent::Kind::PointerDown, 270.25f, 480.125f));
    r.entries.push_back(input(1, InputEvent::Kind::PointerMove, 1.0f / 3.0f, 2.0f / 7.0f));
    r.entries.push_back(input(1, InputEvent::Kind::PointerUp, 189.0f, 480.0f));
    InputEvent key;
    key.kind = InputEvent::Kind::KeyUp;
    key.key = carrot::Key::Escape;
    r.entries.push_back({5, key, {}});
    InputEvent focus;
    focus.kind = InputEvent::Kind::Focus;
    focus.focused = false;
    r.entries.push_back({7, focus, {}});
    r.entries.push_back(input(8, InputEvent::Kind::ScreenSize, 720.0f, 1280.0f));
    for (carrot::SwipeKey k : {carrot::SwipeKey::Up, carrot::SwipeKey::Down, carrot::SwipeKey::Left, carrot::SwipeKey::Right}) {
        InputEvent given;  // the arrow keys' swipes
        given.kind = InputEvent::Kind::Swipe;
        given.swipe = k;
        r.entries.push_back({8, given, {}});
    }
    r.entries.push_back({9, std::nullopt, "GameStartBtn"});
    r.entries.push_back({9, std::nullopt, "", "daily", R"({"date":"2027-01-03","seed":2147483647})"});
    r.entries.push_back({9, std::nullopt, "", "daily", R"({"date":"2027-01-03","seed":5})", true});
    std::string text = r.headerLine() + "\n";
    for (auto& e : r.entries) text += Recording::entryLine(e) + "\n";
    text += Recording::endLine(600) + "\n";

    Recording back;
    std::string error;
    ASSERT_TRUE(Recording::parse(text, back, error)) << error;
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.fps, 30);
    EXPECT_EQ(back.ads, r.ads);
    EXPECT_EQ(back.width, 1080);
    EXPECT_EQ(back.height, 1920);
    ASSERT_EQ(back.frames, 600);
    ASSERT_EQ(back.entries.size(), r.entries.size());
    for (size_t i = 0; i < r.entries.size(); ++i) {
        const auto &a = r.entries[i], &b = back.entries[i];
        EXPECT_EQ(a.frame, b.frame) << i;
        EXPECT_EQ(a.click, b.click) << i;
        EXPECT_EQ(a.given, b.given) << i;
        EXPECT_EQ(a.value, b.value) << i;
        EXPECT_EQ(a.mark, b.mark) << i;
        ASSERT_EQ(a.input.has_value(), b.input.has_value()) << i;
        if (!a.input) continue;
        EXPECT_EQ(a.input->kind, b.input->kind) << i;
        EXPECT_EQ(a.input->x, b.input->x) << i << ": positions come back to the bit";
        EXPECT_EQ(a.input->y, b.input->y) << i;
        EXPECT_EQ(a.input->key, b.input->key) << i;
        EXPECT_EQ(a.input->focused, b.input->focused) << i;
        EXPECT_EQ(a.input->swipe, b.input->swipe) << i;
    }
}

TEST(Recording, ARunCutShortStillReadsUpToWhereItStopped) {
    Recording r;
    // There is no end line, as when a run stops before it can write one. The parse succeeds and
    // `frames` stays empty, which tells this case from a finished run.
    std::string text = r.headerLine() + "\n" + Recording::entryLine(input(3, InputEvent::Kind::PointerDown, 1, 2)) + "\n";
    Recording back;
    std::string error;
    ASSERT_TRUE(Recording::parse(text, back, error)) << error;
    EXPECT_FALSE(back.frames.has_value());
    EXPECT_EQ(back.entries.size(), 1u);
}

// A last line whose write never finished is left out and named; what came before it stands.
TEST(Recording, ALastLineCutOffIsLeftOutAndNamed) {
    Recording r;
    std::string whole = r.headerLine() + "\n" + Recording::entryLine(input(3, InputEvent::Kind::PointerDown, 1, 2)) + "\n";
    const std::string last = Recording::entryLine(input(9, InputEvent::Kind::PointerUp, 1, 2));
    for (size_t cut = 1; cut < last.size(); ++cut) {
        Recording back;
        std::string error;
        ASSERT_TRUE(Recording::parse(whole + last.substr(0, cut), back, error)) << cut << ": " << error;
        EXPECT_EQ(back.cutLine, 3) << cut;
        EXPECT_EQ(back.entries.size(), 1u) << cut;
        // Frames count from 0, so an entry at frame 3 needs 3 + 1 = 4 frames. With the whole last
        // line, at frame 9, the length is 10.
        EXPECT_EQ(back.length(), 4) << cut << ": up to the last whole frame";
    }
    Recording back;
    std::string error;
    ASSERT_TRUE(Recording::parse(whole + last, back, error)) << "a whole last line without its newline: " << error;
    // Zero means that no line was cut: a complete last line is accepted even without its newline.
    EXPECT_EQ(back.cutLine, 0);
    EXPECT_EQ(back.length(), 10);
}

// `name` becomes part of the test's name, `text` is the whole recording, and `says` is a piece
// that the error must contain.
struct BadCase {
    const char* name;
    const char* text;
    const char* says;
};

class BadRecording : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadRecording, IsRefusedWithTheLine) {
    Recording back;
    std::string error;
    EXPECT_FALSE(Recording::parse(GetParam().text, back, error));
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}


INSTANTIATE_TEST_SUITE_P(
    Cases, BadRecording,
    ::testing::Values(BadCase{"Empty", "", "empty"}, BadCase{"AScript", "{\"t\":1,\"swipe\":\"left\"}\n", "line 1"},
                      BadCase{"NotJson", "{\"recording\":1,\n", "line 1"},
                      BadCase{"NoFps", "{\"recording\":1,\"seed\":3,\"ads\":\"\",\"screen\":[1,1]}\n", "fps"},
                      BadCase{"Backwards",
                              "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[540,960]}\n"
                              "{\"frame\":5,\"click\":\"A\"}\n{\"frame\":4,\"click\":\"B\"}\n",
                              "line 3"},
                      BadCase{"AfterTheEnd",
                              "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[540,960]}\n"
                              "{\"frames\":10}\n{\"frame\":5,\"click\":\"A\"}\n",
                              "line 3"},
                      BadCase{"FpsThatWouldWrap",
                              "{\"recording\":1,\"seed\":3,\"fps\":4294967356,\"ads\":\"\",\"screen\":[540,960]}\n", "fps"},
                      BadCase{"NoScreen", "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[0,0]}\n",
                              "screen"},
                      BadCase{"EnteredScreenOfNothing",
                              "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[540,960]}\n"
                              "{\"frame\":5,\"screen\":[0,0]}\n",
                              "line 2: a screen"},
                      BadCase{"LongerThanAWeek",
                              "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[540,960]}\n"
                              "{\"frames\":9000000000000000000}\n",
                              "line 2: a bad number of frames"},
                      BadCase{"DeepLine",
                              "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[540,960]}\n"
                              "{\"frame\":5,\"click\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}\n",
                              "line 2: not a JSON object"},
                      BadCase{"BrokenLineBeforeTheLast",
                              "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[540,960]}\n"
                              "{\"frame\":5,\"cli\n{\"frame\":6,\"click\":\"A\"}",
                              "line 2"},
                      BadCase{"GivenNothing",
                              "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[540,960]}\n"
                              "{\"frame\":5,\"given\":\"daily\",\"value\":7}\n",
                              "line 2: a given needs"},
                      BadCase{"UnknownInput",
                              "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[540,960]}\n"
                              "{\"frame\":5,\"pointer\":\"hover\",\"x\":1,\"y\":1}\n",
                              "line 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// The app writes what is fed while recording, by frame, and a replaying app feeds it back at those frames.
TEST(Recording, AnAppWritesItsInputsAndAnotherFeedsThemBack) {
    testing_support::TempDir dir;
    const auto file = dir.path / "run.jsonl";
    carrot::AppOptions o;
    o.headless = true;
    o.seed = 5;
    o.dataDir = (dir.path / "a").string();
    o.record = file.string();
    {
        carrot::App app(o);
        app.step(1.0f / 60.0f);
        // One step has been taken, so this belongs to frame 1. Two more steps follow before the
        // release and the loss of focus, which both fall on frame 3.
        carrot::Input::pointerDown(10, 20);
        app.step(1.0f / 60.0f);
        app.step(1.0f / 60.0f);
        carrot::Input::pointerUp(30, 40);
        carrot::Input::setFocus(false);
        app.step(1.0f / 60.0f);
    }
    // Focus outlives the first App. It is set back so that the replay starts from the state the
    // recording started from, and losing focus is a change again.
    carrot::Input::setFocus(true);
    carrot::AppOptions p;
    p.headless = true;
    p.dataDir = (dir.path / "b").string();
    p.replay = file.string();
    std::string error;
    // Fills in what `p` leaves out: the seed comes from the header, and the four recorded steps
    // become 4/60 s.
    ASSERT_TRUE(carrot::prepareRecording(p, error)) << error;
    EXPECT_EQ(p.seed, 5u);
    EXPECT_DOUBLE_EQ(p.seconds, 4.0 / 60.0);
    carrot::App app(p);
    std::vector<std::pair<long, InputEvent::Kind>> heard;
    // Pairs each event with the frame count at the moment it is fed, which shows that it arrives
    // on the right frame and not merely in the right order.
    carrot::Input::setListener(
        [&](const InputEvent& e) { heard.push_back({app.world().clock().frameCount, e.kind}); });
    for (int i = 0; i < 4; ++i) app.step(1.0f / 60.0f);
    // The listener refers to local variables, so it must be gone before they are. Removing it here
    // also keeps the final setFocus out of `heard`.
    carrot::Input::setListener({});
    const std::vector<std::pair<long, InputEvent::Kind>> want = {
        {1, InputEvent::Kind::PointerDown}, {3, InputEvent::Kind::PointerUp}, {3, InputEvent::Kind::Focus}};
    EXPECT_EQ(heard, want);
    // The replay ended without focus, and later tests in the same process would inherit that.
    carrot::Input::setFocus(true);
}

// A value the game was given in a frame is handed back at the start of that frame, before the frame's
// inputs act on it, wherever its line stands among them.
TEST(Recording, AGivenValueComesBackBeforeTheInputsOfItsFrame) {
    testing_support::TempDir dir;
    const auto file = dir.path / "run.jsonl";
    carrot::AppOptions o;
    o.headless = true;
    o.dataDir = (dir.path / "a").string();
    o.record = file.string();
    {
        carrot::App app(o);
        app.step(1.0f / 60.0f);
        carrot::Input::pointerDown(10, 20);
        app.harness().recordGiven("daily", {{"date", "2027-01-03"}, {"seed", 77}});
        app.harness().recordMark("daily", {{"date", "2027-01-03"}, {"seed", 78}});  // not handed back
        app.step(1.0f / 60.0f);
    }
    carrot::AppOptions p;
    p.headless = true;
    p.dataDir = (dir.path / "b").string();
    p.replay = file.string();
    std::string error;
    ASSERT_TRUE(carrot::prepareRecording(p, error)) << error;
    carrot::App app(p);
    std::vector<std::string> heard;
    app.harness().given = [&](const std::string& name, const carrot::Json& v) {
        heard.push_back(std::to_string(app.world().clock().frameCount) + " " + name + " " + v.dump());
    };
    carrot::Input::setListener([&](const InputEvent& e) {
        if (e.kind == InputEvent::Kind::PointerDown) heard.push_back(std::to_string(app.world().clock().frameCount) + " down");
    });
    for (int i = 0; i < 2; ++i) app.step(1.0f / 60.0f);
    carrot::Input::setListener({});
    EXPECT_EQ(heard, (std::vector<std::string>{"1 daily {\"date\":\"2027-01-03\",\"seed\":77}", "1 down"}));
}

}  // namespace
