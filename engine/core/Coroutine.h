#pragma once
#include <coroutine>
#include <cstddef>
#include <exception>
#include <utility>

namespace carrot {

// Coroutine frames of a size class are kept for the next sequence once one ends: the sequences started
// at every pickup or effect allocate nothing once as many have run at once.
void* takeCoroutineFrame(std::size_t size);
void giveCoroutineFrame(void* frame, std::size_t size);

// A timed sequence: a coroutine that waits with `co_await seconds(t)` or `co_await nextFrame()`.
// Start it with Component::startCoroutine; it runs at once up to its first wait.
class Task {
public:
    struct promise_type {
        enum class Wait { None, Seconds, Frame } wait = Wait::None;
        float seconds = 0.0f;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        static void* operator new(std::size_t size) { return takeCoroutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) { giveCoroutineFrame(frame, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Task() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

struct WaitSeconds {
    float t;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept {
        h.promise().wait = Task::promise_type::Wait::Seconds;
        h.promise().seconds = t;
    }
    void await_resume() const noexcept {}
};
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept { h.promise().wait = Task::promise_type::Wait::Frame; }
    void await_resume() const noexcept {}
};

inline WaitSeconds seconds(float t) { return WaitSeconds{t}; }
inline WaitFrame nextFrame() { return WaitFrame{}; }

}  // namespace carrot
