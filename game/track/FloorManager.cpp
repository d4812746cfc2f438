#include "game/track/FloorManager.h"

#include <sstream>

#include "engine/core/Log.h"
#include "game/shared/RoadRandom.h"
#include "game/track/MoveFloorScript.h"

namespace game {

void FloorManager::UpdateTrack(float z) {
    const int n = static_cast<int>(trackObj.size());
    auto isFree = [this](int i) {
        MoveFloorScript* m = trackObj[i].get();
        return m && !m->isUsed;
    };
    int free = 0;
    for (int i = 0; i < n; ++i) free += isFree(i);
    if (free == 0) {
        // Only a piece that is not listed has freed itself: nothing here may move.
        std::ostringstream line;
        line << "FloorManager: no free floor piece to move beyond " << z;
        carrot::Log::write(line.str());
        return;
    }
    int i = roadRandom().range(0, n);
    for (int tries = 1; !isFree(i); ++tries) {
        if (tries >= 64 * n) {
            // Bounded: one uniform pick among the free pieces instead.
            int k = roadRandom().range(0, free);
            for (i = 0; !isFree(i) || k-- > 0; ++i) {}
            break;
        }
        i = roadRandom().range(0, n);
    }
    MoveFloorScript& piece = *trackObj[i].get();
    piece.isUsed = true;
    piece.rearrangeHurdle(z);
}

}  // namespace game
