#pragma once
#include "engine/core/SceneLookup.h"
#include "game/progress/Shop.h"
#include "game/progress/Wardrobe.h"

namespace carrot {
class World;
}

namespace game {

// The built-in player's visits to the shop. On the start screen, with carrots enough for something it
// does not own yet, it opens the shop, leafs to the cheapest such item (of the bunnies, then the hats, the
// first at the lowest price), buys it, wears it and goes back, pressing the shop's buttons as a person would.
class Shopper {
public:
    // The operation of the button to press next; nullptr when the shop is no business of it now. One
    // visit between runs.
    const char* next(carrot::World& world);
    // Whether the shop changed after the last of its buttons was pressed: the same button may be
    // pressed again at once (the next item after the next).
    bool lastPressWorked() const { return worked_; }

private:
    struct Item {
        Wardrobe::Kind kind = Wardrobe::Kind::Character;
        int item = -1;
    };
    static Item cheapestAffordable(const Wardrobe& w);
    const char* inShop(const Shop& shop, const Wardrobe& w);

    struct Seen {
        Wardrobe::Kind kind;
        int item;
        int state;
        bool operator==(const Seen&) const = default;
    };

    Item target_;  // what it came for, until it wears it
    bool leaving_ = false;  // done here: back, until the shop has gone
    bool visited_ = false;  // since the last run
    Seen seen_{};
    bool worked_ = false;
    carrot::SceneLookup<Shop> shop_;
    carrot::SceneLookup<Wardrobe> wardrobe_;
};

}  // namespace game
