#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>

#include "engine/app/Recording.h"
#include "engine/prefs/PrefStore.h"
#include "support/TestApp.h"

namespace fs = std::filesystem;
using carrot::Json;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Matches a part of any one log entry. The dump must hold a "log" array of strings: it is const
// here, so a missing key is not created on reading and the lookup would be undefined.
bool logHas(const Json& dump, const std::string& text) {
    for (auto& l : dump["log"])
        if (l.get<std::string>().find(text) != std::string::npos) return true;
    return false;
}

// The real program, run headless in a temporary folder.
struct Outcome {
    int status = -1;
    std::string err, out;
    Json dump;
    // Tells a run that left no dump from one whose dump is there; tests assert it before they look
    // into the dump where its absence is a possible outcome.
    bool dumped = false;
};

struct Harness : ::testing::Test {
    testing_support::TempDir dir;
    fs::path path(const std::string& name) const { return dir.path / name; }
    void script(const std::string& text) const { std::ofstream(path("script.jsonl")) << text; }
    Outcome run(const std::string& args, const std::string& env = "", const std::string& binary = CARROT_BINARY) const {
        fs::remove(path("out.json"));
        std::string cmd = (env.empty() ? "" : "env " + env + " ") + binary + (binary.empty() ? "" : " ") + args + " >" +
                          path("stdout.txt").string() + " 2>" + path("stderr.txt").string();
        Outcome r;
        int s = std::system(cmd.c_str());
        r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
        r.err = readFile(path("stderr.txt"));
        r.out = readFile(path("stdout.txt"));
        if (fs::exists(path("out.json"))) {
            r.dump = Json::parse(readFile(path("out.json")));
            r.dumped = true;
        }
        return r;
    }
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
    // No --fps is given, so this also holds the default rate: 5 s at 60 frames a second make 300
    // frames. The second run below sets the rate itself, and 1 s at 30 makes 30.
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
    // The shell turns '' into an empty argument, so those cases test an empty value rather than a
    // missing one. In `--data-dir --headless` the next option must not be accepted as the folder's
    // name.
    const std::vector<std::string> cases = {
        "--bogus", "--seconds", "--seconds abc", "--seconds -1", "--fps 0", "--fps 2x", "--seed",
        "--seed -4", "--seed 12z", "--dump", "--script", "--data-dir --headless", "extra",
        "--seconds nan", "--seconds inf", "--seconds -inf", "--seconds 1e300", "--seconds 1e400", "--seconds 604801",
        "--data-dir ''", "--script ''", "--content", "--ads nonsense",
        "--script " + path("missing.jsonl").string(),
    };
    for (const std::string& a : cases) {
        // A run that got past its arguments would use the data folder under this XDG_DATA_HOME.
        Outcome r = run("--headless " + a, "XDG_DATA_HOME=" + path("xdg").string());
        EXPECT_EQ(r.status, 2) << a;
        EXPECT_NE(r.err.find("carrot-lane: "), std::string::npos) << a << ": " << r.err;
        EXPECT_FALSE(fs::exists(path("xdg"))) << a << ": the player's data folder is left alone";
        // The missing script is a well-formed command line whose file cannot be opened, so that
        // case needs the error message but not the usage text.
        if (a.find("missing") == std::string::npos) {
            EXPECT_NE(r.err.find("usage: carrot-lane"), std::string::npos) << a << ": " << r.err;
        }
    }
}

TEST_F(Harness, UnparseableScriptLineIsNamedByItsNumber) {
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
        // A comment, a good step and an empty line come first, so the bad line is the fourth of
        // the file. The number reported must count the lines that hold no step: counting steps
        // alone would give 2.
        script("# a comment\n{\"t\": 0.1, \"pointer\": \"down\", \"x\": 1, \"y\": 2}\n\n" + line + "\n");
        Outcome r = run(common() + " --seconds 0.5 --script " + path("script.jsonl").string());
        EXPECT_EQ(r.status, 2) << line << ": " << r.err;
        EXPECT_FALSE(r.dumped) << line << ": a script that cannot be parsed stops before the run";
        EXPECT_FALSE(fs::exists(path("data"))) << line << ": nothing is touched";
        EXPECT_NE(r.err.find("script line 4: "), std::string::npos) << line << ": " << r.err;
        EXPECT_NE(r.err.find(why), std::string::npos) << line << ": " << r.err;
    }
}

