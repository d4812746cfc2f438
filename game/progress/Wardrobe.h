#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Content.h"
#include "engine/core/Ref.h"
#include "game/shared/PrefKeys.h"

namespace game {

// A bunny of the shop: the runner's own parts in other colours, with other ears. A colour left out (all
// zero) is the model's own.
struct CharacterLook {
    std::string name;
    int price = 0;
    glm::vec4 fur{0.0f};
    glm::vec4 ears{0.0f};
    glm::vec4 nose{0.0f};
    glm::vec3 earScale{1.0f};
    float earTilt = 0.0f;  // degrees outward, on top of the model's own
};

// A hat of the shop, worn on the head; the first one of the list is usually none at all.
struct HatLook {
    std::string name;
    int price = 0;
    carrot::Prefab hat;  // none: no hat
};

// On the runner: the characters and hats a player can own, which are owned and which are worn, and
// dressing the model in them. Items are bought with banked carrots; the first of each list is owned
// from the start. What is owned and worn lives in the store.
class Wardrobe : public carrot::Component {
public:
    enum class Kind { Character, Hat };

    std::vector<CharacterLook> characters;
    std::vector<HatLook> hats;
    carrot::Ref<carrot::Object> body;  // the model's parts: Torso, Head, EarL, EarR, Nose, Tail, LegL, LegR

    static constexpr int kMostItems = 31;  // owned items are bits of one stored value

    void start() override;

    int count(Kind kind) const;
    const std::string& name(Kind kind, int item) const;
    int price(Kind kind, int item) const;
    bool owned(Kind kind, int item) const;
    int worn(Kind kind) const;

    enum class Purchase { Bought, AlreadyOwned, NotEnoughCarrots, NoSuchItem };
    // Pays for the item from the bank and owns it, in one write of the store.
    Purchase buy(Kind kind, int item);
    // Wears an owned item; false when it is not owned.
    bool wear(Kind kind, int item);

    // Dresses the model in an item without wearing it (the shop's preview), or back in what is worn.
    void tryOn(Kind kind, int item);
    void dressInWorn();

    static const char* ownedKey(Kind kind) { return kind == Kind::Character ? PrefKeys::OwnedCharacters : PrefKeys::OwnedHats; }
    static const char* wornKey(Kind kind) { return kind == Kind::Character ? PrefKeys::Character : PrefKeys::Hat; }

private:
    void dress(int character, int hat);
    carrot::Object* part(const char* name) const;

    // An ear as the model has it, and the point of its root on the head (in the body's space), which
    // every bunny's ear keeps: a tilt turns the ear about its root, a longer ear grows away from it.
    struct Ear {
        glm::vec3 scale{1.0f};
        glm::vec3 euler{0.0f};
        glm::vec3 root{0.0f};
        float halfLength = 0.0f;  // the ear mesh's own, before any scale
    };
    void measureEar(const char* name, Ear& ear);
    Ear earL_, earR_;
    static constexpr size_t kPartCount = 8;
    std::array<glm::vec4, kPartCount> own_{};  // the model's colours, part by part
    bool measured_ = false;
    carrot::Ref<carrot::Object> hatWorn_;
    int dressedCharacter_ = -1, dressedHat_ = -1;
};

}  // namespace game
