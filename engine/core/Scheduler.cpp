/*
 * Runs delayed calls and coroutine sequences against a clock and frame number that the caller
 * passes in. run makes the due calls first, then resumes the sequences whose wait is over, and
 * advance notes when each wakes next. Callbacks may add or cancel entries meanwhile, so cancelling
 * only marks them dead, and compact erases them once nothing is running.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Pool.h"

namespace carrot {

namespace {
// A destroyed owner counts as gone even while its memory is still held.
bool ownerGone(const std::weak_ptr<Component>& owner) {
    auto c = owner.lock();
    return !c || c->destroyed();
}
}  // namespace

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
    // Dropping a coroutine handle does not free its frame, so each one still held is destroyed
    // here.
    for (auto& r : routines_)
        if (r.h) r.h.destroy();
    routines_.clear();
    calls_.clear();
}

void Scheduler::invoke(Component* owner, const std::string& name, double due, float interval,
                       std::function<void()> fn) {
    calls_.push_back(Call{owner->weak_from_this(), owner, name, due, interval,
                          makePooled<std::function<void()>>(std::move(fn))});
}

void Scheduler::cancel(const Component* owner, const std::string& name) {
    // Names need not be unique: every call of this owner with that name is cancelled.
    for (auto& c : calls_)
        if (c.key == owner && c.name == name) c.dead = true;
    if (!running_) compact();
}

void Scheduler::cancelAll(const Component* owner) {
    for (auto& c : calls_)
        if (c.key == owner) c.dead = true;
    stopCoroutines(owner);
    if (!running_) compact();
}

bool Scheduler::pending(const Component* owner, const std::string& name) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return !c.dead && c.key == owner && c.name == name; });
}

std::optional<double> Scheduler::firstDue(const Component* owner, const std::string& name) const {
    std::optional<double> first;
    for (const Call& c : calls_)
        if (!c.dead && c.key == owner && c.name == name && (!first || c.due < *first)) first = c.due;
    return first;
}

void Scheduler::start(Component* owner, Task task, double now, long frame) {
    Task::Handle h = task.release();
    if (!h) return;
    routines_.push_back(Routine{owner->weak_from_this(), owner, h, now, frame});
    // Only the outermost start or run compacts; one nested inside a callback leaves that to it.
    bool outer = !running_;
    running_ = true;  // no compaction while a sequence runs: indices must stay put
    advance(routines_.size() - 1, now, frame);
    if (outer) {
        running_ = false;
        compact();
    }
}

void Scheduler::stopCoroutines(const Component* owner) {
    for (auto& r : routines_)
        if (r.key == owner && !r.dead) {
            r.dead = true;
            // A sequence that stops itself is destroyed once it has suspended again.
            if (r.h && r.h != resuming_) {
                r.h.destroy();
                r.h = {};
            }
        }
}

void Scheduler::advance(size_t i, double now, long frame) {
    Task::Handle h = routines_[i].h;
    // Cleared so that the kind of the previous wait is not taken for the next one.
    h.promise().wait = Task::promise_type::Wait::None;
    // Saved because a sequence may start another, which comes through here before the first has
    // suspended.
    Task::Handle outer = resuming_;
    resuming_ = h;
    h.resume();
    resuming_ = outer;
    Routine& r = routines_[i];  // re-read: the sequence may have started others
    if (r.dead || h.done()) {
        if (r.h) h.destroy();
        r.h = {};
        r.dead = true;
        return;
    }
    auto& p = h.promise();
    // A wait of 0.5 s begun at 10.0 ends in the first run at 10.5 or later; any other suspension
    // in frame 7 ends in frame 8.
    if (p.wait == Task::promise_type::Wait::Seconds) {
        r.wakeAt = now + p.seconds;
        r.wakeFrame = frame;
    } else {
        r.wakeAt = now;
        r.wakeFrame = frame + 1;
    }
}

void Scheduler::run(double now, long frame) {
    bool outer = !running_;
    running_ = true;
    // Calls due now, in order of due time; calls added while running wait for the next frame.
    size_t n = calls_.size();
    // The earliest call is searched for afresh each time, as the one before may have cancelled
    // others or moved its own due time; on a tie the one added first goes first.
    for (;;) {
        size_t best = n;
        for (size_t i = 0; i < n; ++i) {
            const Call& c = calls_[i];
            if (c.dead || c.due > now) continue;
            if (best == n || c.due < calls_[best].due) best = i;
        }
        if (best == n) break;
        Call& c = calls_[best];
        if (ownerGone(c.owner)) {  // destroyed earlier in this frame: its calls end with it
            c.dead = true;
            continue;
        }
        auto fn = c.fn;  // kept alive here: the call may cancel itself or add calls
        if (c.interval >= 0.0f) {
            // Counted from the due time, not from now, so missed repeats are caught up: due at 1.0
            // every 0.5, a run at 2.1 calls it for 1.0, 1.5 and 2.0. The minimum step keeps an
            // interval of 0 from holding the loop here forever.
            c.due += std::max(c.interval, 1e-6f);
        } else {
            // Marked before the call, so that inside it the name no longer counts as pending, and
            // c is not touched after the list may have grown.
            c.dead = true;
        }
        (*fn)();
    }
    // Sequences started by those resumed below lie past this count and wait for the next run.
    size_t m = routines_.size();
    for (size_t i = 0; i < m; ++i) {
        if (routines_[i].dead) continue;
        if (ownerGone(routines_[i].owner)) {
            stopCoroutines(routines_[i].key);
            continue;
        }
        if (routines_[i].wakeAt > now || routines_[i].wakeFrame > frame) continue;
        advance(i, now, frame);
    }
    if (outer) {
        running_ = false;
        compact();
    }
}

void Scheduler::compact() {
    // Dead sequences have had their frames destroyed by now, so dropping the entries is enough;
    // the rest keep their order.
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.dead; }), calls_.end());
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const Routine& r) { return r.dead; }),
                    routines_.end());
}

}  // namespace carrot
