#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace carrot {

class World;

// A pressable area: a press calls the operation named `operation` on `target` (declared with
// Registry .operation(...); with no target, on the nearest of the button's own object and its
// ancestors that declares it, so a template of buttons can serve the controller it is placed under). A press is the pointer going
// down and coming up over the same button; the hit goes to the topmost raycast-target image or label
// under the pointer and then to the nearest enabled Button on it or above it. Presses read the
// pointer without consuming it, so swipe detectors see the same input.
// `targetName` instead names the target among the objects loaded at the press, kept ones included:
// a singleton made in another scene and kept across loads cannot be a path in this scene's data.
class Button : public Component {
public:
    bool interactable = true;
    Ref<Object> target;
    std::string targetName;  // when set, the target is the loaded object of that name at the press
    std::string operation;

    // Active, enabled and interactable.
    bool pressable() const;
    // Calls the bound operation; false (and a log line) when the target is gone or lacks it.
    bool press();

    // The harness's click: presses the topmost pressable button on screen bound to `operation`.
    // False when there is none or its operation could not be called.
    static bool pressByOperation(World& world, const std::string& operation);

private:
    bool call(Object& t);
};

}  // namespace carrot
