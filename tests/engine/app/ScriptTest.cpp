#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/app/App.h"
#include "engine/app/Options.h"
#include "engine/app/Script.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "support/TestApp.h"

namespace {

// Records the input edges the component sees, with the game time.
struct InputRecorder : carrot::Component {
    // Borrowed from the test, which must set it before the first frame and keep it alive for as
    // long as updates run.
    std::vector<std::string>* seen = nullptr;
    void update() override {
        auto at = [&](const std::string& what) {
            char t[16];
            // Two decimals are enough to tell neighbouring frames apart, as they lie 1/60 = 0.0167
            // s from each other.
            std::snprintf(t, sizeof t, "%.2f", carrot::Time::time());
            seen->push_back(std::string(t) + " " + what);
        };
        glm::vec2 p = carrot::Input::pointerPosition();
        std::string pos = "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
        if (carrot::Input::pointerWentDown()) at("down " + pos);
        if (carrot::Input::pointerWentUp()) at("up " + pos);
        // Leaves out the press frame, already noted as "down", and frames where the pointer rests,
        // so one move gives one entry.
        if (carrot::Input::pointerHeld() && !carrot::Input::pointerWentDown() && p != last) at("held " + pos);
        if (carrot::Input::keyWentDown(carrot::Key::Space)) at("space");
        if (carrot::Input::keyWentUp(carrot::Key::Escape)) at("escape");
        // Also checks that the state has already changed when the edge is seen. If not, the entry
        // gets a question mark and the comparison fails.
        if (carrot::Input::focusLost()) at(carrot::Input::hasFocus() ? "focus lost?" : "focus lost");
        if (carrot::Input::focusGained()) at(carrot::Input::hasFocus() ? "focus gained" : "focus gained?");
        // Must come after the "held" test above, which needs the position from the frame before.
        last = p;
    }
    glm::vec2 last{0.0f};
};

TEST(Harness, ScriptLinesReachInput) {
    testing_support::TempDir dir;
    std::ofstream(dir.path / "script.jsonl") << R"({"t": 0.5, "pointer": "down", "x": 100, "y": 400}
{"t": 0.6, "pointer": "move", "x": 120, "y": 410}
{"t": 0.7, "pointer": "up", "x": 130, "y": 420}
{"t": 1.0, "swipe": "left"}
{"t": 1.5, "swipe": "up"}
{"t": 2.0, "key": "space"}
{"t": 2.5, "key": "escape"}
{"t": 2.6, "focus": "lost"}
{"t": 2.7, "focus": "lost"}
{"t": 2.8, "focus": "gained"}
)";
    testing_support::registerAllTypes();
    carrot::AppOptions o;
    o.headless = true;
    o.seed = 1;
    o.seconds = 3.0;
    o.dataDir = (dir.path / "data").string();
    o.script = (dir.path / "script.jsonl").string();
    carrot::App app(o);
    std::vector<std::string> seen;
    app.world().createObject("Recorder").addComponent<InputRecorder>().seen = &seen;
    EXPECT_EQ(app.harness().runHeadless(), 0) << carrot::Log::lines().size();
    // A step at t is fed before the frame that starts at t, and seen by that frame (which ends at t + 1/60).
    // The harness screen is 540 x 960: a swipe presses in the middle, moves 15 % of the width the next
    // frame and lets go the frame after.
    const std::vector<std::string> want = {
        "0.52 down (100,400)", "0.62 held (120,410)", "0.72 up (130,420)",
        "1.02 down (270,480)", "1.03 held (189,480)", "1.05 up (189,480)",
        "1.52 down (270,480)", "1.53 held (270,561)", "1.55 up (270,561)",
        "2.02 space", "2.52 escape", "2.62 focus lost", "2.82 focus gained",  // a repeated state is no edge
    };
    EXPECT_EQ(seen, want);
}

// Sorting by time puts the step at 1 s ahead of the one at 2 s. Since position no longer tells
// where a step was written, each carries its line number for later messages.
TEST(ScriptParser, GoodLinesAreSortedByTimeAndKeepTheirNumbers) {
    std::vector<carrot::ScriptStep> steps;
    std::vector<std::string> errors;
    ASSERT_TRUE(carrot::parseScript("{\"t\": 2, \"key\": \"space\"}\n# note\n{\"t\": 1, \"click\": \"A\", \"optional\": true}\n",
                                    steps, errors))
        << errors.front();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].value, "A");
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_TRUE(steps[0].optional);
    EXPECT_EQ(steps[1].line, 1);
    EXPECT_TRUE(errors.empty());
}

TEST(ScriptParser, BadLinesAreEachNamedAndTheGoodOnesKept) {
    std::vector<carrot::ScriptStep> steps;
    std::vector<std::string> errors;
    EXPECT_FALSE(carrot::parseScript(
        "{\"t\": 1, \"key\": \"space\"}\n{oops\n{\"t\": 3, \"swipe\": \"up\"}\n{\"t\": 2}\n"
        "{\"t\": 4, \"focus\": \"away\"}\n",
        steps, errors));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].rfind("script line 2: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("script line 4: ", 0), 0u) << errors[1];
    EXPECT_EQ(errors[2], "script line 5: a focus step is lost or gained");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].line, 1);
    EXPECT_EQ(steps[1].line, 3);
}

// A script of many bad lines names the first few and counts the rest, instead of one line of output each.
TEST(ScriptParser, ManyBadLinesAreNamedToAFewAndTheRestCounted) {
    const struct {
        int bad;
        size_t said;
        const char* last;
    } cases[] = {
        {carrot::kMaxNamedBadLines, static_cast<size_t>(carrot::kMaxNamedBadLines), "script line 11: not a JSON object"},
        {carrot::kMaxNamedBadLines + 1, static_cast<size_t>(carrot::kMaxNamedBadLines) + 1, "and 1 more bad line"},
        {100000, static_cast<size_t>(carrot::kMaxNamedBadLines) + 1, "and 99990 more bad lines"},
    };
    for (const auto& c : cases) {
        std::string text = "{\"t\": 1, \"key\": \"space\"}\n";
        for (int i = 0; i < c.bad; ++i) text += "x\n";
        std::vector<carrot::ScriptStep> steps;
        std::vector<std::string> errors;
        EXPECT_FALSE(carrot::parseScript(text, steps, errors)) << c.bad;
        ASSERT_EQ(errors.size(), c.said) << c.bad;
        EXPECT_EQ(errors.front(), "script line 2: not a JSON object") << c.bad;
        EXPECT_EQ(errors.back(), c.last) << c.bad;
        EXPECT_EQ(steps.size(), 1u) << c.bad;
    }
}

}  // namespace
