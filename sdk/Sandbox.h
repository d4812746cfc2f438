#pragma once
#include <string>

namespace carrot {
class App;
}

namespace sdk {

// Puts the sandbox ad networks and games service behind the game's platform interfaces.
// False with a message when the harness's --ads text cannot be read.
bool setupSandbox(carrot::App& app, std::string& error);

}  // namespace sdk
