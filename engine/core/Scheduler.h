#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"

namespace carrot {

class Component;

// Delayed calls and timed sequences on the game clock, each owned by a component.
class Scheduler {
public:
    ~Scheduler();
    void invoke(Component* owner, const std::string& name, double due, float interval, std::function<void()> fn);
    void cancel(const Component* owner, const std::string& name);
    void cancelAll(const Component* owner);
    bool pending(const Component* owner, const std::string& name) const;
    // When the first pending call of that name is due; nullopt when none is.
    std::optional<double> firstDue(const Component* owner, const std::string& name) const;

    // Runs the sequence at once up to its first wait.
    void start(Component* owner, Task task, double now, long frame);
    void stopCoroutines(const Component* owner);

    // Runs every call and sequence that is due at `now` (frame number `frame`).
    void run(double now, long frame);
    void clear();
    size_t size() const { return calls_.size() + routines_.size(); }

private:
    struct Call {
        std::weak_ptr<Component> owner;
        const Component* key;
        std::string name;
        double due;
        float interval;  // < 0: once
        std::shared_ptr<const std::function<void()>> fn;  // shared: a repeating call runs without copying it
        bool dead = false;
    };
    struct Routine {
        std::weak_ptr<Component> owner;
        const Component* key;
        Task::Handle h;
        double wakeAt;
        long wakeFrame;
        bool dead = false;
    };
    void advance(size_t index, double now, long frame);
    void compact();

    std::vector<Call> calls_;
    std::vector<Routine> routines_;
    bool running_ = false;
    Task::Handle resuming_;
};

}  // namespace carrot
