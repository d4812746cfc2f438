#include "engine/app/BuildInfo.h"

#include "carrot_build_id.h"  // made at every build from the source's commit

namespace carrot {

const char* buildPlatform() {
#ifdef __EMSCRIPTEN__
    return "wasm";
#else
    return "native";
#endif
}

const char* buildId() { return CARROT_BUILD_ID; }

}  // namespace carrot
