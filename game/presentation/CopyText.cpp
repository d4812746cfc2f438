/*
 * Compares the two labels each frame and writes only on a difference; a missing label skips the
 * copy.
 */
#include "game/presentation/CopyText.h"

namespace game {

void CopyText::start() { copyTo = carrot::Ref<carrot::Text>(getComponent<carrot::Text>()); }

void CopyText::update() {
    carrot::Text* from = copyFrom.get();
    carrot::Text* to = copyTo.get();
    if (from && to && to->text != from->text) to->text = from->text;
}

}  // namespace game
