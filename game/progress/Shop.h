#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progress/Wardrobe.h"

namespace game {

// The shop panel: leafs through the wardrobe's characters or hats, dressing the runner in each to show
// it, and buys the one shown with banked carrots or wears it. Its one action button says what a press
// will do (buy at a price, not enough carrots, wear, worn) and a line under it says what a press did.
class Shop : public carrot::Component {
public:
    carrot::Ref<carrot::Text> itemName;
    carrot::Ref<carrot::Text> counter;
    carrot::Ref<carrot::Text> priceText;
    carrot::Ref<carrot::Text> bank;
    carrot::Ref<carrot::Text> actionLabel;
    carrot::Ref<carrot::Image> actionImage;
    carrot::Ref<carrot::Text> message;
    carrot::Ref<carrot::Image> charactersTab;
    carrot::Ref<carrot::Image> hatsTab;

    enum class ItemState { Worn, Owned, Affordable, TooDear };

    void onEnable() override;
    void onDisable() override;

    // Buttons.
    void ShopNext();
    void ShopPrev();
    void ShopCharacters();
    void ShopHats();
    void ShopAction();

    Wardrobe::Kind kind() const { return kind_; }
    int item() const { return item_; }
    ItemState state() const;
    Wardrobe* wardrobe() const { return wardrobe_.get(); }

private:
    void show(Wardrobe::Kind kind, int item);
    void refresh();
    void say(const std::string& text);

    carrot::Ref<Wardrobe> wardrobe_;
    Wardrobe::Kind kind_ = Wardrobe::Kind::Character;
    int item_ = 0;
};

}  // namespace game
