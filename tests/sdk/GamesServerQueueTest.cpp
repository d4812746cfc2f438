// What a games server is owed, kept in the data folder between launches: read back as written, one
// launch's later recording in place of its earlier one, other servers' queues untouched, a file it did
// not write never written over.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/core/Content.h"
#include "sdk/GamesServerQueue.h"
#include "support/TestApp.h"

namespace fs = std::filesystem;
using carrot::Json;
using sdk::GamesServerQueue;

namespace {

const std::string kServer = "http://127.0.0.1:8090";

// A recording as the game closes it: its lines so far, then an end line at the frame it was asked at.
std::string recording(const std::string& launch, int lines, int endFrame) {
    std::string r = "{\"seed\":" + launch + "}\n";
    for (int i = 0; i < lines; ++i) r += "{\"frame\":" + std::to_string(i * 10) + ",\"click\":\"GameStartBtn\"}\n";
    return r + "{\"end\":" + std::to_string(endFrame) + "}\n";
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(GamesServerQueue, WhatIsOwedIsReadBackByTheNextLaunch) {
    testing_support::TempDir dir;
    {
        GamesServerQueue q(dir.path, kServer);
        q.addRun(recording("1", 2, 30));
        q.addUnlock("CgkIcarrotlaneEAIQAQ");
        q.addUnlock("CgkIcarrotlaneEAIQAQ");  // owed once
    }
    const fs::path file = dir.path / GamesServerQueue::kFileName;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the player's own runs";
    GamesServerQueue next(dir.path, kServer);
    EXPECT_EQ(next.runs(), std::vector<std::string>{recording("1", 2, 30)});
    EXPECT_EQ(next.unlocks(), std::vector<std::string>{"CgkIcarrotlaneEAIQAQ"});
    next.settleRun(recording("1", 2, 30));
    next.settleUnlock("CgkIcarrotlaneEAIQAQ");
    EXPECT_FALSE(Json::parse(readText(file)).contains(kServer)) << "nothing owed, nothing kept";
}

TEST(GamesServerQueue, ALaterRecordingOfTheSameLaunchTakesTheEarliersPlace) {
    testing_support::TempDir dir;
    GamesServerQueue q(dir.path, kServer);
    q.addRun(recording("1", 2, 30));
    q.addRun(recording("2", 1, 15));
    q.addRun(recording("1", 3, 45));  // launch 1 went on: its replay scores all the earlier one held
    EXPECT_EQ(q.runs(), (std::vector<std::string>{recording("2", 1, 15), recording("1", 3, 45)}));
    q.addRun(recording("1", 3, 45));
    EXPECT_EQ(q.runs().size(), 2u) << "the same recording is owed once";
    EXPECT_TRUE(q.owesRun(recording("1", 3, 45)));
    EXPECT_FALSE(q.owesRun(recording("1", 2, 30)));
    // At most so many launches' runs: the oldest go first.
    for (int launch = 3; launch < 3 + static_cast<int>(GamesServerQueue::kKeptRuns); ++launch)
        q.addRun(recording(std::to_string(launch), 1, 10));
    ASSERT_EQ(q.runs().size(), GamesServerQueue::kKeptRuns);
    EXPECT_EQ(q.runs().front(), recording("3", 1, 10)) << "launches 2 and 1 went";
    EXPECT_FALSE(q.owesRun(recording("1", 3, 45)));
}

TEST(GamesServerQueue, AnotherServersQueueIsKeptAsItWas) {
    testing_support::TempDir dir;
    const Json other = {{"http://elsewhere:1", {{"runs", {"r"}}, {"unlocks", Json::array()}}}};
    std::ofstream(dir.path / GamesServerQueue::kFileName) << other.dump();
    GamesServerQueue q(dir.path, kServer);
    EXPECT_TRUE(q.runs().empty());
    q.addUnlock("X");
    const Json now = Json::parse(readText(dir.path / GamesServerQueue::kFileName));
    EXPECT_EQ(now["http://elsewhere:1"], other["http://elsewhere:1"]);
    EXPECT_EQ(now[kServer]["unlocks"], Json::array({"X"}));
}

TEST(GamesServerQueue, AFileItDidNotWriteIsNeverWrittenOver) {
    const std::vector<std::string> foreign = {"not json", "[1, 2]", R"({"http://127.0.0.1:8090": {"runs": [3]}})"};
    for (const std::string& text : foreign) {
        SCOPED_TRACE(text);
        testing_support::TempDir dir;
        const fs::path file = dir.path / GamesServerQueue::kFileName;
        std::ofstream(file) << text;
        GamesServerQueue q(dir.path, kServer);
        EXPECT_TRUE(q.runs().empty());
        q.addRun(recording("1", 1, 10));
        int asideWithIt = 0;
        for (auto& e : fs::directory_iterator(dir.path))
            if (e.path() != file && readText(e.path()) == text) ++asideWithIt;
        EXPECT_EQ(asideWithIt, 1) << "kept aside, whole";
        EXPECT_EQ(Json::parse(readText(file))[kServer]["runs"].size(), 1u);
    }
}

TEST(GamesServerQueue, AFolderAnotherCopyHoldsIsNotWritten) {
    testing_support::TempDir dir;
    GamesServerQueue q(dir.path, kServer, false);
    q.addRun(recording("1", 1, 10));
    EXPECT_EQ(q.runs().size(), 1u) << "owed in memory";
    EXPECT_FALSE(fs::exists(dir.path / GamesServerQueue::kFileName));
}

}  // namespace
