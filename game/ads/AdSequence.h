#pragma once
#include <vector>

#include "game/ads/AdNetwork.h"

namespace game {

// One numbered ad sequence: a repeating list of network codes, one failover code and whether the
// first request after launch shows nothing.
class AdSequence {
public:
    std::vector<AdNetwork> adSequence;
    AdNetwork failOver = AdNetwork::EMPTY;
    bool skipFirst = true;

    int Count() const { return count; }
    void setCount(int c) { count = c; }
    // Reading it clears it.
    bool IsFirst() {
        bool was = isFirst;
        isFirst = false;
        return was;
    }

private:
    int count = 0;
    bool isFirst = true;
};

}  // namespace game
