#include "game/progress/Shop.h"

#include <string>

#include "engine/core/World.h"
#include "game/progress/CarrotBank.h"

namespace game {
namespace {

void setText(const carrot::Ref<carrot::Text>& label, const std::string& text) {
    if (carrot::Text* t = label.get()) t->text = text;
}
void setColour(const carrot::Ref<carrot::Image>& image, const glm::vec4& c) {
    if (carrot::Image* i = image.get()) i->color = c;
}

const glm::vec4 kBuy{0.25f, 0.72f, 0.3f, 1.0f};
const glm::vec4 kTooDear{0.5f, 0.5f, 0.52f, 0.85f};
const glm::vec4 kWear{0.2f, 0.5f, 0.9f, 1.0f};
const glm::vec4 kWorn{0.3f, 0.32f, 0.4f, 1.0f};
const glm::vec4 kTabOn{1.0f, 0.62f, 0.16f, 1.0f};
const glm::vec4 kTabOff{1.0f, 1.0f, 1.0f, 0.2f};

}  // namespace

void Shop::onEnable() {
    // The search runs only while the reference is empty, so opening the panel again reuses the
    // wardrobe already found.
    if (!wardrobe_) wardrobe_ = carrot::Ref<Wardrobe>(world().findComponent<Wardrobe>(true));
    say("");
    Wardrobe* w = wardrobe_.get();
    show(Wardrobe::Kind::Character, w ? w->worn(Wardrobe::Kind::Character) : 0);
}

// Leaving the shop takes off whatever was only tried on.
void Shop::onDisable() {
    if (Wardrobe* w = wardrobe_.get()) w->dressInWorn();
}

// Ownership is tested before the price, so an owned item is not offered for sale again. A balance
// equal to the price is enough: 50 carrots buy an item at 50, 49 do not.
Shop::ItemState Shop::state() const {
    Wardrobe* w = wardrobe_.get();
    if (!w) return ItemState::TooDear;
    if (w->owned(kind_, item_)) return w->worn(kind_) == item_ ? ItemState::Worn : ItemState::Owned;
    return CarrotBank::balance() >= w->price(kind_, item_) ? ItemState::Affordable : ItemState::TooDear;
}

// The pair is stored before refresh(), which reads it back.
void Shop::show(Wardrobe::Kind kind, int item) {
    kind_ = kind;
    item_ = item;
    if (Wardrobe* w = wardrobe_.get()) w->tryOn(kind, item);
    refresh();
}

// Wraps past the end: with 4 items, item 3 gives (3 + 1) % 4 = 0. The count check also keeps the
// modulo from dividing by zero.
void Shop::ShopNext() {
    Wardrobe* w = wardrobe_.get();
    if (!w || w->count(kind_) == 0) return;
    say("");
    show(kind_, (item_ + 1) % w->count(kind_));
}

// The count is added before 1 is taken off, because -1 % 4 is -1 in C++: from item 0 of 4 this
// gives 3.
void Shop::ShopPrev() {
    Wardrobe* w = wardrobe_.get();
    if (!w || w->count(kind_) == 0) return;
    say("");
    show(kind_, (item_ + w->count(kind_) - 1) % w->count(kind_));
}

void Shop::ShopCharacters() {
    Wardrobe* w = wardrobe_.get();
    if (!w || kind_ == Wardrobe::Kind::Character) return;
    say("");
    w->dressInWorn();  // the hat only tried on comes off: the bunnies are shown in the hat that is worn
    show(Wardrobe::Kind::Character, w->worn(Wardrobe::Kind::Character));
}

void Shop::ShopHats() {
    Wardrobe* w = wardrobe_.get();
    if (!w || kind_ == Wardrobe::Kind::Hat) return;
    say("");
    w->dressInWorn();  // the hats are shown on the bunny that is worn, not on one only tried on
    show(Wardrobe::Kind::Hat, w->worn(Wardrobe::Kind::Hat));
}

void Shop::ShopAction() {
    Wardrobe* w = wardrobe_.get();
    if (!w) return;
    const std::string& name = w->name(kind_, item_);
    switch (state()) {
    case ItemState::Worn: say("You are wearing " + name); break;
    case ItemState::Owned:
        w->wear(kind_, item_);
        say("Now wearing " + name);
        break;
    // Buying does not wear the item: the state becomes Owned, the button then reads WEAR, and a
    // second press puts it on.
    case ItemState::Affordable:
        if (w->buy(kind_, item_) == Wardrobe::Purchase::Bought) say(name + " is yours!");
        break;
    case ItemState::TooDear:
        say("Not enough carrots: " + std::to_string(w->price(kind_, item_) - CarrotBank::balance()) + " more to go");
        break;
    }
    refresh();
}

void Shop::say(const std::string& text) { setText(message, text); }

void Shop::refresh() {
    Wardrobe* w = wardrobe_.get();
    if (!w) return;
    const bool characters = kind_ == Wardrobe::Kind::Character;
    setColour(charactersTab, characters ? kTabOn : kTabOff);
    setColour(hatsTab, characters ? kTabOff : kTabOn);
    setText(itemName, w->name(kind_, item_));
    setText(counter, std::to_string(item_ + 1) + " / " + std::to_string(w->count(kind_)));
    setText(bank, std::to_string(CarrotBank::balance()));
    const int price = w->price(kind_, item_);
    switch (state()) {
    case ItemState::Worn:
        setText(priceText, "Owned");
        setText(actionLabel, "WEARING");
        setColour(actionImage, kWorn);
        break;
    case ItemState::Owned:
        setText(priceText, "Owned");
        setText(actionLabel, "WEAR");
        setColour(actionImage, kWear);
        break;
    case ItemState::Affordable:
        setText(priceText, std::to_string(price) + " carrots");
        setText(actionLabel, "BUY");
        setColour(actionImage, kBuy);
        break;
    case ItemState::TooDear:
        setText(priceText, std::to_string(price) + " carrots");
        setText(actionLabel, "NEED " + std::to_string(price));
        setColour(actionImage, kTooDear);
        break;
    }
}

}  // namespace game