TEST_F(Harness, ClickWithNoButtonExitsThreeAfterTheDump) {
    script("{\"t\": 0.5, \"click\": \"NoSuchOperation\"}\n");
    Outcome r = run(common() + " --seconds 1 --script " + path("script.jsonl").string());
    EXPECT_EQ(r.status, 3) << r.err;
    ASSERT_TRUE(r.dumped);
    EXPECT_TRUE(logHas(r.dump, "script line 1 at 0.5")) << r.dump["log"].dump();
    EXPECT_TRUE(logHas(r.dump, "NoSuchOperation"));
    // A failed step shows in the exit status but does not cut the run short: 1 s at 60 frames a
    // second still gives 60 frames.
    EXPECT_EQ(r.dump["frames"], 60) << "the run goes on to its end";
    // common() is not used here because it asks for a dump, and this run checks that the failure
    // reaches stderr when there is none.
    Outcome quiet = run("--headless --data-dir " + path("data").string() + " --seconds 1 --script " +
                        path("script.jsonl").string());
    EXPECT_EQ(quiet.status, 3);
    EXPECT_NE(quiet.err.find("script line 1 at 0.5"), std::string::npos) << "said without a dump too: " << quiet.err;
    EXPECT_NE(quiet.err.find("NoSuchOperation"), std::string::npos) << quiet.err;
}

// What a failed step names comes from the script: it is quoted as a short, escaped excerpt.
TEST_F(Harness, AFailedStepQuotesItsValueShortAndEscaped) {
    // The script holds the escape in JSON's own notation, so the program gets a real ESC byte
    // after parsing. On stderr it must appear as the four characters \x1b, and the 60000 letters
    // must be cut so far that the whole output stays under 300 bytes.
    script("{\"t\": 0.5, \"click\": \"\\u001b[2J" + std::string(60000, 'A') + "\"}\n");
    Outcome r = run(common() + " --seconds 1 --script " + path("script.jsonl").string());
    // The failure text is cut as well, or a program that printed the whole value would flood the
    // test's output.
    EXPECT_EQ(r.status, 3) << r.err.substr(0, 300);
    EXPECT_NE(r.err.find("no active button bound to '\\x1b[2JAAA"), std::string::npos) << r.err.substr(0, 300);
    EXPECT_LT(r.err.size(), 300u);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
}

TEST_F(Harness, StepsTheRunNeverReachedAreFailures) {
    struct Case {
        const char* what;
        std::string script;
        int status;
    };
    // The end of the run is not part of it: in a run of 1 s a step at 1.0 never runs, while one at
    // 0.9 does. An optional step beyond the end is no failure, and the last check of the loop
    // wants it left unmentioned on stderr.
    const Case cases[] = {
        {"a click at the end", "{\"t\": 1.0, \"click\": \"GameStartBtn\"}\n", 3},
        {"a key after the end", "{\"t\": 0.2, \"key\": \"space\"}\n{\"t\": 5, \"key\": \"space\"}\n", 3},
        {"an optional step after the end", "{\"t\": 5, \"click\": \"X\", \"optional\": true}\n", 0},
        {"every step inside the run", "{\"t\": 0.9, \"key\": \"space\"}\n", 0},
    };
    for (const Case& c : cases) {
        script(c.script);
        Outcome r = run(common() + " --seconds 1 --script " + path("script.jsonl").string());
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        ASSERT_TRUE(r.dumped) << c.what;
        EXPECT_EQ(r.dump["frames"], 60) << c.what;
        if (c.status == 3) {
            EXPECT_NE(r.err.find("never ran"), std::string::npos) << c.what << ": " << r.err;
            EXPECT_TRUE(logHas(r.dump, "never ran")) << c.what << ": " << r.dump["log"].dump();
        } else {
            EXPECT_EQ(r.err.find("script line"), std::string::npos) << c.what << ": " << r.err;
        }
    }
}

