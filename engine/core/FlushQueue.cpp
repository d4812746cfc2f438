#include "engine/core/FlushQueue.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace carrot {

namespace {
std::atomic<bool> inCaller{false};
}  // namespace

void FlushQueue::flushInCaller(bool yes) { inCaller = yes; }

FlushQueue::FlushQueue(const std::filesystem::path& file, Sync sync)
    : sync_(sync ? std::move(sync) : Sync([](int fd) { return ::fsync(fd); })),
      file_(file.string()),
      folder_(file.has_parent_path() ? file.parent_path().string() : ".") {
    retired_.reserve(8);
}

FlushQueue::~FlushQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
    sayFailure();
    for (int fd : retired_) ::close(fd);
    if (waiting_ >= 0) ::close(waiting_);
    if (kept_ >= 0) ::close(kept_);
}

void FlushQueue::retire(int fd) {
    if (fd >= 0) retired_.push_back(fd);
}

void FlushQueue::add(int fileFd) {
    sayFailure();
    if (inCaller) {
        run(fileFd);
        ::close(fileFd);
        sayFailure();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        retire(waiting_);  // overtaken before it was flushed
        retire(kept_);
        kept_ = -1;
        waiting_ = fileFd;
        if (!worker_.joinable()) worker_ = std::thread([this] { serve(); });
    }
    changed_.notify_all();
}

void FlushQueue::flush() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return waiting_ < 0 && !busy_; });
    }
    sayFailure();
}

void FlushQueue::sayFailure() {
    std::string said;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        said.swap(failure_);
    }
    if (!said.empty()) Log::write(file_ + " could not be flushed to disk: " + said);
}

bool FlushQueue::idle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_ < 0 && !busy_;
}

void FlushQueue::serve() {
    std::vector<int> closing;
    closing.reserve(8);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || waiting_ >= 0 || !retired_.empty(); });
        closing.swap(retired_);
        const int fd = waiting_;
        // Emptying the slot and setting busy_ under one lock keeps flush() and idle() from seeing
        // a gap between them.
        waiting_ = -1;
        busy_ = fd >= 0;
        lock.unlock();
        for (int old : closing) ::close(old);
        closing.clear();
        if (fd >= 0) run(fd);
        lock.lock();
        if (fd >= 0) {
            // If add(7) came while 5 was being flushed, 5 is retired here; the next pass closes 5,
            // then flushes 7.
            busy_ = false;
            if (waiting_ >= 0)
                retire(fd);  // replaced while it was flushed
            else
                kept_ = fd;
            changed_.notify_all();
        }
        // Stopping alone does not end the loop: a waiting version is flushed and retired ones are
        // closed first.
        if (stopping_ && waiting_ < 0 && retired_.empty()) return;
    }
}

void FlushQueue::run(int fd) {
    int error = sync_(fd) == 0 ? 0 : (errno ? errno : EIO);
    int dfd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        if (sync_(dfd) != 0 && !error) error = errno ? errno : EIO;
        ::close(dfd);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (error && !failing_) failure_ = std::strerror(error);  // said once until a flush succeeds again
    failing_ = error != 0;
}

}  // namespace carrot
