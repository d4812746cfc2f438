#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "server/BoardStore.h"
#include "server/RecordingDigest.h"
#include "server/Replay.h"

namespace board {

// Takes verification jobs from the database and replays them, on `threads` threads of this process; any
// number of processes may do so on one database.
class Verifier {
public:
    Verifier(BoardStore& store, ReplayConfig config, int threads);
    ~Verifier();
    // Wakes the threads: a job was queued.
    void poke();
    // Waits until some job has finished here or `ms` passed.
    void waitForAny(int ms);
    void stop();
    // `daily`: the daily run the recording claims, when its day's board was open as the run came in.
    static Verdict judge(const ReplayResult& r, std::optional<int64_t> claimed, const std::optional<DailyClaim>& daily = {});

private:
    void loop();
    BoardStore& store_;
    ReplayConfig config_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable work_, finished_;
    long pokes_ = 0;
    std::vector<std::thread> threads_;
};

}  // namespace board