// Each argument that cannot be used stops the program with one message before the data folder, here
// holding a store that cannot be read, is touched in any way.
TEST_F(Harness, ArgumentsAreCheckedBeforeAnythingIsTouched) {
    fs::create_directories(path("data"));
    const std::string store = "not a store \xff";
    std::ofstream(path("data") / "prefs.json", std::ios::binary) << store;
    fs::create_directories(path("folder"));
    fs::create_directories(path("empty content"));
    std::ofstream(path("bad.jsonl")) << "{\"t\": 1, \"key\": \"space\"}\n{\"t\": oops}\n";
    std::ofstream(path("long.jsonl")) << "{\"t\": 1, \"click\": \"" << std::string(70000, 'A') << "\"}\n";
    {
        std::ofstream flood(path("flood.jsonl"));
        for (int i = 0; i < 100000; ++i) flood << "x\n";
    }
    std::ofstream(path("a file")) << "x";
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    fs::create_symlink(path("a file"), path("link"));
    const std::string header = "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[540,960]}\n";
    std::ofstream(path("bad-ads.jsonl")) << "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"fill=7\",\"screen\":[540,960]}\n";
    std::ofstream(path("far.jsonl")) << header << "{\"frames\":9000000000000000000}\n";
    std::ofstream(path("wrapping-fps.jsonl")) << "{\"recording\":1,\"seed\":3,\"fps\":4294967356,\"ads\":\"\",\"screen\":[540,960]}\n";
    std::ofstream(path("no-screen.jsonl")) << "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[0,0]}\n";
    std::ofstream(path("short.jsonl")) << header << "{\"frames\":30}\n";
    std::ofstream(path("no-safe-screen.jsonl"))
        << "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[540,960],\"safeArea\":[8192,8192,8192,8192]}\n";
    const std::pair<std::string, std::string> cases[] = {
        {"--safe-area 8192,8192,8192,8192", "--safe-area leaves no screen"},
        {"--safe-area 270,0,270,0", "left + right must be less than the width (540)"},
        {"--safe-area 0,480,0,480", "top + bottom less than the height (960)"},
        {"--size 100x200 --safe-area 60,0,40,0", "--safe-area leaves no screen"},
        {"--replay " + path("no-safe-screen.jsonl").string(), "\"safeArea\" leaves no screen"},
        {"--ads nonsense", "--ads"},
        {"--ads fill=2", "--ads"},
        {"--script " + path("folder").string(), "a folder"},
        {"--script /dev/zero", "not a regular file"},
        {"--script " + path("fifo").string(), "not a regular file"},
        {"--replay " + path("folder").string(), "a folder"},
        {"--replay /dev/zero", "not a regular file"},
        {"--replay " + path("fifo").string(), "not a regular file"},
        {"--replay " + path("bad-ads.jsonl").string(), "its \"ads\""},
        {"--replay " + path("far.jsonl").string(), "a bad number of frames"},
        {"--replay " + path("wrapping-fps.jsonl").string(), "\"fps\""},
        {"--replay " + path("no-screen.jsonl").string(), "\"screen\""},
        {"--replay " + path("short.jsonl").string() + " --screenshot " + path("s.png").string() + " --at 2", "--at 2"},
        {"--dump " + path("link").string(), "not a regular file"},
        {"--record " + path("link").string(), "a symbolic link, which is never written through"},
        {"--dump " + path("fifo").string(), "not a regular file"},
        {"--screenshot " + path("nowhere/s.png").string() + " --at 0.5", "--screenshot"},
        {"--screenshot " + path("folder").string() + " --at 0.5", "--screenshot"},
        {"--screenshot " + path("s.png").string() + " --at 0 --seconds 0", "--at 0"},
        {"--script " + path("bad.jsonl").string(), "script line 2"},
        {"--script " + path("long.jsonl").string(), "longer than 65536 bytes"},
        {"--script " + path("flood.jsonl").string(), "flood.jsonl: and 99990 more bad lines"},
        {"--content " + path("nowhere").string(), "no such folder"},
        {"--content '" + path("empty content").string() + "'", "scenes.json"},
        {"--dump " + path("nowhere/out.json").string(), "--dump"},
        {"--dump " + path("folder").string(), "--dump"},
    };
    for (auto& [args, said] : cases) {
        Outcome r = run("--headless --seconds 1 --data-dir " + path("data").string() + " " + args);
        EXPECT_EQ(r.status, 2) << args << ": " << r.err;
        EXPECT_NE(r.err.find("carrot-lane: "), std::string::npos) << args << ": " << r.err;
        EXPECT_NE(r.err.find(said), std::string::npos) << args << ": " << r.err;
        std::vector<std::string> files;
        for (auto& e : fs::directory_iterator(path("data"))) files.push_back(e.path().filename().string());
        EXPECT_EQ(files, std::vector<std::string>{"prefs.json"}) << args << ": nothing is added or moved";
        EXPECT_EQ(readFile(path("data") / "prefs.json"), store) << args;
        EXPECT_EQ(readFile(path("a file")), "x") << args << ": nothing written through the link";
    }
    // A script of bad lines is said in a few of them, not one line each.
    Outcome flood = run("--headless --seconds 1 --data-dir " + path("data").string() + " --script " + path("flood.jsonl").string());
    EXPECT_LE(std::count(flood.err.begin(), flood.err.end(), '\n'), 12) << flood.err.substr(0, 2000);
}

