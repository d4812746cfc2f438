#pragma once
#include "game/progress/Wardrobe.h"

namespace carrot {
class World;
}

namespace game {

class Shop;

// The built-in player's visits to the shop. On the start screen, with carrots enough for something it
// does not own yet, it opens the shop, leafs to the cheapest such item (a bunny before a hat), buys it,
// wears it and goes back, pressing the shop's buttons as a person would.
class Shopper {
public:
    // The operation of the button to press next; nullptr when the shop is no business of it now.
    const char* next(carrot::World& world);

private:
    struct Item {
        Wardrobe::Kind kind = Wardrobe::Kind::Character;
        int item = -1;
    };
    static Item cheapestAffordable(const Wardrobe& w);
    const char* inShop(const Shop& shop, const Wardrobe& w);

    Item target_;  // what it came for, until it wears it
    bool leaving_ = false;  // done here: back, until the shop has gone
};

}  // namespace game
