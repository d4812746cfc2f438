#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/FlushQueue.h"

namespace sdk {

// What a games server is owed by this player: each run's recording and each achievement's unlock, from
// the moment the game reports it until the server has given an answer that settles it. Kept in the data
// folder (readable by the player alone, each change replacing the file whole), so that a report the
// server was away for, or one still on its way when the game quit, is delivered after a later sign-in.
// Every server has its own queue in the file; the others' are kept as they were.
class GamesServerQueue {
public:
    static constexpr const char* kFileName = "games-server-queue.json";
    static constexpr size_t kKeptRuns = 8;         // the oldest go first beyond it
    static constexpr size_t kMaxRunBytes = 4u << 20;  // a server takes no longer recording
    static constexpr size_t kMaxFileBytes = 4 * kKeptRuns * kMaxRunBytes;

    // `write` false: another copy of the game holds the folder; the queue is kept in memory only.
    GamesServerQueue(std::filesystem::path dataDir, std::string server, bool write = true);

    // A run's recording, owed. One that carries an older recording of the same launch on to a later
    // frame takes its place: a replay of the longer one scores everything the shorter one held.
    void addRun(const std::string& recording);
    void addUnlock(const std::string& achievementId);
    // Settled: answered by the server (whatever the answer), no longer owed.
    void settleRun(const std::string& recording);
    void settleUnlock(const std::string& achievementId);
    const std::vector<std::string>& runs() const { return runs_; }
    const std::vector<std::string>& unlocks() const { return unlocks_; }
    bool owesRun(const std::string& recording) const;

private:
    void load();
    void save();

    std::filesystem::path file_;
    std::string server_;
    bool write_;
    std::vector<std::string> runs_, unlocks_;
    carrot::Json others_ = carrot::Json::object();  // the other servers' queues, as read
    bool saveFailed_ = false;
    std::unique_ptr<carrot::FlushQueue> flushes_;  // a game over never waits for the disk
};

}  // namespace sdk
