#include "game/track/InstnatiatePath.h"

#include <cmath>

#include "engine/core/Log.h"
#include "game/shared/RoadRandom.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/track/MoveFloorScript.h"

namespace game {
namespace {

bool contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }
bool within(float v, float lo, float hi) { return v >= lo && v <= hi; }

}  // namespace

// The order of the tests decides: a name holding both "Left" and "Both" counts as Left.
InstnatiatePath::Marker InstnatiatePath::markerKind(const std::string& name) {
    if (contains(name, "Left")) return Marker::Left;
    if (contains(name, "Righ")) return Marker::Right;
    if (contains(name, "Both")) return Marker::Junction;
    return Marker::Plain;
}

bool InstnatiatePath::isTurn(const std::string& name) {
    return contains(name, "Both") || contains(name, "Left") || contains(name, "Righ");
}

void InstnatiatePath::start() {
    str = "Righ";
    instantiatedTracks.clear();
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < kPool; ++i) {
        // Two copies of each template: i of 0 and 1 gives entry 0, 6 and 7 give entry 3.
        size_t t = static_cast<size_t>(i / 2);
        if (t < tracks.size() && tracks[t]) {
            carrot::Object& o = carrot::Content::instantiate(world(), tracks[t], glm::vec3(0.0f), none);
            instantiatedTracks.push_back(o.ref());
            if (!o.getComponent<MoveFloorScript>())
                carrot::Log::write("InstnatiatePath: track piece " + o.name + " has no MoveFloorScript; never drawn");
        } else {
            carrot::Log::write("InstnatiatePath: no track template " + std::to_string(t));
            // An empty reference keeps the pool at eight entries; piece returns nullptr for it, so
            // draw passes over it.
            instantiatedTracks.emplace_back();
        }
    }
}

MoveFloorScript* InstnatiatePath::piece(int i) const {
    carrot::Object* o = i < static_cast<int>(instantiatedTracks.size()) ? instantiatedTracks[i].get() : nullptr;
    return o ? o->getComponent<MoveFloorScript>() : nullptr;
}

int InstnatiatePath::draw() {
    const int n = static_cast<int>(instantiatedTracks.size());
    auto isFree = [this](int i) {
        MoveFloorScript* m = piece(i);
        return m && !m->isUsed;
    };
    auto qualifies = [&](int i) { return isFree(i) && !contains(piece(i)->object().name, str.c_str()); };
    int candidates = 0;
    for (int i = 0; i < n; ++i) candidates += qualifies(i);

    if (candidates > 0) {
        int i = roadRandom().range(0, n);
        for (int tries = 1; !qualifies(i); ++tries) {
            if (tries >= 64 * n) {
                int k = roadRandom().range(0, candidates);
                for (i = 0; !qualifies(i) || k-- > 0; ++i) {}
                break;
            }
            i = roadRandom().range(0, n);
        }
        return i;
    }
    // Every free piece holds the token: a repeated turn is better than a gap, so lay the piece freed last.
    int latest = -1;
    for (int i = 0; i < n; ++i)
        if (isFree(i) && (latest < 0 || piece(i)->freedOrder() > piece(latest)->freedOrder())) latest = i;
    if (latest >= 0) {
        carrot::Log::write("InstnatiatePath: every free piece holds \"" + str + "\"; laying " +
                           piece(latest)->object().name);
        return latest;
    }
    carrot::Log::write("InstnatiatePath: no free track piece; nothing laid");
    return -1;
}

// Runs before extend turns the piece, so the yaw tested below is the one left from its last
// placement. A straight piece last laid at yaw 90 leaves the token as it was.
void InstnatiatePath::updateToken(carrot::Object& drawn) {
    const std::string& name = drawn.name;
    if (contains(name, "Left") || contains(name, "Righ")) {
        // Turn pieces carry their direction at index 5; a shorter name falls back to the word itself.
        if (name.size() >= 9)
            str = name.substr(5, 4);
        else
            str = contains(name, "Left") ? "Left" : "Righ";
        carrot::Log::write(str);
    } else if (drawn.transform().eulerAngles().y == 0.0f) {
        str = "Right";
    }
}

void InstnatiatePath::onTriggerEnter(carrot::Collider& c) { extend(c.object()); }

void InstnatiatePath::extend(carrot::Object& marker) {
    if (!contains(marker.name, "Plane")) return;
    int i = draw();
    if (i < 0) return;
    // Safe to dereference, because draw returns only indexes for which piece found a component.
    MoveFloorScript& m = *piece(i);
    carrot::Object& drawn = m.object();
    updateToken(drawn);

    carrot::Transform& t = drawn.transform();
    carrot::Transform& mt = marker.transform();
    // Copied first: the yaw tests and turns below start from the marker's rotation.
    t.setRotation(mt.rotation());

    const glm::vec3 T = mt.position();
    // r stays the marker's yaw even after the piece is turned. At yaw 90 the sine is 1 and the
    // cosine 0, so ahead(100) adds 100 to x and leaves z; y is set to 0.
    const float r = mt.eulerAngles().y * 3.1415927f / 180.0f;
    auto ahead = [&](float d) { return glm::vec3(T.x + d * std::sin(r), 0.0f, T.z + d * std::cos(r)); };
    auto behind = [&](float d) { return glm::vec3(T.x - d * std::sin(r), 0.0f, T.z - d * std::cos(r)); };
    auto yaw = [&] { return t.eulerAngles().y; };
    auto turn = [&](float a) { t.rotate(glm::vec3(0.0f, a, 0.0f), carrot::Space::Self); };

    const bool turnPiece = isTurn(drawn.name);
    switch (markerKind(marker.name)) {
        case Marker::Plain:
            if (!turnPiece) {
                if (yaw() == 180.0f) turn(180.0f);
                t.setPosition(ahead(kStraight));
            } else if (contains(drawn.name, "Left") || contains(drawn.name, "Righ")) {
                turn(-90.0f);
                t.setPosition(ahead(kTurn));
            }
            break;
        case Marker::Left:
            if (turnPiece) {
                turn(-90.0f);
                t.setPosition(ahead(kTurn));
            } else {
                // A range rather than an exact 180, since angles read back from a rotation can be
                // slightly off.
                if (within(yaw(), 178.0f, 182.0f)) turn(180.0f);
                t.setPosition(ahead(kStraight));
            }
            break;
        case Marker::Right:
            if (turnPiece) {
                turn(90.0f);
                t.setPosition(behind(kTurn));
            } else {
                if (within(yaw(), 178.0f, 182.0f)) turn(180.0f);
                // Cannot undo the turn above: a yaw near 180 has become about 0 by now. A yaw of
                // 270 becomes 90.
                if (within(yaw(), 268.0f, 272.0f)) turn(180.0f);
                t.setPosition(behind(kStraight));
            }
            break;
        case Marker::Junction:
            if (!turnPiece) t.setPosition(behind(kStraight));
            break;
    }
    // From here on draw passes over the piece; without this it could be moved again while still
    // part of the road.
    m.isUsed = true;
}

}  // namespace game
