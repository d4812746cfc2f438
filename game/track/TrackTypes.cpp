#include "engine/core/Registry.h"
#include "game/track/TrackTypes.h"
#include "game/pickups/InstantiatePowerUps.h"
#include "game/track/CarScript.h"
#include "game/track/FloorManager.h"
#include "game/track/HurdleDestory.h"
#include "game/track/HurdleGenerator.h"
#include "game/track/InstnatiatePath.h"
#include "game/track/Line.h"
#include "game/track/MoveFloorScript.h"
#include "game/track/PassedCarRemover.h"
#include "game/track/SingleLineTraffic.h"
#include "game/track/TruckAnim.h"
#include "game/track/moveToScript.h"

namespace game {

void registerTrackTypes(carrot::Registry& r) {
    // The names are given without values, so their order must follow the enum, from Leftline = 0
    // to RightMostLine = 3; laneX uses that number as its column.
    r.enumeration<Line>({"Leftline", "Centerline", "Rightline", "RightMostLine"});
    // start overwrites range and xposition, and update overwrites zpoistion, so values set
    // beforehand do not last; cangenerate is not reset at start.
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

    // hurdles and coins are the inputs; capture and layout rewrite arr and the two flags. child is
    // not registered, as capture builds it from the live objects.
    r.component<HurdleGenerator>("HurdleGenerator")
        .field("hurdles", &HurdleGenerator::hurdles)
        .field("coins", &HurdleGenerator::coins)
        .field("arr", &HurdleGenerator::arr)
        .field("ContainCoins", &HurdleGenerator::ContainCoins)
        .field("containBig", &HurdleGenerator::containBig)
        .operation("resetHurdle", &HurdleGenerator::resetHurdle);
    r.component<HurdleDestory>("HurdleDestory").field("player", &HurdleDestory::player);
    // start looks up player and floorManager itself but leaves isUsed alone, so a piece can begin
    // in use. The other three references are only read by the component, and empty ones are
    // skipped.
    r.component<MoveFloorScript>("MoveFloorScript")
        .field("player", &MoveFloorScript::player)
        .field("isUsed", &MoveFloorScript::isUsed)
        .field("hurdlePlacer", &MoveFloorScript::hurdlePlacer)
        .field("PowerUpsPoint", &MoveFloorScript::PowerUpsPoint)
        .field("powerScript", &MoveFloorScript::powerScript)
        .field("floorManager", &MoveFloorScript::floorManager);
    r.component<FloorManager>("FloorManager").field("trackObj", &FloorManager::trackObj);
    // The order of tracks matters, as start uses entries 0 to 3; it also sets str back to "Righ".
    r.component<InstnatiatePath>("InstnatiatePath")
        .field("tracks", &InstnatiatePath::tracks)
        .field("str", &InstnatiatePath::str);
}

}  // namespace game
