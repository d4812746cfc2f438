/*
 * Checks how the sandbox's ad settings are read: from the comma-separated --ads text, from a JSON
 * settings file, and from the two combined for an app. The parser tests hand a text to a settings
 * value, then check its fields and, for some, the per-network lookups. The file tests write into a
 * temporary directory and read the file back, directly or through an App built by optionsIn. The
 * last test runs the built program in a shell and checks its exit code and output.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "sdk/Sandbox.h"
#include "sdk/SandboxSettings.h"
#include "support/TestApp.h"

using sdk::Net;
using sdk::RewardEnd;
using sdk::SandboxSettings;

namespace {

TEST(AdsSpec, ReadsEveryKey) {
    SandboxSettings s = SandboxSettings::headlessDefaults();
    std::string error;
    // The space after the first comma is deliberate input: a key may have a blank before it and is
    // still recognised.
    ASSERT_TRUE(sdk::parseAdsSpec("fill=0.25, latency=0.3,reward=skip,autoclose=4.5,signin=fail", s, error)) << error;
    EXPECT_DOUBLE_EQ(s.fill, 0.25);
    EXPECT_DOUBLE_EQ(s.latency, 0.3);
    EXPECT_EQ(s.reward, RewardEnd::Skip);
    EXPECT_DOUBLE_EQ(s.autoclose, 4.5);
    EXPECT_FALSE(s.signIn);
    // The text names no single network, so each lookup must fall back to the general fill and
    // latency.
    for (int n = 0; n < static_cast<int>(Net::Count); ++n) {
        EXPECT_DOUBLE_EQ(s.fillFor(static_cast<Net>(n)), 0.25);
        EXPECT_DOUBLE_EQ(s.latencyFor(static_cast<Net>(n)), 0.3);
    }
}

TEST(AdsSpec, DefaultsOfTheHarnessAndTheWindowedGame) {
    SandboxSettings h = SandboxSettings::headlessDefaults(), w = SandboxSettings::windowedDefaults();
    EXPECT_DOUBLE_EQ(h.fill, 1.0);
    EXPECT_DOUBLE_EQ(h.latency, 0.5);
    EXPECT_EQ(h.reward, RewardEnd::Finish);
    EXPECT_DOUBLE_EQ(h.autoclose, 2.0) << "harness test ads close by themselves";
    EXPECT_DOUBLE_EQ(w.autoclose, 0.0) << "a player's test ads wait for their buttons";
    std::string error;
    ASSERT_TRUE(sdk::parseAdsSpec("", h, error)) << "no --ads keeps the defaults";
    EXPECT_DOUBLE_EQ(h.autoclose, 2.0);
}

TEST(AdsSpec, OneNetworkOverridesTheRestWhateverTheOrder) {
    SandboxSettings s;
    std::string error;
    // video.fill=0 stands before fill=0.5 and still wins for Video, so a later general key must
    // not overwrite a network's own value. Banner has no latency of its own and none is given in
    // general, so it keeps the default 0.5.
    ASSERT_TRUE(sdk::parseAdsSpec("video.fill=0,fill=0.5,cached.latency=2,autoclose=off", s, error)) << error;
    EXPECT_DOUBLE_EQ(s.fillFor(Net::Video), 0.0);
    EXPECT_DOUBLE_EQ(s.fillFor(Net::Cached), 0.5);
    EXPECT_DOUBLE_EQ(s.latencyFor(Net::Cached), 2.0);
    EXPECT_DOUBLE_EQ(s.latencyFor(Net::Banner), 0.5);
    EXPECT_DOUBLE_EQ(s.autoclose, 0.0);
}

TEST(AdsSpec, BadTextIsRefusedAndChangesNothing) {
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"fill=2", "'fill' needs a probability from 0 to 1, not '2'"},
        {"fill=-0.1", "probability"},
        {"fill=half", "probability"},
        {"fill=nan", "probability"},
        {"latency=-1", "'latency' needs a number of seconds"},
        {"latency=", "seconds"},
        {"reward=maybe", "finish, skip or fail"},
        {"autoclose=soon", "seconds"},
        {"signin=yes", "ok or fail"},
        {"colour=red", "unknown setting 'colour'"},
        {"fill", "expected key=value, not 'fill'"},
        {"=1", "expected key=value"},
        {"fill=1,,latency=1", "expected key=value, not ''"},
        {"fill=1,", "after the last ','"},
        {"radio.fill=1", "unknown network 'radio'"},
        {"video.reward=skip", "only fill and latency"},
    };
    for (const Case& c : cases) {
        SandboxSettings s;
        // Each bad text gets a valid latency=0.9 in front of it. A parser that stored pairs as it
        // went would leave 0.9 here; 0.7 shows that nothing is stored until the whole text has
        // been accepted.
        s.latency = 0.7;
        std::string error;
        EXPECT_FALSE(sdk::parseAdsSpec(std::string("latency=0.9,") + c.text, s, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
        EXPECT_DOUBLE_EQ(s.latency, 0.7) << c.text << ": a refused text applies nothing";
    }
}

TEST(SettingsFile, UsesTheSameKeys) {
    testing_support::TempDir dir;
    auto file = dir.path / sdk::kSettingsFileName;
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before readSettingsFile opens it.
    std::ofstream(file) << R"({"fill": 0.5, "reward": "fail", "autoclose": 3, "signin": false, "native.fill": 0})";
    SandboxSettings s;
    std::string error;
    ASSERT_TRUE(sdk::readSettingsFile(file, s, error)) << error;
    EXPECT_DOUBLE_EQ(s.fill, 0.5);
    EXPECT_EQ(s.reward, RewardEnd::Fail);
    EXPECT_DOUBLE_EQ(s.autoclose, 3.0);
    EXPECT_FALSE(s.signIn);
    EXPECT_DOUBLE_EQ(s.fillFor(Net::Native), 0.0);

    SandboxSettings untouched;
    EXPECT_TRUE(sdk::readSettingsFile(dir.path / "none.json", untouched, error)) << "no file: the defaults";
    EXPECT_DOUBLE_EQ(untouched.fill, 1.0);
}

TEST(SettingsFile, BadFilesAreNamedInTheError) {
    testing_support::TempDir dir;
    auto file = dir.path / sdk::kSettingsFileName;
    for (const char* text : {"{ not json", "[1, 2]", R"({"fill": 7})", R"({"reward": true})"}) {
        // Opening an ofstream this way truncates the file, so each text replaces the one before
        // it.
        std::ofstream(file) << text;
        SandboxSettings s;
        std::string error;
        EXPECT_FALSE(sdk::readSettingsFile(file, s, error)) << text;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_DOUBLE_EQ(s.fill, 1.0) << text;
    }
}

// Whatever the file holds, the reader neither blocks, nor recurses, nor repeats more than a short, escaped
// excerpt of it.
TEST(SettingsFile, HostileFilesAreRefusedWithAShortMessage) {
    testing_support::TempDir dir;
    auto file = dir.path / sdk::kSettingsFileName;
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* says;
    };
    // Returns a closure that writes the file later, when the loop calls make(). The text is
    // captured by copy because the parameter refers to a temporary string that is gone by then;
    // the path is captured by reference and outlives the cases.
    auto write = [&](const std::string& text) { return [&, text] { std::ofstream(file, std::ios::binary) << text; }; };
    const Case cases[] = {
        {"a value nested 10000 deep", write("{\"fill\": " + std::string(10000, '[') + std::string(10000, ']') + "}"),
         "nested more than"},
        {"a long text", write("{\"reward\": \"" + std::string(60000, 'x') + "\"}"), "finish, skip or fail"},
        {"escape codes in a key", write("{\"\\u001b[2J\\u001b[31mred\": 1}"), "unknown setting"},
        {"larger than the bound", write("{\"fill\": 1" + std::string(70000, ' ') + "}"), "larger than 64 KiB"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, "not a regular file"},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file); }, "not a regular file"},
    };
    for (const Case& c : cases) {
        // The path must be free first: mkfifo fails on an existing name, and create_symlink
        // throws. Removing a link deletes the link itself and not its target.
        std::filesystem::remove(file);
        c.make();
        SandboxSettings s;
        std::string error;
        EXPECT_FALSE(sdk::readSettingsFile(file, s, error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        // The message may hold the path and fewer than 200 further characters, so the 60000
        // letters of the long text cannot be echoed whole.
        EXPECT_LT(error.size(), file.string().size() + 200) << c.what;
        EXPECT_EQ(error.find('\x1b'), std::string::npos) << c.what << ": no escape code reaches the terminal";
    }
}

// Builds the options for an App whose data directory is the test's own, so the settings file
// written there is the one it finds. The ads argument stands for the --ads text; empty means none
// was given.
carrot::AppOptions optionsIn(const testing_support::TempDir& dir, bool headless, const std::string& ads) {
    carrot::AppOptions o;
    o.headless = headless;
    o.seed = 1;
    o.dataDir = dir.path.string();
    o.ads = ads;
    return o;
}

TEST(SettingsFile, ReadByTheWindowedGameOnlyWithAdsOnTop) {
    testing_support::registerAllTypes();
    testing_support::TempDir dir;
    std::ofstream(dir.path / sdk::kSettingsFileName) << R"({"fill": 0.5, "latency": 1})";
    {
        // The file gives fill 0.5 and latency 1, and the --ads text then replaces the latency with
        // 0.2. Autoclose is in neither, so it stays at the windowed default of 0.
        carrot::App windowed(optionsIn(dir, false, "latency=0.2"));
        SandboxSettings s;
        std::string error;
        ASSERT_TRUE(sdk::sandboxSettingsFor(windowed, s, error)) << error;
        EXPECT_DOUBLE_EQ(s.fill, 0.5) << "from the file";
        EXPECT_DOUBLE_EQ(s.latency, 0.2) << "--ads wins over the file";
        EXPECT_DOUBLE_EQ(s.autoclose, 0.0);
    }
    {
        // The same directory and file, but a headless app ignores them: fill is 1.0 and not the
        // file's 0.5.
        carrot::App headless(optionsIn(dir, true, ""));
        SandboxSettings s;
        std::string error;
        ASSERT_TRUE(sdk::sandboxSettingsFor(headless, s, error)) << error;
        EXPECT_DOUBLE_EQ(s.fill, 1.0) << "a harness run repeats whatever the player's file says";
        EXPECT_DOUBLE_EQ(s.autoclose, 2.0);
    }
}

TEST(SettingsFile, ABrokenFileIsLoggedAndTheGameStartsWithDefaults) {
    testing_support::registerAllTypes();
    // The log is shared by the whole process, so it is emptied first; otherwise a message from an
    // earlier test could satisfy the check at the end.
    carrot::Log::clear();
    testing_support::TempDir dir;
    std::ofstream(dir.path / sdk::kSettingsFileName) << "{ broken";
    carrot::App windowed(optionsIn(dir, false, ""));
    SandboxSettings s;
    std::string error;
    ASSERT_TRUE(sdk::sandboxSettingsFor(windowed, s, error));
    EXPECT_DOUBLE_EQ(s.fill, 1.0);
    EXPECT_TRUE(carrot::Log::contains("sandbox settings: "));
}

// The program itself: a bad --ads is a usage error.
TEST(AdsOption, BadTextEndsTheProgramWithUsage) {
    testing_support::TempDir dir;
    std::string out = (dir.path / "out.txt").string();
    std::string cmd = std::string(CARROT_BINARY) + " --headless --seconds 0.1 --data-dir " + dir.path.string() +
                      " --ads fill=1,reward=never > " + out + " 2>&1";
    // std::system returns a wait status, not the exit code, so WIFEXITED has to hold before
    // WEXITSTATUS means anything. Standard error is sent after standard output into the same file,
    // so the message and the usage text are found there whichever stream they use.
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("--ads: 'reward' needs finish, skip or fail, not 'never'"), std::string::npos) << text;
    EXPECT_NE(text.find("usage: carrot-lane"), std::string::npos) << text;
}

}  // namespace