// No output (the dump, the screenshot, the recording) goes over a file the run reads or keeps, whatever
// name it is given: an input, any file of the data folder or of the content folder (a hard link from
// elsewhere too), or another output. Refused before the run, and the file is as it was.
TEST_F(Harness, AnOutputNeverOverwritesWhatTheRunUses) {
    fs::create_directories(path("data"));
    fs::create_directories(path("mine/scenes"));
    std::ofstream(path("mine/scenes.json")) << R"([{"name": "Only", "file": "scenes/only.json"}])";
    std::ofstream(path("mine/scenes/only.json")) << R"({"objects": [{"name": "Marker"}]})";
    script("{\"t\": 0.5, \"key\": \"space\"}\n");
    fs::create_hard_link(path("script.jsonl"), path("same script.jsonl"));
    std::ofstream(path("run.jsonl")) << "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[540,960]}\n"
                                     << "{\"frames\":60}\n";
    std::ofstream(path("data/prefs.json")) << "{\"highscore\": 365}\n";
    std::ofstream(path("data/games-service.json")) << "{}";
    std::ofstream(path("data/0.png")) << "a screenshot";
    std::ofstream(path("data/prefs.json.unreadable-20270101-120000")) << "a store set aside";
    fs::create_hard_link(path("data/prefs.json"), path("store elsewhere.json"));
    fs::create_hard_link(path("mine/scenes/only.json"), path("scene elsewhere.json"));
    std::ofstream(path("kept.json")) << "{}";
    const std::string script = "--script " + path("script.jsonl").string();
    const std::string mine = "--content " + path("mine").string();
    struct Case {
        std::string args;  // before the output's own option and file
        fs::path onto;
        fs::path kept;
        const char* says;
    };
    const Case cases[] = {
        {script, path("script.jsonl"), path("script.jsonl"), "the script"},
        {script, path("same script.jsonl"), path("script.jsonl"), "the script"},
        {script, dir.path / "." / "script.jsonl", path("script.jsonl"), "the script"},
        {"--replay " + path("run.jsonl").string(), path("run.jsonl"), path("run.jsonl"), "the recording replayed"},
        {"", path("data/prefs.json"), path("data/prefs.json"), "a file of the data folder"},
        {"", path("data/games-service.json"), path("data/games-service.json"), "a file of the data folder"},
        {"", path("data/0.png"), path("data/0.png"), "a file of the data folder"},
        {"", path("data/prefs.json.unreadable-20270101-120000"), path("data/prefs.json.unreadable-20270101-120000"),
         "a file of the data folder"},
        {"", path("data/new.json"), path("data/prefs.json"), "a file of the data folder"},
        {"", path("store elsewhere.json"), path("data/prefs.json"), "a file of the data folder"},
        {mine, path("mine/scenes.json"), path("mine/scenes.json"), "a file of the content folder"},
        {mine, path("scene elsewhere.json"), path("mine/scenes/only.json"), "a file of the content folder"},
    };
    const std::pair<const char*, const char*> outputs[] = {
        {"--dump", ""}, {"--screenshot", " --at 0.5"}, {"--record", ""}};
    for (const Case& c : cases)
        for (auto& [option, more] : outputs) {
            const std::string args = c.args + " " + option + " '" + c.onto.string() + "'" + more;
            const std::string before = readFile(c.kept);
            Outcome r = run("--headless --seconds 1 --data-dir " + path("data").string() + " " + args);
            EXPECT_EQ(r.status, 2) << args << ": " << r.err;
            EXPECT_NE(r.err.find(std::string(option) + " "), std::string::npos) << args << ": " << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << args << ": " << r.err;
            EXPECT_EQ(readFile(c.kept), before) << args;
            EXPECT_FALSE(fs::exists(path("data/new.json"))) << args;
        }
    // One output onto another.
    const std::pair<std::string, const char*> pairs[] = {
        {"--dump " + path("kept.json").string() + " --record " + path("kept.json").string(), "the recording"},
        {"--dump " + path("kept.json").string() + " --screenshot " + path("kept.json").string() + " --at 0.5", "the screenshot"},
    };
    for (auto& [args, says] : pairs) {
        Outcome r = run("--headless --seconds 1 --data-dir " + path("data").string() + " " + args);
        EXPECT_EQ(r.status, 2) << args << ": " << r.err;
        EXPECT_NE(r.err.find(says), std::string::npos) << args << ": " << r.err;
        EXPECT_EQ(readFile(path("kept.json")), "{}") << args;
    }
    Outcome fine = run(common() + " " + script + " --record " + path("new.jsonl").string());
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_NE(readFile(path("new.jsonl")).find("\"recording\":1"), std::string::npos);
}

