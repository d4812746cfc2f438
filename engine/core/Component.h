#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace carrot {

class Collider;  // engine/physics

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

// A solid contact that began, as seen from one of the two objects.
struct Collision {
    Object* other = nullptr;      // the object that owns the other collider
    Collider* collider = nullptr;  // the other collider
    std::vector<ContactPoint> contacts;
};

// A behaviour attached to an object. Lifecycle: awake (created), onEnable, start (once, before the
// first per-frame call), inputUpdate / fixedUpdate / update / lateUpdate, onDisable, onDestroy.
class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The most derived type, which the registry knows the component by.
    std::type_index dynamicType() const { return typeid(*this); }

    Object& object() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    World& world() const { return object_->world(); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const { return live_; }
    bool destroyed() const { return destroyed_; }
    bool started() const { return started_; }

    // Delayed calls by name on the game clock; they end with the component.
    void invoke(const std::string& name, float delay, std::function<void()> fn);
    void invokeRepeating(const std::string& name, float first, float interval, std::function<void()> fn);
    void cancelInvoke(const std::string& name);
    void cancelInvoke();
    bool isInvoking(const std::string& name) const;
    // The game time at which the first pending call of that name is due; nullopt when none is.
    std::optional<double> invokeDue(const std::string& name) const;

    // Timed sequences; they end with the component, and when its object is deactivated.
    void startCoroutine(Task task);
    void stopAllCoroutines();

    template <class T>
    T* getComponent() const { return object_->getComponent<T>(); }

    Ref<Component> ref() { return Ref<Component>(shared_from_this()); }

    // The base versions of the four per-step calls tell the world that this type has none, and it stops
    // calling it; an override never calls them.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // Once a frame as soon as its input has been read, before its physics steps: what reads the pointer
    // reads it here, so that the frame's own steps already answer it.
    virtual void inputUpdate() { lacks_ |= kLacksInputUpdate; }
    virtual void fixedUpdate() { lacks_ |= kLacksFixedUpdate; }
    virtual void update() { lacks_ |= kLacksUpdate; }
    virtual void lateUpdate() { lacks_ |= kLacksLateUpdate; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionExit(Object&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}

private:
    friend class Object;
    friend class World;
    static constexpr uint8_t kLacksFixedUpdate = 1, kLacksUpdate = 2, kLacksLateUpdate = 4, kLacksInputUpdate = 8;
    Object* object_ = nullptr;
    uint8_t lacks_ = 0;
    uint8_t listed_ = 0;  // the passes whose lists hold it (the same bits, by pass)
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // onEnable has run and onDisable has not
    bool started_ = false;
    bool destroyed_ = false;
    bool pendingAwake_ = false;
    bool startQueued_ = false;  // waits in the world's list of components to start
    bool gone_ = false;
    uint64_t order_ = 0;  // registration order: components start in it
};

}  // namespace carrot
