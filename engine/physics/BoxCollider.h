#pragma once
#include "engine/physics/Collider.h"

namespace carrot {

// A box of `size` around `center`, in the object's local axes.
class BoxCollider : public Collider {
public:
    BoxCollider() = default;
};

}  // namespace carrot