// How a recording that did not end as it should is played: what is whole, to its last frame, and what
// could not be carried out is a failure as a script step's is.
TEST_F(Harness, ARecordingIsReplayedAsFarAsItGoesAndWhatFailsIsSaid) {
    const std::string header = "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[540,960]}\n";
    const std::string key = "\"key\":\"space\",\"phase\":\"down\"}\n";
    struct Case {
        const char* what;
        std::string text;
        int status;
        long frames;
        std::string said;  // in the log, and on stderr for a failure
    };
    const Case cases[] = {
        {"whole", header + "{\"frame\":5," + key + "{\"frames\":10}\n", 0, 10, ""},
        {"a last line cut off", header + "{\"frame\":5," + key + "{\"frame\":40,\"poi", 0, 6, "line 3 is cut off"},
        {"no end line", header + "{\"frame\":30," + key, 0, 31, "did not end cleanly"},
        {"only the header", header, 0, 0, "did not end cleanly"},
        {"a click that fails", header + "{\"frame\":3,\"click\":\"NoSuchOperation\"}\n{\"frames\":10}\n", 3, 10,
         "recording line 2 at frame 3: no active button bound to 'NoSuchOperation'"},
        {"an entry past the end", header + "{\"frame\":20," + key + "{\"frames\":10}\n", 3, 10,
         "recording line 2 at frame 20: never ran"},
        {"another store", "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[540,960],\"store\":1}\n"
                          "{\"frames\":10}\n",
         0, 10, "preferences are not those the recorded run started with"},
        {"another build's", "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[540,960],\"window\":true,"
                            "\"build\":{\"platform\":\"wasm\",\"id\":\"0123abcd\"}}\n{\"frames\":10}\n",
         0, 10, "recorded by the wasm build 0123abcd, replayed by the native build"},
    };
    for (const Case& c : cases) {
        std::ofstream(path("r.jsonl"), std::ios::binary) << c.text;
        fs::remove_all(path("data"));
        Outcome r = run(common() + " --replay " + path("r.jsonl").string());
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        ASSERT_TRUE(r.dumped) << c.what;
        EXPECT_EQ(r.dump["frames"], c.frames) << c.what;
        if (c.said.empty()) {
            for (const char* none : {"cut off", "did not end", "recording line", "preferences are not", "recorded by"})
                EXPECT_FALSE(logHas(r.dump, none)) << c.what << ": " << r.dump["log"].dump();
        } else {
            EXPECT_TRUE(logHas(r.dump, c.said)) << c.what << ": " << r.dump["log"].dump();
        }
        if (c.status == 3) {
            EXPECT_NE(r.err.find(c.said), std::string::npos) << c.what << ": " << r.err;
        }
    }
    // A recording is played in game time: the window's real frames would run it otherwise.
    std::ofstream(path("r.jsonl")) << cases[0].text;
    Outcome windowed = run("--replay " + path("r.jsonl").string() + " --data-dir " + path("data").string(),
                           "SDL_VIDEODRIVER=offscreen");
    EXPECT_EQ(windowed.status, 2) << windowed.err;
    EXPECT_NE(windowed.err.find("--replay plays a recording in game time: add --headless"), std::string::npos) << windowed.err;
}

// A window's frames last as long as they really took: its recording says so, and the replay plays each
// frame for as long as it was recorded, the first ones 1/fps s until a length is given.
TEST_F(Harness, AReplayPlaysEachFrameForItsRecordedLength) {
    const std::string header = "{\"recording\":1,\"seed\":3,\"fps\":50,\"ads\":\"\",\"screen\":[540,960],\"window\":true}\n";
    std::ofstream(path("r.jsonl")) << header << "{\"frame\":2,\"dt\":0.125}\n{\"frame\":5,\"dt\":0.0078125}\n{\"frames\":9}\n";
    Outcome r = run(common() + " --replay " + path("r.jsonl").string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.dump["frames"], 9);
    EXPECT_NEAR(r.dump["time"].get<double>(), 2 * 0.02 + 3 * 0.125 + 4 * 0.0078125, 1e-6);
    // A frame's length is a number of seconds above 0 and at most one, in frame order.
    for (const char* bad : {"{\"frame\":2,\"dt\":0}", "{\"frame\":2,\"dt\":-0.1}", "{\"frame\":2,\"dt\":1.5}",
                            "{\"frame\":2,\"dt\":\"0.1\"}", "{\"frame\":2,\"dt\":0.1,\"swipe\":\"up\"}",
                            "{\"frame\":4,\"dt\":0.1}\n{\"frame\":4,\"dt\":0.2}"}) {
        std::ofstream(path("bad.jsonl")) << header << bad << "\n{\"frames\":9}\n";
        Outcome b = run(common() + " --replay " + path("bad.jsonl").string());
        EXPECT_EQ(b.status, 2) << bad;
        EXPECT_NE(b.err.find("line "), std::string::npos) << bad << ": " << b.err;
    }
}

// A recording holds the preferences its run started with, and a replay on another data folder starts
// from them: a key the recorded run did not have reads 0 there.
TEST_F(Harness, AReplayStartsFromTheRecordedPreferences) {
    fs::create_directories(path("data"));
    carrot::PrefStore(path("data") / carrot::PrefStore::kFileName).setInt("highscore", 99);
    std::ofstream(path("r.jsonl")) << "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[540,960],"
                                      "\"prefs\":{\"ScoreMulti\":7,\"HintsShown\":1}}\n{\"frames\":10}\n";
    Outcome r = run(common() + " --replay " + path("r.jsonl").string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.dump["prefs"]["ScoreMulti"], 7);
    EXPECT_EQ(r.dump["prefs"]["HintsShown"], 1);
    EXPECT_EQ(r.dump["prefs"]["highscore"], 0);
    for (const char* bad : {"[1]", "{\"ScoreMulti\":\"7\"}", "{\"ScoreMulti\":4294967296}"}) {
        std::ofstream(path("bad.jsonl")) << "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[540,960],\"prefs\":"
                                         << bad << "}\n";
        EXPECT_EQ(run(common() + " --replay " + path("bad.jsonl").string()).status, 2) << bad;
    }
}

