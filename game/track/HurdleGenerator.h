#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Content.h"
#include "engine/core/Ref.h"

namespace game {

// One row across the road: three slots filled with obstacles and carrots, laid out when the row starts
// and again each time its floor piece is moved ahead.
class HurdleGenerator : public carrot::Component {
public:
    std::vector<carrot::Prefab> hurdles;  // names holding "Coin" are carrot groups
    std::vector<carrot::Prefab> coins;    // carrot rows for the third slot
    // The row itself, then its active descendants depth first: entries 1 to 3 are the slots.
    std::vector<carrot::Ref<carrot::Object>> child;
    std::vector<int> arr;  // the slots of the current layout, in placement order
    bool ContainCoins = false;
    bool containBig = false;

    void start() override;
    // Clears the row and lays it out anew.
    void resetHurdle();

    carrot::Object* slot(int b) const;

private:
    void capture();
    void layout(bool atStart);
    // Removes the first object held by every captured entry but the row; logs each when asked.
    void clearSlots(const std::string* logAs);
    int drawObstacleWithoutCoin();  // -1 when every template is a carrot group
    carrot::Object* place(const carrot::Prefab& p, int b);
    enum Warning { kNoObstacles = 1, kNoSlots = 2, kOnlyGroups = 4, kNoRows = 8 };
    void warnOnce(Warning w, const std::string& line);

    bool carrotGroup(int c) const;  // hurdles[c] is a carrot group
    std::vector<char> carrotGroups_;  // of each hurdle, told once at capture: a name is a new string each read

    bool captured_ = false;
    int warned_ = 0;  // each data problem is said once per row
};

// A copy's world rotation is its template's own.
glm::quat templateRotation(const carrot::Prefab& p);

}  // namespace game
