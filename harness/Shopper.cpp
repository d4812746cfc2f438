#include "harness/Shopper.h"

#include "engine/core/World.h"
#include "game/progress/CarrotBank.h"
#include "game/progress/Shop.h"
#include "game/run/gamemanager.h"

namespace game {

Shopper::Item Shopper::cheapestAffordable(const Wardrobe& w) {
    Item best;
    int bestPrice = CarrotBank::balance() + 1;
    for (Wardrobe::Kind kind : {Wardrobe::Kind::Character, Wardrobe::Kind::Hat})
        for (int i = 0; i < w.count(kind); ++i)
            if (!w.owned(kind, i) && w.price(kind, i) < bestPrice) {
                best = {kind, i};
                bestPrice = w.price(kind, i);
            }
    return best;
}

const char* Shopper::next(carrot::World& world) {
    Shop* shop = shop_.get(world, true);
    Wardrobe* w = wardrobe_.get(world, true);
    if (!shop || !w) return nullptr;
    if (gamemanager::runBunny) visited_ = false;
    if (shop->object().activeInHierarchy()) {
        const Seen now{shop->kind(), shop->item(), static_cast<int>(shop->state())};
        worked_ = !(now == seen_);
        seen_ = now;
        visited_ = true;
        return leaving_ ? "CancelBtn" : inShop(*shop, *w);
    }
    leaving_ = false;
    if (visited_) return nullptr;
    target_ = cheapestAffordable(*w);
    return target_.item >= 0 ? "ShopBtn" : nullptr;
}

const char* Shopper::inShop(const Shop& shop, const Wardrobe& w) {
    if (target_.item < 0) target_ = cheapestAffordable(w);
    if (target_.item < 0) {
        leaving_ = true;
        return "CancelBtn";
    }
    if (shop.kind() != target_.kind) return target_.kind == Wardrobe::Kind::Hat ? "ShopHats" : "ShopCharacters";
    if (shop.item() != target_.item) return "ShopNext";
    switch (shop.state()) {
    case Shop::ItemState::Affordable:
    case Shop::ItemState::Owned: return "ShopAction";  // buy, then wear
    case Shop::ItemState::Worn:
    case Shop::ItemState::TooDear: break;
    }
    target_ = {};
    leaving_ = true;
    return "CancelBtn";
}

}  // namespace game