// A recording says which build played it, as --version says which build this is.
TEST_F(Harness, ARecordingNamesTheBuildThatPlayedIt) {
    Outcome v = run("--version");
    ASSERT_EQ(v.status, 0) << v.err;
    Outcome r = run(common() + " --seconds 0.5 --record " + path("r.jsonl").string());
    ASSERT_EQ(r.status, 0) << r.err;
    carrot::Recording rec;
    std::string error;
    ASSERT_TRUE(carrot::Recording::parse(readFile(path("r.jsonl")), rec, error)) << error;
    EXPECT_EQ(rec.platform, "native");
    EXPECT_FALSE(rec.build.empty());
    EXPECT_EQ(v.out, "carrot-lane native " + rec.build + "\n");
    EXPECT_TRUE(rec.lengths.empty()) << "a headless run's frames are all 1/fps s: no length is written";
    ASSERT_TRUE(rec.prefs.has_value());
}

// A recording that cannot be written fails the run, said once, instead of leaving a cut file behind an exit 0.
TEST_F(Harness, ARecordingThatCannotBeWrittenFailsTheRun) {
    script("{\"t\": 0.2, \"key\": \"space\"}\n{\"t\": 0.4, \"swipe\": \"left\"}\n");
    // /dev/full opens like any other file but fails writes with "no space left", so the error
    // comes while the run is under way and not when the arguments are checked.
    Outcome r = run(common() + " --seconds 1 --script " + path("script.jsonl").string() + " --record /dev/full");
    EXPECT_EQ(r.status, 1) << r.err;
    ASSERT_TRUE(r.dumped) << "the run went on to its end";
    int said = 0;
    // Adds one for each entry that matches. Two steps are recorded, so a message repeated for
    // every failed write would count more than once.
    for (auto& l : r.dump["log"]) said += l.get<std::string>().find("could not be written") != std::string::npos;
    EXPECT_EQ(said, 1) << r.dump["log"].dump();
    EXPECT_NE(r.err.find("--record: /dev/full could not be written"), std::string::npos) << r.err;
}

// Whatever the data folder's lock is, a copy that cannot take it writes nothing there, and says so once.
TEST_F(Harness, ALockThatCannotBeTakenKeepsTheDataInMemory) {
    const std::string store = "{\"highscore\": 365}\n";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    // Each maker puts something in the place of the lock file that is not a plain file. The link
    // is the subtle one, since opening it would succeed and lock a file outside the data folder.
    const Case cases[] = {
        {"a folder", [](const fs::path& lock) { fs::create_directory(lock); }},
        {"a link to a file elsewhere", [this](const fs::path& lock) {
             std::ofstream(path("elsewhere")) << "";
             fs::create_symlink(path("elsewhere"), lock);
         }},
        {"a FIFO", [](const fs::path& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }},
    };
    for (const Case& c : cases) {
        fs::remove_all(path("data"));
        fs::create_directories(path("data"));
        std::ofstream(path("data/prefs.json")) << store;
        c.make(path("data/.lock"));
        // The whole command goes in as arguments with an empty binary, so that `timeout` runs the
        // game. Should it wait on the FIFO, it is stopped after 20 s and the status check fails
        // instead of the test hanging.
        Outcome r = run("timeout 20 " + std::string(CARROT_BINARY) + " " + common() + " --seconds 1", "", "");
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        ASSERT_TRUE(r.dumped) << c.what;
        EXPECT_EQ(readFile(path("data/prefs.json")), store) << c.what << ": the store was not written";
        // The file holds only "highscore", so this value was set by the run itself: preferences
        // still work although none of them reach the disk.
        EXPECT_EQ(r.dump["prefs"]["ScoreMulti"], 2) << c.what << ": the values live on in memory";
        int said = 0;
        for (auto& l : r.dump["log"]) said += l.get<std::string>().find("in memory only") != std::string::npos;
        EXPECT_EQ(said, 1) << c.what << ": " << r.dump["log"].dump();
        EXPECT_TRUE(logHas(r.dump, "cannot be locked")) << c.what;
    }
}

