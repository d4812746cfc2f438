#pragma once

namespace game {

// The game scene's place in the scene list, which the start-up chain and the screens load it by.
constexpr int kGameSceneIndex = 1;

}  // namespace game
