#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Content.h"
#include "engine/core/Ref.h"

namespace game {

class MoveFloorScript;

// Lays the turning road from a pool of eight track pieces: each "Plane" collider its trigger meets gets a
// free piece placed after it, never two turns the same way in a row.
// Spelt so on purpose: content/ names the component "InstnatiatePath"; do not correct it.
class InstnatiatePath : public carrot::Component {
public:
    std::vector<carrot::Prefab> tracks;  // entries 0 to 3 are used
    std::vector<carrot::Ref<carrot::Object>> instantiatedTracks;
    std::string str = "Righ";  // a piece whose name holds this is not drawn next

    static constexpr int kPool = 8;
    static constexpr float kStraight = 100.0f;
    static constexpr float kTurn = 51.25f;

    enum class Marker { Plain, Left, Right, Junction };
    static Marker markerKind(const std::string& name);
    static bool isTurn(const std::string& name);

    void start() override;
    void onTriggerEnter(carrot::Collider& c) override;
    // Lays one piece after the marker; does nothing unless its name holds "Plane".
    void extend(carrot::Object& marker);

private:
    MoveFloorScript* piece(int i) const;
    int draw();
    void updateToken(carrot::Object& drawn);
};

}  // namespace game