TEST_F(Harness, StaleTemporaryFilesAreClearedAtTheStart) {
    fs::create_directories(path("data"));
    for (const char* name : {"prefs.json.tmp-Ab12Cd", "games-service.json.tmp-x9Y8z7"}) std::ofstream(path("data") / name) << "{";
    // Its name has the same ".tmp-" part but does not start with one of the game's own file names,
    // so it belongs to someone else and must stay. The count of 2 in the log confirms that just
    // the other two were removed.
    std::ofstream(path("data/notes.tmp-keep")) << "mine";
    Outcome r = run(common() + " --seconds 0.2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(path("data/prefs.json.tmp-Ab12Cd")));
    EXPECT_FALSE(fs::exists(path("data/games-service.json.tmp-x9Y8z7")));
    EXPECT_EQ(readFile(path("data/notes.tmp-keep")), "mine");
    EXPECT_TRUE(logHas(r.dump, "removed 2 temporary file(s)")) << r.dump["log"].dump();
}

// The data files the game reads are set aside when they are not what it wrote: never followed into a device,
// waited on, or walked down to any depth.
TEST_F(Harness, DataFilesThatCannotBeReadNeverStopTheRun) {
    struct Case {
        const char* file;
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* says;
    };
    // The returned maker keeps its own copy of the text, because it is called long after the
    // argument given here is gone.
    auto text = [](std::string t) { return [t](const fs::path& f) { std::ofstream(f, std::ios::binary) << t; }; };
    // 200000 characters are well under 1 MiB, so it is the depth and not the size that gets these
    // files refused. A parser that calls itself for each level could run out of stack on them.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    auto toZero = [](const fs::path& f) { fs::create_symlink("/dev/zero", f); };
    // ASSERT_EQ leaves only the lambda when it fails, not the test, and it needs a function that
    // returns void.
    auto fifo = [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); };
    auto sparse = [](const fs::path& f) {
        std::ofstream(f) << "";
        // 64u << 20 is 64 MiB, above both the 1 MiB limit of one file and the 16 MiB limit of the
        // other. Growing the file this way writes no data, so the case stays quick.
        fs::resize_file(f, 64u << 20);
    };
    const Case cases[] = {
        {"prefs.json", "nested 100000 deep", text("{\"highscore\": " + deep + "}"), "nested more than"},
        {"prefs.json", "a link to /dev/zero", toZero, "not a regular file"},
        {"prefs.json", "a FIFO", fifo, "not a regular file"},
        {"prefs.json", "too large", sparse, "larger than 1 MiB"},
        {"games-service.json", "an unknown field nested 100000 deep",
         text("{\"leaderboards\": {}, \"achievements\": {}, \"extra\": " + deep + "}"), "nested more than"},
        {"games-service.json", "a link to /dev/zero", toZero, "not a regular file"},
        {"games-service.json", "a FIFO", fifo, "not a regular file"},
        {"games-service.json", "too large", sparse, "larger than 16 MiB"},
    };
    // A fresh folder for each case leaves one bad file in it at a time. The run must still exit
    // with 0 and write its dump, and the log must give the reason for the file at hand.
    for (const Case& c : cases) {
        fs::remove_all(path("data"));
        fs::create_directories(path("data"));
        c.make(path("data") / c.file);
        Outcome r = run("timeout 20 " + std::string(CARROT_BINARY) + " " + common() + " --seconds 0.5", "", "");
        EXPECT_EQ(r.status, 0) << c.file << ", " << c.what << ": " << r.err;
        ASSERT_TRUE(r.dumped) << c.file << ", " << c.what;
        EXPECT_TRUE(logHas(r.dump, c.says)) << c.file << ", " << c.what << ": " << r.dump["log"].dump();
    }
}

TEST_F(Harness, DataFolderThatCannotBeUsedExitsTwo) {
    std::ofstream(path("a file")) << "x";
    // The second path lies below an ordinary file, where no folder can be created, so it fails at
    // making the folder and not at finding the wrong kind of thing there.
    const std::pair<std::string, std::string> cases[] = {
        {path("a file").string(), "not a folder"},
        {path("a file").string() + "/inside", "cannot be made"},
    };
    for (auto& [dir, said] : cases) {
        // The quotes are needed because the file's name has a space in it.
        Outcome r = run("--headless --seconds 0.1 --data-dir '" + dir + "'");
        EXPECT_EQ(r.status, 2) << dir << ": " << r.err;
        EXPECT_NE(r.err.find("--data-dir"), std::string::npos) << dir << ": " << r.err;
        EXPECT_NE(r.err.find(said), std::string::npos) << dir << ": " << r.err;
        EXPECT_EQ(readFile(path("a file")), "x");
    }
}

// Random bytes in the store end up quoted nowhere that could break the dump: it is always valid JSON.
TEST_F(Harness, StoreOfRandomBytesNeverSpoilsTheDump) {
    // The fixed seed gives the same ten stores each time, so a failure can be repeated from the
    // index in its message.
    std::mt19937 rng(12);
    for (int i = 0; i < 10; ++i) {
        std::string bytes(64, '\0');
        for (char& b : bytes) b = static_cast<char>(rng() & 0xff);
        if (i % 2) bytes = "{\"Coins\": \"" + bytes;  // inside a text, where a parser quotes what it read
        fs::remove_all(path("data"));
        fs::create_directories(path("data"));
        std::ofstream(path("data") / "prefs.json", std::ios::binary) << bytes;
        Outcome r;
        // run() parses the dump and throws when it is not valid JSON, so the macro makes this a
        // failure that names the store. The result is assigned inside it because `r` is needed
        // afterwards.
        ASSERT_NO_THROW(r = run(common() + " --seconds 0.1")) << "store " << i << ": the dump is valid JSON";
        EXPECT_EQ(r.status, 0) << "store " << i << ": " << r.err;
        ASSERT_TRUE(r.dumped) << i;
        EXPECT_TRUE(logHas(r.dump, "could not be read")) << i;
    }
    // This looks at the entries beside the dump, not inside the data folder, as the iterator does
    // not go down into folders.
    for (auto& e : fs::directory_iterator(dir.path))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << e.path();
}

