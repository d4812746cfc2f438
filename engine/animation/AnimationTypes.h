#pragma once

namespace carrot {
class Registry;

// Declares the animation components (clip players and animators, with their clips' data) and their data fields.
void registerAnimationTypes(Registry& r);
}  // namespace carrot
