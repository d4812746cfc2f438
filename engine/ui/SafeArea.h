#pragma once
#include "engine/core/Component.h"

namespace carrot {

// Keeps what an element holds inside the screen's safe area (Canvas::safeArea): the element itself
// covers its whole rectangle, so a panel's backdrop still fills the screen, while its children are laid
// out in the part of that rectangle the safe area leaves, clear of notches and rounded corners.
class SafeArea : public Component {};

}  // namespace carrot