// Values a tampered store holds at the top of their range are shown one up as far as a stored value goes,
// never wrapped round, and stay in the store as they were.
TEST_F(Harness, StoredValuesAtTheTopOfTheirRangeAreNeverWrappedRound) {
    struct Case {
        const char* store;
        const char* label;
        const char* text;
    };
    const Case cases[] = {
        {R"({"NotFirstTime": 1, "ScoreMulti": 5})", "Missions/Reward", "All done: x 6"},
        {R"({"NotFirstTime": 1, "ScoreMulti": 2147483647})", "Missions/Reward", "All done: x 2147483647"},
        {R"({"NotFirstTime": 1, "MissionSet": 2147483647})", "Missions/Title", "MISSIONS - LEVEL 2147483647"},
    };
    for (const Case& c : cases) {
        fs::remove_all(path("data"));
        fs::create_directories(path("data"));
        std::ofstream(path("data/prefs.json")) << c.store;
        Outcome r = run(common() + " --seconds 1");
        ASSERT_EQ(r.status, 0) << c.store << ": " << r.err;
        std::string shown = "(none)";
        for (auto& t : r.dump["layout"]["texts"])
            if (t["name"].get<std::string>().ends_with(c.label)) shown = t["text"];
        EXPECT_EQ(shown, c.text) << c.store;
        const Json stored = Json::parse(readFile(path("data/prefs.json")));
        const Json written = Json::parse(c.store);
        for (const char* key : {"ScoreMulti", "MissionSet"})
            EXPECT_EQ(stored.value(key, 0), written.value(key, 0)) << c.store << ": " << key;
    }
}

// A small content folder of its own, told apart from the game's by its one scene.
struct ContentLocation : Harness {
    void SetUp() override { makeContent(path("mine")); }
    void makeContent(const fs::path& at) const {
        fs::create_directories(at / "scenes");
        std::ofstream(at / "scenes.json") << R"([{"name": "Only", "file": "scenes/only.json"}])";
        std::ofstream(at / "scenes" / "only.json") << R"({"objects": [{"name": "Marker"}]})";
    }
    // The program under another name: a hard link where the file system allows, else a copy.
    fs::path placeProgram(const fs::path& at) const {
        fs::create_directories(at.parent_path());
        std::error_code ec;
        // A hard link cannot cross file systems, and the temporary folder may be on another one
        // than the build. The error code keeps that from throwing, and the copy then takes its
        // place.
        fs::create_hard_link(CARROT_BINARY, at, ec);
        if (ec) fs::copy_file(CARROT_BINARY, at);
        return at;
    }
};

TEST_F(ContentLocation, ChosenOrBesideTheProgramOrInstalledBesideIt) {
    // Two layouts are laid out: content right beside the program, and an installed tree where
    // prefix/bin/carrot-lane finds prefix/share/carrot-lane/content. The last two cases pass no
    // --content, so the program can only find these from its own location.
    makeContent(path("flat/content"));
    makeContent(path("prefix/share/carrot-lane/content"));
    const std::pair<std::string, fs::path> cases[] = {
        {"--content " + path("mine").string(), CARROT_BINARY},
        {"", placeProgram(path("flat/carrot-lane"))},
        {"", placeProgram(path("prefix/bin/carrot-lane"))},
    };
    for (auto& [args, binary] : cases) {
        Outcome r = run(common() + " --seconds 0.1 " + args, "", binary.string());
        ASSERT_EQ(r.status, 0) << binary << " " << args << ": " << r.err;
        EXPECT_EQ(r.dump["scene"]["name"], "Only") << binary << " " << args;
        // The default of 0 turns a missing name into a plain mismatch with 1 instead of an error
        // from the lookup.
        EXPECT_EQ(r.dump["objects"].value("Marker", 0), 1) << binary << " " << args;
    }
    Outcome built = run(common() + " --seconds 0.1");
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_NE(built.dump["scene"]["name"], "Only") << "the build tree's program loads the source tree's content";
}

TEST_F(Harness, OptionalClickIsSkippedQuietly) {
    // Without "optional" this same click makes the run exit with 3 and log its script line.
    script("{\"t\": 0.5, \"click\": \"NoSuchOperation\", \"optional\": true}\n");
    Outcome r = run(common() + " --seconds 1 --script " + path("script.jsonl").string());
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.dumped);
    EXPECT_FALSE(logHas(r.dump, "script line"));
}

TEST_F(Harness, PrefsOfTheDataFolderAreInTheDump) {
    {
        // The inner block destroys this store before the program starts, so the two never have the
        // same data file open at once.
        carrot::PrefStore s(path("data") / carrot::PrefStore::kFileName);
        s.setInt("Coins", 31);
    }
    Outcome r = run(common() + " --seconds 0.1");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.dump["prefs"]["Coins"], 31);
}

}  // namespace
