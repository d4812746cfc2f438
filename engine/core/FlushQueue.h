#pragma once
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace carrot {

// Flushes the successive versions of one file to the disk, after each was written and renamed into place,
// on a thread of its own, in order: a frame never waits for the disk. The flush only guards against a
// power cut; the new contents are visible, and survive a killed process, before it runs. Every version's
// file stays open here until a newer one has replaced it and is then closed on that thread too: closing the
// last handle of a replaced file frees its blocks, which on a busy disk takes as long as a flush.
class FlushQueue {
public:
    using Sync = std::function<int(int fd)>;
    explicit FlushQueue(const std::filesystem::path& file, Sync sync = {});  // ::fsync unless a test gives another
    ~FlushQueue();                                                           // flushes what is left
    FlushQueue(const FlushQueue&) = delete;
    FlushQueue& operator=(const FlushQueue&) = delete;

    // Takes the open, renamed file and flushes it, then its folder. A version still waiting when a newer
    // one comes is dropped: it is no longer on any path, so flushing it would guard nothing.
    void add(int fileFd);
    // Returns once every version handed over so far is on the disk. A flush that failed is said in the log
    // once (from the thread that hands versions over, at its next call), until one succeeds again.
    void flush();
    bool idle() const;

    // For a platform without threads (the browser's build, whose page sets it before the app starts): each
    // version is flushed in the call that hands it over.
    static void flushInCaller(bool inCaller);

private:
    void serve();
    void run(int fd);
    void retire(int fd);  // under the lock: to be closed by the worker
    void sayFailure();    // the failure the worker found, if any, in the log
    Sync sync_;
    std::string file_, folder_;
    bool failing_ = false;  // under the lock: the last flush failed
    std::string failure_;   // under the lock: a failure not yet said
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = -1;   // the newest version not yet taken
    int kept_ = -1;      // the version flushed last, open until a newer one replaces it
    bool busy_ = false;  // the worker is flushing a version it took
    bool stopping_ = false;
    std::vector<int> retired_;  // replaced versions for the worker to close (room for a few taken up front)
    std::thread worker_;  // started by the first version
};

}  // namespace carrot
