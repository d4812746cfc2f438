#include "game/shared/RoadRandom.h"

namespace game {

carrot::RandomStream& roadRandom() {
    static carrot::RandomStream stream("road");
    return stream;
}

carrot::RandomStream& trafficRandom() {
    static carrot::RandomStream stream("traffic");
    return stream;
}

}  // namespace game
