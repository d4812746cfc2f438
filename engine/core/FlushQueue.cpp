#include "engine/core/FlushQueue.h"

#include <fcntl.h>
#include <unistd.h>

namespace carrot {

FlushQueue::FlushQueue(const std::filesystem::path& file, Sync sync)
    : sync_(sync ? std::move(sync) : Sync([](int fd) { return ::fsync(fd); })),
      folder_(file.has_parent_path() ? file.parent_path().string() : ".") {}

FlushQueue::~FlushQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void FlushQueue::add(int fileFd) {
#if defined(__EMSCRIPTEN__)
    // No threads there, and the browser's storage sync is asynchronous already.
    run(fileFd);
#else
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (waiting_ >= 0) ::close(waiting_);
        waiting_ = fileFd;
        if (!worker_.joinable()) worker_ = std::thread([this] { serve(); });
    }
    changed_.notify_all();
#endif
}

void FlushQueue::flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return waiting_ < 0 && !busy_; });
}

bool FlushQueue::idle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_ < 0 && !busy_;
}

void FlushQueue::serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || waiting_ >= 0; });
        if (waiting_ < 0) return;  // stopping with nothing left
        int fd = waiting_;
        waiting_ = -1;
        busy_ = true;
        lock.unlock();
        run(fd);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

void FlushQueue::run(int fd) {
    sync_(fd);
    ::close(fd);
    int dfd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        sync_(dfd);
        ::close(dfd);
    }
}

}  // namespace carrot
