/*
 * Launches the game binary with one thing it needs taken away and checks how it gives up. Each row
 * of the table becomes one test, supplying the environment, arguments and expected outcome. The
 * test waits for the process to end before it reads the captured stderr and looks for the dump
 * file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Process.h"
#include "support/TestApp.h"

namespace fs = std::filesystem;

namespace {

struct Missing {
    const char* name;
    std::map<std::string, std::string> env;
    // Empty, or one option and its value parted by a space, since the test splits at the first
    // space only.
    std::string extraArgs;
    int status;
    std::string says;
};

// What is missing is said once, with its status, before the game runs: never a black window.
const Missing kMissing[] = {
    {"NoVideoDevice", {{"SDL_VIDEODRIVER", "no_such_driver"}}, "", 4, "no video device"},
    {"NoGl33", {{"SDL_VIDEODRIVER", "offscreen"}, {"MESA_GL_VERSION_OVERRIDE", "3.2"}}, "", 4,
     "no OpenGL 3.3 core context"},
    // SDL falls back to its offscreen driver when there is no display: a window nobody would see.
    {"NoDisplay", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, "", 4, "no display"},
    {"UnreadableScriptBeforeTheWindow", {{"SDL_VIDEODRIVER", "no_such_driver"}}, "--script /no/such/script.jsonl", 2,
     "/no/such/script.jsonl"},
};

class NoWindow : public ::testing::TestWithParam<Missing> {};

TEST_P(NoWindow, IsOneClearMessageAndAStatus) {
    const Missing& m = GetParam();
    testing_support::TempDir dir;
    std::vector<std::string> args = {CARROT_BINARY, "--seconds", "2", "--data-dir", (dir.path / "data").string(),
                                     "--dump", (dir.path / "out.json").string()};
    if (!m.extraArgs.empty()) {
        args.push_back(m.extraArgs.substr(0, m.extraArgs.find(' ')));
        args.push_back(m.extraArgs.substr(m.extraArgs.find(' ') + 1));
    }
    // Copied because the parameter is const and the audio driver is added for every case.
    std::map<std::string, std::string> env = m.env;
    env["SDL_AUDIODRIVER"] = "dummy";
    apptest::Process game(args, env, dir.path / "stdout.txt", dir.path / "stderr.txt");
    std::optional<int> status = game.wait(60);
    // Stops here when there is no status, as the next line dereferences it.
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, m.status);
    std::ifstream in(dir.path / "stderr.txt");
    int said = 0;
    std::string all;
    for (std::string line; std::getline(in, line);) {
        all += line + "\n";
        // Matches only at the start of a line; other output is kept for the failure text but not
        // counted.
        if (line.rfind("carrot-lane: ", 0) == 0) {
            ++said;
            EXPECT_NE(line.find(m.says), std::string::npos) << line;
        }
    }
    EXPECT_EQ(said, 1) << all;
    EXPECT_FALSE(fs::exists(dir.path / "out.json")) << "the game did not run";
}

// The row's name becomes part of the test's name, so it must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Missing, NoWindow, ::testing::ValuesIn(kMissing),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
