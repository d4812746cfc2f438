/*
 * Each method sets both panels, so repeating a call changes nothing; an unset panel is skipped.
 */
#include "game/ads/TestScript.h"

namespace game {

void TestScript::Fun01() {
    if (panel01) panel01->setActive(true);
    if (panel02) panel02->setActive(false);
}

void TestScript::Fun02() {
    if (panel01) panel01->setActive(false);
    if (panel02) panel02->setActive(true);
}

}  // namespace game
