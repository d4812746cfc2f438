#pragma once
#include <cstddef>
#include <exception>
#include <utility>

// The browser build's library (LLVM 14's) still has coroutines only under std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace carrot::co {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace carrot::co
#else
#include <experimental/coroutine>
namespace carrot::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace carrot::co
#endif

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
        Task get_return_object() { return Task(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        static void* operator new(std::size_t size) { return takeCoroutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) { giveCoroutineFrame(frame, size); }
    };
    using Handle = co::coroutine_handle<promise_type>;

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
