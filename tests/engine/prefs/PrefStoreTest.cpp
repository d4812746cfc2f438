#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "support/TestApp.h"

using carrot::PrefStore;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}
void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Files in dir other than the store itself.
std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".unreadable") != std::string::npos) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

int logLinesWith(const std::string& text) {
    int n = 0;
    for (auto& l : carrot::Log::lines()) n += l.find(text) != std::string::npos;
    return n;
}

struct Prefs : ::testing::Test {
    void SetUp() override { carrot::Log::clear(); }
    testing_support::TempDir dir;
    fs::path file() const { return dir.path / "store" / PrefStore::kFileName; }
};

TEST_F(Prefs, UnwrittenKeyReadsZeroAndKeysAreCaseSensitive) {
    PrefStore s(file());
    EXPECT_EQ(s.getInt("HighScore"), 0);
    s.setInt("HighScore", 120);
    s.setInt("highscore", -5);
    EXPECT_EQ(s.getInt("HighScore"), 120);
    EXPECT_EQ(s.getInt("highscore"), -5);
    EXPECT_EQ(s.getInt("HIGHSCORE"), 0);
    EXPECT_FALSE(fs::exists(file().string() + ".tmp")) << "no temporary file is left behind";
}

TEST_F(Prefs, ValuesSurviveIntoAnotherProcess) {
    const std::pair<const char*, int32_t> values[] = {
        {"Coins", 7}, {"Neg", -42}, {"Max", INT32_MAX}, {"Min", INT32_MIN}, {"Zero", 0}, {"With space", 1}};
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        PrefStore s(file());
        for (auto& [k, v] : values) s.setInt(k, v);
        s.setInt("Coins", 8);  // the last write counts
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    PrefStore s(file());
    for (auto& [k, v] : values) EXPECT_EQ(s.getInt(k), std::string(k) == "Coins" ? 8 : v) << k;
    EXPECT_TRUE(s.has("Zero")) << "a written zero is kept as written";
    EXPECT_TRUE(carrot::Log::lines().empty());
}

TEST_F(Prefs, KillInTheMiddleOfWritesLeavesAnOldOrTheNewValue) {
    for (int round = 0; round < 3; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            PrefStore s(file());
            int32_t start = s.getInt("Counter");
            for (int32_t i = start + 1;; ++i) {
                // Two keys written one after the other: a whole store has them equal or one apart.
                s.setInt("Counter", i);
                s.setInt("Mirror", i);
                if (i == start + 1) (void)!write(ready[1], "x", 1);
            }
        }
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1) << "the child wrote once";
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + 20 * round));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string text = readFile(file());
        carrot::Log::clear();
        PrefStore s(file());
        EXPECT_TRUE(carrot::Log::lines().empty()) << "round " << round << ": the store parses: " << text;
        EXPECT_TRUE(asideFiles(file().parent_path()).empty());
        int32_t counter = s.getInt("Counter"), mirror = s.getInt("Mirror");
        EXPECT_GE(counter, 1 + round) << "every round wrote at least once";
        EXPECT_TRUE(mirror == counter || mirror == counter - 1) << counter << " / " << mirror;
    }
}

struct CorruptCase {
    const char* what;
    std::string bytes;
};

