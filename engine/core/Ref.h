#pragma once
#include <memory>

namespace carrot {

// A weak handle to an object or component: reads as none once the target has been deleted
// (at the end of the frame in which it was destroyed).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : p_(p), raw_(p.get()) {}
    template <class U>
    Ref(const Ref<U>& o) : p_(o.weak()), raw_(o.get()) {}
    explicit Ref(T* raw) {
        if (raw) {
            p_ = std::static_pointer_cast<T>(raw->shared_from_this());
            raw_ = raw;
        }
    }

    // All of the game runs on one thread, so a target alive now stays alive while the caller uses it:
    // asking whether it has gone is enough, without taking a share of it on every call.
    T* get() const { return p_.expired() ? nullptr : raw_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return !p_.expired(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    const std::weak_ptr<T>& weak() const { return p_; }
    void reset() {
        p_.reset();
        raw_ = nullptr;
    }

private:
    std::weak_ptr<T> p_;
    T* raw_ = nullptr;
};

}  // namespace carrot
