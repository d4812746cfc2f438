#include "sdk/Sandbox.h"

#include "engine/app/App.h"

namespace sdk {

bool setupSandbox(carrot::App&, std::string&) { return true; }

}  // namespace sdk
