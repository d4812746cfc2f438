/*
 * Checks the headless program from the outside and the script parser from the inside. Most tests
 * write their files into a temporary folder, start the built binary through the shell, and judge
 * it by its exit status, its error output and the JSON dump it leaves. One test builds an App in
 * this process instead, so that a component can note on which frame each scripted input arrives.
 * The parser tests call parseScript directly and look at the steps and errors it hands back.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>

#include "engine/app/App.h"
#include "engine/app/Options.h"
#include "engine/app/Script.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "support/TestApp.h"

namespace fs = std::filesystem;
using carrot::Json;

namespace {

// Reads the bytes as they are. A file that can't be opened gives an empty string, so a test then
// fails on its content check.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Finds `text` anywhere inside a log entry. Tests with a script assert `dumped` first, because
// without a dump there is no "log" to walk through.
bool logHas(const Json& dump, const std::string& text) {
    for (auto& l : dump["log"])
        if (l.get<std::string>().find(text) != std::string::npos) return true;
    return false;
}

// The real program, run headless in a temporary folder.
struct Outcome {
    // -1 stands for a process that did not exit by itself, which no expected status matches.
    int status = -1;
    std::string err;
    Json dump;
    bool dumped = false;
};

// Gtest makes a new fixture for each test, so each has its own folder and no prefs, scripts or
// dumps carry over between tests.
struct Harness : ::testing::Test {
    testing_support::TempDir dir;
    fs::path path(const std::string& name) const { return dir.path / name; }
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the program is started on it.
    void script(const std::string& text) const { std::ofstream(path("script.jsonl")) << text; }
    Outcome run(const std::string& args) const {
        // A test may run the program twice. Without this, a second run that wrote no dump would be
        // credited with the one from the first.
        fs::remove(path("out.json"));
        // The shell splits `args` at its spaces, so "--seconds abc" reaches the program as two
        // arguments. Both output streams go to files, and the error text is read back from there.
        std::string cmd = std::string(CARROT_BINARY) + " " + args + " >" + path("stdout.txt").string() + " 2>" +
                          path("stderr.txt").string();
        Outcome r;
        int s = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code, so the code has to be unpacked. An
        // exit with 3 would otherwise read as 768 on Linux.
        r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
        r.err = readFile(path("stderr.txt"));
        if (fs::exists(path("out.json"))) {
            r.dump = Json::parse(readFile(path("out.json")));
            r.dumped = true;
        }
        return r;
    }
    // The dump path must be the out.json that run() removes and then looks for, or `dumped` would
    // stay false.
    std::string common() const {
        return "--headless --data-dir " + path("data").string() + " --dump " + path("out.json").string();
    }
};

TEST_F(Harness, HeadlessRunWritesTheDump) {
    Outcome r = run(common() + " --seconds 5 --seed 7");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.dumped);
    for (const char* key : {"seed", "time", "frames", "prefs", "log", "objects"})
        EXPECT_TRUE(r.dump.contains(key)) << key;
    EXPECT_EQ(r.dump["seed"], 7);
    EXPECT_NEAR(r.dump["time"].get<double>(), 5.0, 1e-3);
    // No --fps is given, so the default of 60 applies: 5 s x 60 = 300 frames. The second run below
    // sets 30, and 1 s gives 30 frames.
    EXPECT_EQ(r.dump["frames"], 300);
    EXPECT_TRUE(r.dump["prefs"].is_object());
    EXPECT_TRUE(r.dump["log"].is_array());
    EXPECT_TRUE(r.dump["objects"].is_object());
    Outcome other = run(common() + " --seconds 1 --fps 30");
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.dump["frames"], 30);
    EXPECT_TRUE(other.dump["seed"].is_number_unsigned()) << "the dump says which seed the clock gave";
}

TEST_F(Harness, BadArgumentsExitTwoWithTheUsage) {
    // Covers unknown options, values that are absent, malformed or out of range, and a stray word.
    // In "--data-dir --headless" the next option must not be swallowed as the folder's name.
    const std::vector<std::string> cases = {
        "--bogus", "--seconds", "--seconds abc", "--seconds -1", "--fps 0", "--fps 2x", "--seed",
        "--seed -4", "--seed 12z", "--dump", "--script", "--data-dir --headless", "extra",
        "--script " + path("missing.jsonl").string(),
    };
    for (const std::string& a : cases) {
        Outcome r = run("--headless " + a);
        EXPECT_EQ(r.status, 2) << a;
        EXPECT_NE(r.err.find("carrot-lane: "), std::string::npos) << a << ": " << r.err;
        // The command line naming the absent script is well formed, so the usage text is not
        // demanded there, just the status and the program's prefix.
        if (a.find("missing") == std::string::npos) {
            EXPECT_NE(r.err.find("usage: carrot-lane"), std::string::npos) << a << ": " << r.err;
        }
    }
}

TEST_F(Harness, UnparseableScriptLineIsNamedByItsNumber) {
    // Each pair holds a bad line and a piece of the reason that must be logged for it.
    const std::pair<std::string, std::string> cases[] = {
        {"not json", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"swipe": "left"})", "\"t\""},
        {R"({"t": -1, "swipe": "left"})", "\"t\""},
        {R"({"t": 1, "swipe": "sideways"})", "left, right, up or down"},
        {R"({"t": 1, "pointer": "down"})", "\"x\" and \"y\""},
        {R"({"t": 1, "key": "enter"})", "space or escape"},
        {R"({"t": 1, "swipe": "left", "key": "space"})", "exactly one"},
        {R"({"t": 1, "click": "X", "optional": "yes"})", "true or false"},
        {R"({"t": 1, "click": "X", "colour": 2})", "unknown field"},
    };
    for (auto& [line, why] : cases) {
        script("# a comment\n{\"t\": 0.1, \"pointer\": \"down\", \"x\": 1, \"y\": 2}\n\n" + line + "\n");
        Outcome r = run(common() + " --seconds 0.5 --script " + path("script.jsonl").string());
        EXPECT_EQ(r.status, 3) << line << ": " << r.err;
        ASSERT_TRUE(r.dumped) << line;
        EXPECT_TRUE(logHas(r.dump, "script line 4")) << line << ": " << r.dump["log"].dump();
        EXPECT_TRUE(logHas(r.dump, why)) << line << ": " << r.dump["log"].dump();
        EXPECT_NE(r.err.find("script line 4"), std::string::npos) << r.err;
        EXPECT_EQ(r.dump["frames"], 30) << "the good lines run and the run goes on to its end";
    }
}

TEST_F(Harness, ClickWithNoButtonExitsThreeAfterTheDump) {
    script("{\"t\": 0.5, \"click\": \"NoSuchOperation\"}\n");
    Outcome r = run(common() + " --seconds 1 --script " + path("script.jsonl").string());
    // A click that finds no button gives the same status as a line that can't be parsed, though it
    // comes to light while the run is under way.
    EXPECT_EQ(r.status, 3) << r.err;
    ASSERT_TRUE(r.dumped);
    EXPECT_TRUE(logHas(r.dump, "script line 1 at 0.5")) << r.dump["log"].dump();
    EXPECT_TRUE(logHas(r.dump, "NoSuchOperation"));
    EXPECT_EQ(r.dump["frames"], 60) << "the run goes on to its end";
}

TEST_F(Harness, OptionalClickIsSkippedQuietly) {
    script("{\"t\": 0.5, \"click\": \"NoSuchOperation\", \"optional\": true}\n");
    Outcome r = run(common() + " --seconds 1 --script " + path("script.jsonl").string());
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.dumped);
    // Being quiet covers the log as well as the status: no entry may mention a script line.
    EXPECT_FALSE(logHas(r.dump, "script line"));
}

TEST_F(Harness, PrefsOfTheDataFolderAreInTheDump) {
    {
        // The inner block ends the store's life before the program opens the same file. The path
        // is the folder that common() passes as --data-dir.
        carrot::PrefStore s(path("data") / carrot::PrefStore::kFileName);
        s.setInt("Coins", 31);
    }
    Outcome r = run(common() + " --seconds 0.1");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.dump["prefs"]["Coins"], 31);
}

// Records the input edges the component sees, with the game time.
struct InputRecorder : carrot::Component {
    // Not owned. It must be set before the first update, which uses it without a check.
    std::vector<std::string>* seen = nullptr;
    void update() override {
        auto at = [&](const std::string& what) {
            char t[16];
            std::snprintf(t, sizeof t, "%.2f", carrot::Time::time());
            seen->push_back(std::string(t) + " " + what);
        };
        glm::vec2 p = carrot::Input::pointerPosition();
        std::string pos = "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
        if (carrot::Input::pointerWentDown()) at("down " + pos);
        if (carrot::Input::pointerWentUp()) at("up " + pos);
        // A held pointer is noted when it has moved since the last frame. Otherwise each frame of
        // a press would add an entry, and the press frame would add a second one.
        if (carrot::Input::pointerHeld() && !carrot::Input::pointerWentDown() && p != last) at("held " + pos);
        if (carrot::Input::keyWentDown(carrot::Key::Space)) at("space");
        // Space is noted on its press and Escape on its release, so a key step that does both
        // still gives one entry.
        if (carrot::Input::keyWentUp(carrot::Key::Escape)) at("escape");
        // The odd spelling with a question mark appears when the edge and the state disagree,
        // which then fails the comparison with the expected list.
        if (carrot::Input::focusLost()) at(carrot::Input::hasFocus() ? "focus lost?" : "focus lost");
        if (carrot::Input::focusGained()) at(carrot::Input::hasFocus() ? "focus gained" : "focus gained?");
        // Kept up to date on frames without a press too, so the comparison is with the frame just
        // before.
        last = p;
    }
    glm::vec2 last{0.0f};
};

TEST_F(Harness, ScriptLinesReachInput) {
    script(R"({"t": 0.5, "pointer": "down", "x": 100, "y": 400}
{"t": 0.6, "pointer": "move", "x": 120, "y": 410}
{"t": 0.7, "pointer": "up", "x": 130, "y": 420}
{"t": 1.0, "swipe": "left"}
{"t": 1.5, "swipe": "up"}
{"t": 2.0, "key": "space"}
{"t": 2.5, "key": "escape"}
{"t": 2.6, "focus": "lost"}
{"t": 2.7, "focus": "lost"}
{"t": 2.8, "focus": "gained"}
)");
    testing_support::registerAllTypes();
    carrot::AppOptions o;
    o.headless = true;
    o.seed = 1;
    // Runs past the last step at 2.8 s, so that each step has a frame to be seen in.
    o.seconds = 3.0;
    o.dataDir = path("data").string();
    o.script = path("script.jsonl").string();
    carrot::App app(o);
    std::vector<std::string> seen;
    app.world().createObject("Recorder").addComponent<InputRecorder>().seen = &seen;
    EXPECT_EQ(app.runHeadless(), 0) << carrot::Log::lines().size();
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

// A false result doesn't mean empty output: the steps that parsed are still handed over, which
// lets a run go on with them.
TEST(ScriptParser, BadLinesAreEachNamedAndTheGoodOnesKept) {
    std::vector<carrot::ScriptStep> steps;
    std::vector<std::string> errors;
    EXPECT_FALSE(carrot::parseScript(
        "{\"t\": 1, \"key\": \"space\"}\n{oops\n{\"t\": 3, \"swipe\": \"up\"}\n{\"t\": 2}\n"
        "{\"t\": 4, \"focus\": \"away\"}\n",
        steps, errors));
    ASSERT_EQ(errors.size(), 3u);
    // With a start position of 0, rfind can match just at the beginning, so this asks whether the
    // message starts with the text.
    EXPECT_EQ(errors[0].rfind("script line 2: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("script line 4: ", 0), 0u) << errors[1];
    EXPECT_EQ(errors[2], "script line 5: a focus step is lost or gained");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].line, 1);
    EXPECT_EQ(steps[1].line, 3);
}

}  // namespace
