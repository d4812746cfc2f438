#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace carrot {

// A component type with one recorded instance for the whole process; the recorded instance's object
// survives scene loads. T derives from SingletonComponent<T>.
template <class T>
class SingletonComponent : public Component {
public:
    // What becomes of a copy created while another instance is recorded.
    enum class LaterCopies { Destroyed, KeptAlive };

protected:
    // The recorded instance; when none is live, any loaded T, recorded now and kept across loads.
    static T* recordedInstance() {
        if (!_instance || _instance->destroyed()) {
            _instance.reset();
            if (World* w = World::current())
                if (T* found = w->findComponent<T>()) {
                    _instance = Ref<T>(found);
                    w->dontDestroyOnLoad(found->object());
                }
        }
        return _instance.get();
    }

    // Records this copy and keeps its object across loads when no live instance is recorded (true).
    // Otherwise a later copy removes its object or lives on with its scene, as `later` says.
    bool claimInstance(LaterCopies later) {
        if (!_instance || _instance->destroyed()) {
            recordInstance();
            world().dontDestroyOnLoad(object());
            return true;
        }
        if (later == LaterCopies::Destroyed && _instance.get() != this) world().destroy(object());
        return false;
    }

    // Records this copy whatever was recorded before.
    void recordInstance() { _instance = Ref<T>(static_cast<T*>(this)); }

    static inline Ref<T> _instance;
};

}  // namespace carrot
