#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Pool.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace carrot {

class Component;
class World;

// A scene object: name, tag, layer, active flag, transform hierarchy and components.
// Owned by its World; others hold Ref<Object>.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object(World& world, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return world_; }
    Object* parent() const { return transform_.parent() ? &transform_.parent()->object() : nullptr; }
    Object* root();

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool destroyed() const { return destroyed_; }
    bool keptAcrossLoads() const;

    template <class T, class... A>
    T& addComponent(A&&... args) {
        auto c = makePooled<T>(std::forward<A>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    void attach(std::shared_ptr<Component> c);

    // A destroyed component still answers until the end of the frame, as its object does.
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first; includeInactive as asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        T* found = nullptr;
        visit([&](Object& o) {
            if (!found && (includeInactive || o.activeInHierarchy())) found = o.getComponent<T>();
        });
        return found;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        visit([&](Object& o) {
            if (includeInactive || o.activeInHierarchy())
                for (T* t : o.getComponents<T>()) out.push_back(t);
        });
        return out;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added or removed, so that a lookup kept from an earlier frame knows
    // when to look again.
    std::uint32_t componentsVersion() const { return componentsVersion_; }

    // Depth first over this object and its descendants.
    template <class F>
    void visit(F&& f) {
        f(*this);
        for (Transform* c : transform_.children()) c->object().visit(f);
    }

    Ref<Object> ref() { return Ref<Object>(shared_from_this()); }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    void hierarchyChanged();
    void refreshActive();

    World& world_;
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
    std::uint32_t componentsVersion_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool keep_ = false;
    bool gone_ = false;  // deleted at this frame's end
    std::size_t slot_ = 0;  // its place in the world's list of objects
};

}  // namespace carrot
