#pragma once

namespace carrot {
class App;
}

namespace game {

// Wires the game into the app's harness: the dump's sections of the game, the games record, the autoplayer.
void setupGame(carrot::App& app);

}  // namespace game
