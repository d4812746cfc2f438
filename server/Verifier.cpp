#include "server/Verifier.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace board {

Verifier::Verifier(BoardStore& store, ReplayConfig config, int threads) : store_(store), config_(std::move(config)) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { loop(); });
}

Verifier::~Verifier() { stop(); }

void Verifier::stop() {
    stopping_ = true;
    work_.notify_all();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

void Verifier::poke() {
    {
        std::lock_guard lock(mutex_);
        ++pokes_;
    }
    work_.notify_one();
}

void Verifier::waitForAny(int ms) {
    std::unique_lock lock(mutex_);
    finished_.wait_for(lock, std::chrono::milliseconds(ms));
}

Verdict Verifier::judge(const ReplayResult& r, std::optional<int64_t> claimed, const std::optional<DailyClaim>& daily) {
    Verdict v;
    v.accepted = r.ok;
    v.reason = r.reason;
    if (!r.ok) return v;
    v.score = r.score;
    v.carrots = r.carrots;
    v.achievements = r.achievements;
    // The claim was checked against the day's seed when the run came in; the replay says whether the game
    // it ends in is that daily run (a restart after it plays on another road).
    if (daily && r.daily && r.daily->date == daily->date && r.daily->seed == daily->seed)
        v.dailyScore = r.daily->score;
    else if (r.daily)
        v.dailyNote = "not on the daily board: the daily run of " + r.daily->date.substr(0, 16) +
                      (daily ? " is not the one the recording was given last" : " came in after that day's board had closed");
    // The replay's score is the run's; a claim is only compared with it.
    if (claimed && *claimed != r.score)
        v.reason = "re-scored: the claimed score was " + std::to_string(*claimed) + ", the replay's is " + std::to_string(r.score);
    return v;
}

void Verifier::loop() {
    // A job whose verifier vanished (a crash, a lost machine) is taken again after this long.
    const int64_t staleAfter = int64_t{config_.cpuSeconds} * 2 + 30;
    while (!stopping_) {
        std::optional<Job> job;
        try {
            job = store_.claimJob(static_cast<int64_t>(std::time(nullptr)), staleAfter);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "carrot-board: taking a job: %s\n", e.what());
        }
        if (!job) {
            // Other processes queue jobs too: look again now and then even when not woken.
            std::unique_lock lock(mutex_);
            long seen = pokes_;
            work_.wait_for(lock, std::chrono::milliseconds(200), [&] { return stopping_ || pokes_ != seen; });
            continue;
        }
        Verdict v;
        try {
            std::optional<DailyClaim> daily;
            if (job->day) {
                ParsedRecording parsed;
                if (RecordingDigest::check(job->recording, parsed).empty() && parsed.daily && parsed.daily->date == *job->day)
                    daily = parsed.daily;
            }
            v = judge(replayRecording(config_, job->build, job->recording), job->claimed, daily);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "carrot-board: replaying run %lld: %s\n", static_cast<long long>(job->id), e.what());
            v.reason = "the server could not replay the run";
        }
        try {
            store_.finishJob(job->id, v, static_cast<int64_t>(std::time(nullptr)));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "carrot-board: recording run %lld's verdict: %s\n", static_cast<long long>(job->id), e.what());
        }
        finished_.notify_all();
    }
}

}  // namespace board
