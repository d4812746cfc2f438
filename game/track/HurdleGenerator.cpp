#include "game/track/HurdleGenerator.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "game/shared/RoadRandom.h"
#include "engine/core/World.h"

namespace game {
namespace {

bool contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

glm::quat yawTurn(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)); }

}  // namespace

// Identity stands in when the template has no usable transform. A four-number "quaternion" wins
// over a three-number "rotation"; its order is w, x, y, z, as the glm constructor takes it.
glm::quat templateRotation(const carrot::Prefab& p) {
    if (!p || !p.data->is_object() || !p.data->contains("transform")) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const carrot::Json& t = (*p.data)["transform"];
    if (t.contains("quaternion") && t["quaternion"].is_array() && t["quaternion"].size() == 4) {
        const carrot::Json& q = t["quaternion"];
        return glm::normalize(glm::quat(q[0].get<float>(), q[1].get<float>(), q[2].get<float>(), q[3].get<float>()));
    }
    if (t.contains("rotation") && t["rotation"].is_array() && t["rotation"].size() == 3) {
        const carrot::Json& e = t["rotation"];
        return carrot::Transform::fromEuler(glm::vec3(e[0].get<float>(), e[1].get<float>(), e[2].get<float>()));
    }
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void HurdleGenerator::start() {
    // A row moved ahead before it ever started has been laid out already.
    if (captured_) return;
    layout(true);
}

void HurdleGenerator::resetHurdle() {
    // Captured only once, and before any item is placed: items become children of the slots, so a
    // later walk would list them as entries and shift the slot numbers.
    if (!captured_) capture();
    clearSlots(nullptr);
    layout(false);
}

void HurdleGenerator::capture() {
    arr.assign(3, 0);
    child.clear();
    object().visit([this](carrot::Object& o) {
        if (o.activeInHierarchy()) child.push_back(o.ref());
    });
    carrotGroups_.clear();
    for (const carrot::Prefab& h : hurdles) carrotGroups_.push_back(contains(h.name(), "Coin"));
    captured_ = true;
}

bool HurdleGenerator::carrotGroup(int c) const {
    const size_t i = static_cast<size_t>(c);
    return i < carrotGroups_.size() ? carrotGroups_[i] != 0 : contains(hurdles[i].name(), "Coin");
}

carrot::Object* HurdleGenerator::slot(int b) const {
    if (b < 0 || static_cast<size_t>(b) >= child.size()) return nullptr;
    return child[b].get();
}

void HurdleGenerator::warnOnce(Warning w, const std::string& line) {
    if (warned_ & w) return;
    warned_ |= w;
    carrot::Log::write(object().name + ": " + line);
}

void HurdleGenerator::clearSlots(const std::string* logAs) {
    // Entry 0 is the row itself, whose first child would be a slot, so the walk begins at 1.
    for (size_t i = 1; i < child.size(); ++i) {
        carrot::Object* s = child[i].get();
        if (!s || s->transform().children().empty()) continue;
        carrot::Object& held = s->transform().children().front()->object();
        // Taken out of the slot now; the object itself goes at the end of the frame.
        held.transform().setParent(nullptr, true);
        held.setActive(false);
        world().destroy(held);
        if (logAs) carrot::Log::write("clean " + *logAs);
    }
}

int HurdleGenerator::drawObstacleWithoutCoin() {
    bool any = false;
    for (size_t h = 0; h < hurdles.size(); ++h) any = any || !carrotGroup(static_cast<int>(h));
    if (!any) {
        warnOnce(kOnlyGroups, "every obstacle template is a carrot group; the slot stays empty");
        return -1;
    }
    int c;
    do c = roadRandom().range(0, static_cast<int>(hurdles.size()));
    while (carrotGroup(c));
    return c;
}

// The copy stands at the slot but is not yet its child, so layout can still turn or move it first.
carrot::Object* HurdleGenerator::place(const carrot::Prefab& p, int b) {
    carrot::Object* s = slot(b);
    if (!p || !s) return nullptr;
    return &carrot::Content::instantiate(world(), p, s->transform().position(), templateRotation(p));
}

void HurdleGenerator::layout(bool atStart) {
    ContainCoins = false;
    containBig = false;
    if (atStart) capture();
    if (hurdles.empty()) {
        warnOnce(kNoObstacles, "no obstacle templates; the row stays empty");
        return;
    }
    if (child.size() < 4) {
        warnOnce(kNoSlots, "a row needs three slots; the row stays empty");
        return;
    }

    int i = 0;
    int p = 0;
    while (true) {
        int b;
        do b = roadRandom().range(1, 4);
        while (b == p);
        int c = roadRandom().range(0, static_cast<int>(hurdles.size()));
        if (ContainCoins && carrotGroup(c)) c = drawObstacleWithoutCoin();
        if (atStart) arr[i] = b;

        carrot::Object* item = c >= 0 ? place(hurdles[c], b) : nullptr;
        if (item) {
            const std::string& name = item->name;
            carrot::Transform& t = item->transform();
            if (contains(name, "R")) t.setRotation(yawTurn(90.0f * static_cast<float>(roadRandom().range(-1, 2))));
            if (atStart && contains(name, "Z"))
                t.setRotation(yawTurn(roadRandom().range(0, 2) == 0 ? 90.0f : -90.0f));
            if (contains(name, "B")) {
                t.setPosition(slot(2)->transform().position());
                clearSlots(atStart ? &name : nullptr);
                containBig = true;
                b = 2;
                i = 3;
            }
            t.setParent(&slot(b)->transform(), true);
            if (contains(name, "Coin")) ContainCoins = true;
        }
        if (!atStart && !containBig) arr[i] = b;
        ++i;
        if (i >= 2) break;
        p = b;
    }
    if (containBig) return;

    int third;
    do third = roadRandom().range(1, 4);
    while (third == arr[0] || third == arr[1]);
    arr[2] = third;

    const carrot::Prefab* pick = nullptr;
    if (ContainCoins) {
        int c = drawObstacleWithoutCoin();
        if (c >= 0) pick = &hurdles[c];
    } else if (!coins.empty()) {
        pick = &coins[roadRandom().range(0, static_cast<int>(coins.size()))];
    } else {
        warnOnce(kNoRows, "no carrot row templates; the third slot stays empty");
    }
    if (pick)
        if (carrot::Object* item = place(*pick, third)) item->transform().setParent(&slot(third)->transform(), true);
}

}  // namespace game