TEST_F(Prefs, CorruptStoreIsKeptAsideReportedOnceAndNeverOverwritten) {
    const CorruptCase cases[] = {
        {"empty", ""},
        {"cut short", "{\"Coins\": 12, \"Hig"},
        {"not a table", "[1, 2, 3]"},
        {"text value", "{\"Coins\": \"many\"}"},
        {"fraction", "{\"Coins\": 1.5}"},
        {"too big", "{\"Coins\": 99999999999}"},
        {"binary", std::string("\x00\xff\x13\x37", 4)},
    };
    for (const CorruptCase& c : cases) {
        fs::remove_all(file().parent_path());
        fs::create_directories(file().parent_path());
        writeFile(file(), c.bytes);
        carrot::Log::clear();
        {
            PrefStore s(file());
            EXPECT_EQ(s.getInt("Coins"), 0) << c.what << ": starts with defaults";
            EXPECT_TRUE(s.all().empty()) << c.what;
            s.setInt("Coins", 3);
            s.setInt("Coins", 4);
        }
        EXPECT_EQ(logLinesWith("could not be read"), 1) << c.what;
        EXPECT_EQ(carrot::Log::lines().size(), 1u) << c.what;
        auto aside = asideFiles(file().parent_path());
        ASSERT_EQ(aside.size(), 1u) << c.what;
        EXPECT_EQ(readFile(aside[0]), c.bytes) << c.what << ": kept as it was";
        EXPECT_NE(carrot::Log::lines()[0].find(aside[0].filename().string()), std::string::npos)
            << "the report says where it went: " << carrot::Log::lines()[0];
        PrefStore again(file());
        EXPECT_EQ(again.getInt("Coins"), 4) << c.what;
        EXPECT_EQ(carrot::Log::lines().size(), 1u) << c.what << ": reported once";
    }
}

TEST_F(Prefs, SecondCorruptionDoesNotOverwriteTheFirstKeptCopy) {
    fs::create_directories(file().parent_path());
    writeFile(file(), "first broken");
    { PrefStore s(file()); }
    writeFile(file(), "second broken");
    { PrefStore s(file()); }
    auto aside = asideFiles(file().parent_path());
    ASSERT_EQ(aside.size(), 2u);
    std::set<std::string> kept{readFile(aside[0]), readFile(aside[1])};
    EXPECT_EQ(kept, (std::set<std::string>{"first broken", "second broken"}));
}

TEST_F(Prefs, UnreadableStoreThatCannotBeMovedAsideIsLeftUntouched) {
    // A name at the length limit: the aside name would be longer, so the move fails.
    fs::path f = dir.path / std::string(250, 'p');
    writeFile(f, "broken");
    PrefStore s(f);
    s.setInt("A", 7);
    EXPECT_EQ(s.getInt("A"), 7);
    EXPECT_EQ(readFile(f), "broken");
    EXPECT_TRUE(asideFiles(dir.path).empty());
    EXPECT_EQ(logLinesWith("nor moved aside"), 1);
    EXPECT_EQ(logLinesWith("kept it as"), 0);
}

TEST_F(Prefs, UnwritableFolderIsReportedOnceAndValuesStayInMemory) {
    writeFile(dir.path / "blocker", "a file where the folder should be");
    PrefStore s(dir.path / "blocker" / PrefStore::kFileName);
    s.setInt("A", 1);
    s.setInt("A", 2);
    EXPECT_EQ(s.getInt("A"), 2);
    EXPECT_EQ(logLinesWith("could not be written"), 1);
    EXPECT_EQ(readFile(dir.path / "blocker"), "a file where the folder should be");
}

TEST_F(Prefs, AppKeepsItsStoreInTheDataFolderAndServesTheShortForms) {
    testing_support::TestApp app;
    carrot::Prefs::setInt("BestScore", 99);
    EXPECT_EQ(carrot::Prefs::getInt("BestScore"), 99);
    EXPECT_EQ(app->prefs().file(), fs::path(app->dataDir()) / PrefStore::kFileName);
    PrefStore other(app->prefs().file());
    EXPECT_EQ(other.getInt("BestScore"), 99);
}

TEST(PrefsFolder, DefaultFolderFollowsXdgDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-here", 1);
    EXPECT_EQ(PrefStore::defaultDir(), fs::path("/tmp/xdg-here/carrot-lane"));
    setenv("XDG_DATA_HOME", "", 1);
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : ".";
    EXPECT_EQ(PrefStore::defaultDir(), fs::path(home) / ".local/share/carrot-lane");
    if (oldXdg)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace
