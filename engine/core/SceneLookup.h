#pragma once
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace carrot {

// A component of type T found at most once per scene load and then held by a weak handle: a search of
// the whole world in every frame costs more the more the world holds, most of all where there is none.
template <class T>
class SceneLookup {
public:
    T* get(const World& w, bool includeInactive = false) {
        const double loaded = w.clock().levelLoadTime;
        if (!looked_ || loaded != loadedAt_ || (hadOne_ && !found_)) {
            looked_ = true;
            loadedAt_ = loaded;
            T* t = w.findComponent<T>(includeInactive);
            hadOne_ = t != nullptr;
            found_ = Ref<T>(t);
        }
        return found_.get();
    }

private:
    Ref<T> found_;
    double loadedAt_ = 0.0;
    bool looked_ = false, hadOne_ = false;
};

}  // namespace carrot
