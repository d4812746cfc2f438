#include "game/progress/Wardrobe.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/MeshFilter.h"
#include "game/progress/CarrotBank.h"
#include "game/shared/PrefKeys.h"

namespace game {

namespace Prefs = carrot::Prefs;

namespace {

// The model's parts, the fur first, then the ears and the nose.
const char* const kPartNames[] = {"Torso", "Head", "Tail", "LegL", "LegR", "EarL", "EarR", "Nose"};
// Indexes into kPartNames, and own_ is filled in the same order. Parts 0 to 4 take the fur colour,
// so kFur equals kEarL: the ears begin where the fur ends.
constexpr size_t kFur = 5, kEarL = 5, kEarR = 6, kNose = 7;

carrot::MeshFilter* mesh(carrot::Object* o) { return o ? o->getComponent<carrot::MeshFilter>() : nullptr; }

}  // namespace

void Wardrobe::measureEar(const char* name, Ear& ear) {
    carrot::Object* e = part(name);
    if (!e) return;
    carrot::Transform& t = e->transform();
    ear.scale = t.localScale();
    ear.euler = t.localEulerAngles();
    const carrot::MeshFilter* f = mesh(e);
    ear.halfLength = f ? f->size.y * 0.5f : 0.0f;
    // The ear stands along its own up axis: its root is the lower end.
    ear.root = t.localPosition() - t.localRotation() * glm::vec3(0.0f, ear.halfLength * ear.scale.y, 0.0f);
}

void Wardrobe::start() {
    measureEar("EarL", earL_);
    measureEar("EarR", earR_);
    for (size_t i = 0; i < kPartCount; ++i)
        if (carrot::MeshFilter* f = mesh(part(kPartNames[i]))) own_[i] = f->color;
    measured_ = true;
    dressInWorn();
}

// Entries past the 31st are not counted, so the highest item is 30 and the sign bit of the stored
// mask stays clear.
int Wardrobe::count(Kind kind) const {
    const size_t n = kind == Kind::Character ? characters.size() : hats.size();
    return static_cast<int>(std::min<size_t>(n, kMostItems));
}

const std::string& Wardrobe::name(Kind kind, int item) const {
    static const std::string none;
    if (item < 0 || item >= count(kind)) return none;
    return kind == Kind::Character ? characters[static_cast<size_t>(item)].name : hats[static_cast<size_t>(item)].name;
}

// A negative price counts as 0, so a purchase cannot add carrots.
int Wardrobe::price(Kind kind, int item) const {
    if (item < 0 || item >= count(kind)) return 0;
    return std::max(0, kind == Kind::Character ? characters[static_cast<size_t>(item)].price
                                               : hats[static_cast<size_t>(item)].price);
}

bool Wardrobe::owned(Kind kind, int item) const {
    if (item < 0 || item >= count(kind)) return false;
    // The first item is everyone's; a price of nothing is as good as owned.
    if (item == 0 || price(kind, item) == 0) return true;
    // Item n is bit n: a stored 6 (binary 110) means items 1 and 2 are owned.
    return (static_cast<uint32_t>(Prefs::getInt(ownedKey(kind))) >> item) & 1u;
}

int Wardrobe::worn(Kind kind) const {
    const int w = Prefs::getInt(wornKey(kind));
    // A stored item that is no longer on sale or not owned (a store from elsewhere) wears the first.
    return owned(kind, w) ? w : 0;
}

Wardrobe::Purchase Wardrobe::buy(Kind kind, int item) {
    if (item < 0 || item >= count(kind)) return Purchase::NoSuchItem;
    if (owned(kind, item)) return Purchase::AlreadyOwned;
    const int cost = price(kind, item);
    if (CarrotBank::balance() < cost) return Purchase::NotEnoughCarrots;
    const auto mask = static_cast<uint32_t>(Prefs::getInt(ownedKey(kind))) | (1u << item);
    // Paid and owned together: a crash between two writes would take the carrots and give nothing.
    Prefs::setInts({{PrefKeys::BankedCarrots, CarrotBank::plus(-cost)}, {ownedKey(kind), static_cast<int32_t>(mask)}});
    return Purchase::Bought;
}

// The store is written first because dressInWorn() reads it. That call also takes off anything of
// the other kind that was only tried on.
bool Wardrobe::wear(Kind kind, int item) {
    if (!owned(kind, item)) return false;
    Prefs::setInt(wornKey(kind), item);
    dressInWorn();
    return true;
}

// The other kind stays as it is dressed now, so a hat being tried on remains while characters are
// leafed through. Before anything is dressed (-1), the worn item stands in.
void Wardrobe::tryOn(Kind kind, int item) {
    if (item < 0 || item >= count(kind)) return;
    if (kind == Kind::Character)
        dress(item, dressedHat_ < 0 ? worn(Kind::Hat) : dressedHat_);
    else
        dress(dressedCharacter_ < 0 ? worn(Kind::Character) : dressedCharacter_, item);
}

void Wardrobe::dressInWorn() { dress(worn(Kind::Character), worn(Kind::Hat)); }

carrot::Object* Wardrobe::part(const char* name) const {
    carrot::Object* b = body.get();
    carrot::Transform* t = b ? b->transform().find(name) : nullptr;
    return t ? &t->object() : nullptr;
}

void Wardrobe::dress(int character, int hat) {
    if (character != dressedCharacter_ && character >= 0 && character < count(Kind::Character) && measured_) {
        const CharacterLook& c = characters[static_cast<size_t>(character)];
        for (size_t i = 0; i < kPartCount; ++i) {
            const glm::vec4& colour = i < kFur ? c.fur : i == kNose ? c.nose : c.ears;
            if (carrot::MeshFilter* f = mesh(part(kPartNames[i]))) f->color = colour == glm::vec4(0.0f) ? own_[i] : colour;
        }
        const std::pair<size_t, const Ear*> ears[] = {{kEarL, &earL_}, {kEarR, &earR_}};
        for (auto [index, base] : ears) {
            carrot::Object* e = part(kPartNames[index]);
            if (!e) continue;
            carrot::Transform& t = e->transform();
            const glm::vec3 scale = base->scale * c.earScale;
            t.setLocalScale(scale);
            // Tilted away from the head about its root: the left ear one way, the right one the other.
            const float out = base == &earL_ ? c.earTilt : -c.earTilt;
            t.setLocalEulerAngles(base->euler + glm::vec3(0.0f, 0.0f, out));
            t.setLocalPosition(base->root + t.localRotation() * glm::vec3(0.0f, base->halfLength * scale.y, 0.0f));
        }
        dressedCharacter_ = character;
    }
    if (hat != dressedHat_ && hat >= 0 && hat < count(Kind::Hat)) {
        if (carrot::Object* old = hatWorn_.get()) world().destroy(*old);
        hatWorn_.reset();
        carrot::Object* head = part("Head");
        const carrot::Prefab& p = hats[static_cast<size_t>(hat)].hat;
        if (head && p) {
            carrot::Transform& h = head->transform();
            carrot::Object& o = carrot::Content::instantiate(world(), p, h.position(), h.rotation());
            o.transform().setParent(&h, false);
            o.transform().setLocalPosition(glm::vec3(0.0f));
            o.transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            o.transform().setLocalScale(glm::vec3(1.0f));
            hatWorn_ = o.ref();
        }
        dressedHat_ = hat;
    }
}

}  // namespace game
