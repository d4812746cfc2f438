#include "engine/core/Registry.h"
#include "game/GameSetup.h"
#include "game/track/CarScript.h"
#include "game/track/Line.h"
#include "game/track/PassedCarRemover.h"
#include "game/track/SingleLineTraffic.h"
#include "game/track/TruckAnim.h"
#include "game/track/moveToScript.h"

namespace game {

void registerTrackTypes(carrot::Registry& r) {
    r.enumeration<Line>({"Leftline", "Centerline", "Rightline", "RightMostLine"});
    r.component<SingleLineTraffic>("SingleLineTraffic")
        .field("CurrentLine", &SingleLineTraffic::CurrentLine)
        .field("trafficcarobj", &SingleLineTraffic::trafficcarobj)
        .field("duration", &SingleLineTraffic::duration)
        .field("distance", &SingleLineTraffic::distance)
        .field("range", &SingleLineTraffic::range)
        .field("cangenerate", &SingleLineTraffic::cangenerate)
        .field("zpoistion", &SingleLineTraffic::zpoistion)
        .field("xposition", &SingleLineTraffic::xposition);
    r.component<CarScript>("CarScript")
        .field("player", &CarScript::player)
        .field("speedChanger", &CarScript::speedChanger)
        .field("anim", &CarScript::anim);
    r.component<PassedCarRemover>("PassedCarRemover")
        .field("behind", &PassedCarRemover::behind)
        .field("farAway", &PassedCarRemover::farAway);
    r.component<TruckAnim>("TruckAnim")
        .field("anim", &TruckAnim::anim)
        .field("oneTime", &TruckAnim::oneTime)
        .operation("DestroyTruck", &TruckAnim::DestroyTruck)
        .operation("SpeedUpTruck", &TruckAnim::SpeedUpTruck);
    r.component<moveToScript>("moveToScript").field("distance", &moveToScript::distance);
}

}  // namespace game
