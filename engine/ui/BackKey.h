#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace carrot {

class Button;

// On a canvas that is a screen of its own over the game (a platform's ad or service screen): while that
// canvas is up, the back key is its own. A release presses `button` when it is pressable and does
// nothing otherwise; either way nothing below hears the key. Of several, the topmost canvas takes it.
class BackKey : public Component {
public:
    Ref<Button> button;
};

}  // namespace carrot
