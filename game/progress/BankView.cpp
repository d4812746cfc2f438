/*
 * Copies the banked balance to the Text beside it.
 */
#include "game/progress/BankView.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/progress/CarrotBank.h"

namespace game {

void BankView::onEnable() {
    // A balance is never negative, so -1 forces a rewrite on enabling.
    shown_ = -1;
    update();
}

void BankView::update() {
    const int balance = CarrotBank::balance();
    if (balance == shown_) return;
    shown_ = balance;
    if (auto* t = getComponent<carrot::Text>()) t->text = std::to_string(balance);
}

}  // namespace game
