#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace carrot {

class SceneManager;

// A part of the engine that takes part in the frame (physics, drawing, audio).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void frameStart() {}        // input has been read; before the physics steps
    virtual void physicsStep(float) {}  // after the components' physics-step calls
    virtual void draw() {}
    virtual void endFrame() {}  // after destruction, before the next frame
    virtual void sceneUnloaded() {}  // the objects of the scene that ends are gone; the next is not built yet
};

// The running game: every loaded object, the frame loop and the clocks.
class World {
public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr float kMaxCatchUp = 0.333f;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* current();

    Object& createObject(std::string name, Object* parent = nullptr);
    void destroy(Object& o);     // deferred to the end of the frame
    void destroy(Component& c);  // deferred to the end of the frame
    void dontDestroyOnLoad(Object& o);

    Object* find(std::string_view name) const;  // active objects; "A/B" finds child B of root A
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findComponent(bool includeInactive = false) const {
        for (auto& o : objects_)
            if (o && !o->destroyed_ && (includeInactive || o->activeInHierarchy_))
                if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (o && !o->destroyed_ && (includeInactive || o->activeInHierarchy_))
                for (T* t : o->getComponents<T>()) out.push_back(t);
        return out;
    }
    // Every object not yet deleted (destroyed ones until the end of their frame), in creation order.
    const std::vector<std::shared_ptr<Object>>& objects() const;
    size_t liveObjectCount() const;

    // One frame in the engine's order: input calls, physics steps, per-frame, delayed calls and sequences,
    // late, draw, destruction.
    void frame(float dt);

    Scheduler& scheduler() { return scheduler_; }
    void addSystem(WorldSystem* s) { systems_.push_back(s); }
    void removeSystem(WorldSystem* s);
    // The world's own instance of a system, created on first use and kept until the world ends
    // (after every object is gone).
    template <class T>
    T& ensureSystem() {
        if (T* t = system<T>()) return *t;
        auto s = std::make_unique<T>();
        T& ref = *s;
        ownedSystems_.push_back(std::move(s));
        addSystem(&ref);
        return ref;
    }
    template <class T>
    T* system() const {
        for (auto* s : systems_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }

    // Object building: components added inside a build are awoken and enabled when it ends,
    // so that data can be set on them first.
    void beginBuild() { ++building_; }
    void endBuild();

    // Unloads every object not kept across loads (used by scene loading, at the end of a frame).
    void unloadScene();
    void markLevelLoaded();
    void setEndOfFrameAction(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

    SceneManager* scenes() const { return scenes_; }
    void setScenes(SceneManager* s) { scenes_ = s; }

    struct Clock {
        double time = 0.0;
        double levelLoadTime = 0.0;
        float deltaTime = 0.0f;
        float accumulator = 0.0f;
        long frameCount = 0;
        bool inPhysics = false;
    };
    const Clock& clock() const { return clock_; }

private:
    friend class Object;
    friend class Component;
    void registerComponent(Component& c);
    void componentStateChanged(Component& c);  // re-evaluate awake / enable / disable
    void startPending();
    enum Pass { kFixedPass, kUpdatePass, kLatePass, kInputPass, kPasses };
    static constexpr uint8_t passBit(int pass) { return static_cast<uint8_t>(1u << pass); }  // as Component's lacks_
    template <class F>
    void dispatch(Pass pass, F&& f);
    void list(Component& c);    // into the lists of the passes it may take part in
    void unlist(Component& c);  // out of every pass list that holds it
    void compactPasses();
    void compactObjects() const;
    void flushDestroyed();
    void destroyNow(Object& o);
    void destroyComponentNow(Component& c);

    // In creation order. A deleted object leaves an empty slot behind, so that deleting costs what was
    // deleted rather than a sweep of every object; the empty slots are swept out together once they are a
    // quarter of the list (and whenever the list is handed out).
    mutable std::vector<std::shared_ptr<Object>> objects_;
    mutable size_t emptyObjectSlots_ = 0;
    std::vector<Object*> deleted_;  // the objects the flush under way deletes, roots and descendants
    // For each pass, the live components that may have that call, in registration order: one enters when
    // it becomes live; one no longer live or without the call leaves an empty entry that keeps its order
    // (found again by it, by that order, when it comes back), swept out once a quarter of the list is empty.
    // A pass calls the entries registered before it began, so one created during it waits for the next.
    struct PassEntry {
        Component* component;  // nullptr: left
        uint64_t order;
    };
    std::vector<PassEntry> passes_[kPasses];
    size_t emptyPassEntries_[kPasses] = {};
    int activePass_ = -1;
    size_t passCursor_ = 0;  // the entry the active pass is at
    std::vector<Component*> toStart_;  // live and not started, by the time they became live
    uint64_t nextOrder_ = 0;
    std::vector<Component*> pendingAwake_;
    std::vector<Object*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<Object*> holdersOfGone_;  // objects whose own components were destroyed (not with them)
    std::vector<std::function<void()>> endOfFrame_;
    std::vector<WorldSystem*> systems_;
    std::vector<std::unique_ptr<WorldSystem>> ownedSystems_;
    Scheduler scheduler_;
    Clock clock_;
    SceneManager* scenes_ = nullptr;
    int building_ = 0;
    bool componentsDirty_ = false;
};

}  // namespace carrot
