#pragma once
#include <functional>
#include <vector>

namespace game {

// A multicast notification of an outside service: every subscriber is called, in subscription order.
// Subscribers may replace or drop the object that raises it from inside their call.
template <class... A>
class Event {
public:
    using Handler = std::function<void(A...)>;
    void subscribe(Handler h) { handlers_.push_back(std::move(h)); }
    void clear() { handlers_.clear(); }
    size_t size() const { return handlers_.size(); }
    void raise(A... args) const {
        auto copy = handlers_;
        for (auto& h : copy) h(args...);
    }

private:
    std::vector<Handler> handlers_;
};

}  // namespace game
