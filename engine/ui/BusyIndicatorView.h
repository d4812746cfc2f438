#pragma once
#include "engine/core/Component.h"

namespace carrot {

// Gives the busy wheel its place on screen: while the wheel runs it spins centred in this element's
// rectangle (the last active view drawn wins) instead of the middle of the screen.
class BusyIndicatorView : public Component {};

}  // namespace carrot
