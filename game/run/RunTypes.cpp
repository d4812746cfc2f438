#include "engine/core/Registry.h"
#include "game/run/RunTypes.h"
#include "game/run/BunnyScript.h"
#include "game/run/SwipeControls.h"
#include "game/run/SwipeControls2.h"
#include "game/run/gamemanager.h"

namespace game {
namespace {

// One list serves both swipe components, so each of them must have every member named here.
template <class D>
void swipeFields(carrot::FieldBuilder<D, carrot::Component> b) {
    // The builder's type depends on D, so "template" is needed for the compiler to read the "<" as
    // the start of template arguments.
    b.template field<float>("fInitialX", &D::fInitialX)
        .template field<float>("fInitialY", &D::fInitialY)
        .template field<float>("fFinalX", &D::fFinalX)
        .template field<float>("fFinalY", &D::fFinalY)
        .template field<float>("inputX", &D::inputX)
        .template field<float>("inputY", &D::inputY)
        .template field<float>("slope", &D::slope)
        .template field<float>("fDistance", &D::fDistance)
        .template field<int>("iTouchStateFlag", &D::iTouchStateFlag)
        .template field<SwipeDirection>("sSwipeDirection", &D::sSwipeDirection);
}

}  // namespace

void registerRunTypes(carrot::Registry& r) {
    r.enumeration<SwipeDirection>({"Null", "Up", "Down", "Right", "Left"});
    // The list carries no numbers, so its order has to follow the enum: twoLane is 0, threeLane 1,
    // FourLane 2.
    r.enumeration<NoOfLane>({"twoLane", "threeLane", "FourLane"});

    r.component<gamemanager>("gamemanager")
        .field("startingposition", &gamemanager::startingposition)
        .field("currentposition", &gamemanager::currentposition)
        .field("distancedriven", &gamemanager::distancedriven)
        .field("anim", &gamemanager::anim)
        .field("experienceLevel", &gamemanager::experienceLevel)
        .operation("missioncomplete", &gamemanager::missioncomplete)
        .operation("AnimationStart", &gamemanager::AnimationStart);

    swipeFields(r.component<SwipeControls>("SwipeControls"));
    swipeFields(r.component<SwipeControls2>("SwipeControls2"));

    // BunnyScript::start() sets targetx, speed, oneTime and the swpc, swpc2, anim and rigd
    // references itself, so values given to them earlier do not last. It leaves lookAt, shadow,
    // noOfLanes and the effects as they were.
    r.component<BunnyScript>("BunnyScript")
        .field("swpc", &BunnyScript::swpc)
        .field("swpc2", &BunnyScript::swpc2)
        .field("lookAt", &BunnyScript::lookAt)
        .field("shadow", &BunnyScript::shadow)
        .field("anim", &BunnyScript::anim)
        .field("rigd", &BunnyScript::rigd)
        .field("targetx", &BunnyScript::targetx)
        .field("speed", &BunnyScript::speed)
        .field("oneTime", &BunnyScript::oneTime)
        .field("noOfLanes", &BunnyScript::noOfLanes)
        .field("deathFx", &BunnyScript::deathFx)
        .field("shieldFx", &BunnyScript::shieldFx)
        .field("shiledFxParticle", &BunnyScript::shiledFxParticle)
        .operation("ShieldOff", &BunnyScript::ShieldOff);
}

}  // namespace game
