/*
 * Drives the runner forward in physics steps and turns swipes into forces, clips and lane targets.
 * Steering is indirect: a lane swipe changes only targetx, fixedUpdate() places lookAt ahead at
 * that x, and the runner turns to face it and advances along its own forward axis. Swipes are
 * answered from both fixedUpdate() and update(), through swipeResponses(). Both stop while the run
 * is failed, paused or not started, so running time and speed stand still then.
 */
#include "game/run/BunnyScript.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/run/gamemanager.h"
#include "game/shared/PowerUpFlags.h"

namespace game {

bool BunnyScript::onGround = false;
bool BunnyScript::directionChange = false;
float BunnyScript::posZ = 0.0f;
float BunnyScript::deltaTime = 0.0f;
int BunnyScript::carrotCount = 0;
carrot::Ref<carrot::Object> BunnyScript::lastObj;
carrot::Ref<carrot::Object> BunnyScript::particleEffect;

// These values belong to the process, not to a component, so they outlive the runner unless
// cleared.
void BunnyScript::resetStatics() {
    onGround = directionChange = false;
    posZ = deltaTime = 0.0f;
    carrotCount = 0;
    lastObj.reset();
    particleEffect.reset();
}

bool BunnyScript::runIsLive() {
    return !gamemanager::gamefailed && !gamemanager::gamepaused && gamemanager::runBunny;
}

void BunnyScript::start() {
    carrotCount = 0;
    deltaTime = 0.0f;
    speed = 0.2f;
    oneTime = true;
    onGround = false;
    directionChange = false;
    targetx = 0.0f;
    lastObj.reset();
    particleEffect.reset();

    rigd = carrot::Ref<carrot::RigidBody>(getComponent<carrot::RigidBody>());
    swpc = carrot::Ref<SwipeControls>(getComponent<SwipeControls>());
    swpc2 = carrot::Ref<SwipeControls2>(getComponent<SwipeControls2>());
    anim = carrot::Ref<carrot::Animation>(getComponent<carrot::Animation>());

    if (auto* a = anim.get()) {
        for (const char* c : {"Take 001", "Magnet_run", "ShieldRun", "Left", "Right", "MagnetLeft", "MagnetRight",
                              "ShieldLeft", "ShieldRight", "GliderLeft", "GliderRight"})
            a->setSpeed(c, 1.5f);
        for (const char* c : {"Jump_1", "Jump_2", "Magnetjump", "ShieldJump"}) a->setSpeed(c, 1.2f);
        a->setSpeed("GliderStart", 1.0f);
    }
}

void BunnyScript::fixedUpdate() {
    if (!runIsLive()) return;
    const float step = carrot::Time::deltaTime();
    deltaTime += step;

    carrot::Transform& t = transform();
    glm::vec3 p = t.position();
    // Published before this step's move, so readers get the position the step started from.
    posZ = p.z;

    // The target keeps the runner's height and lies 0.85 farther along z, so the turn flattens as
    // the runner nears its lane: going from x 0 to 0.375 it starts at about 24 degrees.
    if (auto* l = lookAt.get()) l->transform().setLocalPosition(glm::vec3(targetx, p.y, p.z + 0.85f));

    if (auto* s = shadow.get()) {
        // Degrees from the height in hundredths, with the coarse pi the shadow was tuned with.
        double a = std::trunc(p.y * 100.0f);
        // The shadow shrinks with height: on the ground the cosine is 1 and the scale 0.1, while
        // at 0.9 the angle is 90 degrees and the scale about 0.025.
        auto scale = static_cast<float>(std::cos(a * 3.14 / 180.0) * 0.075 + 0.025);
        s->transform().setLocalScale(glm::vec3(scale, 0.075f, scale));
        s->transform().setPosition(glm::vec3(p.x, 0.0001f, p.z));
    }

    if (auto* l = lookAt.get()) t.lookAt(l->transform().position(), glm::vec3(0.0f, 1.0f, 0.0f));
    // The glider's extra 0.05 is added to the move only, so the pace drops back when the glider
    // ends.
    t.translate(glm::vec3(0.0f, 0.0f, PowerUpFlags::glider ? speed + 0.05f : speed), carrot::Space::Self);

    // One growth at the first step of each 10-second window of running time, up to 0.5.
    auto window = static_cast<long long>(std::trunc(deltaTime));
    // oneTime holds off further growth for the rest of that second, and second 11, 21 and so on
    // arms it again. With a step of 0.02 one growth is 0.005. The window at 0 counts too, so the
    // first step of a run already grows.
    if (speed < 0.5f && window % 10 == 0 && oneTime) {
        speed += step * 0.25f;
        oneTime = false;
    } else if (window % 10 != 0) {
        oneTime = true;
    }

    swipeResponses(true);
}

void BunnyScript::update() {
    if (!runIsLive()) return;
    swipeResponses(false);
}

void BunnyScript::play(const char* clip) {
    if (auto* a = anim.get()) a->play(clip);
}

// Runs for physics steps and frames alike; physicsStep only decides whether the glider clip is
// started again. Where clips compete, magnet goes before shield, and shield before the glider or
// the plain run.
void BunnyScript::swipeResponses(bool physicsStep) {
    const bool magnet = PowerUpFlags::magnet;
    const bool shield = PowerUpFlags::shield;
    const bool glider = PowerUpFlags::glider;
    carrot::Animation* a = anim.get();

    SwipeDirection vertical = swpc ? swpc->getSwipeDirection() : SwipeDirection::Null;

    if (vertical == SwipeDirection::Up && onGround) {
        if (!glider) {
            if (auto* body = rigd.get()) body->addForce(glm::vec3(0.0f, kJumpForce, 0.0f));
            // Cleared at once instead of on leaving the road, so a swipe still reported in the
            // next call cannot push again. Touching a "Plane" sets it back.
            onGround = false;
        }
        const char* jump = carrot::Random::range(0, 2) == 0 ? "Jump_1" : "Jump_2";
        if (magnet)
            play("Magnetjump");
        else if (shield)
            play("ShieldJump");
        else if (!glider)
            play(jump);
    }

    // Brings the running clip back once a jump, roll or side clip has ended. In the air without a
    // glider nothing is started, so the run waits for the landing.
    if (a && !a->isPlaying()) {
        if (onGround && !glider)
            play(magnet ? "Magnet_run" : shield ? "ShieldRun" : "Take 001");
        else if (glider)
            play("GliderRun");
    }

    if (glider) {
        if (physicsStep) play("GliderRun");
        glm::vec3 p = transform().position();
        // Each call goes a small part of the way to the glider's height, so the runner eases up
        // instead of jumping there.
        transform().setPosition(carrot::math::slerp(p, glm::vec3(p.x, kGliderAltitude, p.z), 0.0175f));
    }

    if (vertical == SwipeDirection::Down) {
        // In the air a down swipe pushes back with the jump's own force to bring the runner down
        // early; on the ground it only rolls.
        if (!onGround && !glider)
            if (auto* body = rigd.get()) body->addForce(glm::vec3(0.0f, -kJumpForce, 0.0f));
        const char* roll = carrot::Random::range(0, 2) == 0 ? "Roll_1" : "Roll_2";
        if (magnet)
            play("MagnetSlide");
        else if (shield)
            play("ShieldSlide");
        else if (!glider)
            play(roll);
    }

    SwipeDirection horizontal = swpc2 ? swpc2->getSwipeDirection() : SwipeDirection::Null;
    if (horizontal == SwipeDirection::Left) {
        // Inside a direction changer the swipe turns the target by 90 degrees instead of changing
        // lane. Clearing the flag allows one turn per entry, and a further swipe there changes
        // lane.
        if (directionChange) {
            if (auto* l = lookAt.get()) l->transform().rotate(glm::vec3(0.0f, -90.0f, 0.0f), carrot::Space::Self);
            directionChange = false;
        } else {
            MoveLeft();
        }
    }
    if (horizontal == SwipeDirection::Right) {
        if (directionChange) {
            if (auto* l = lookAt.get()) l->transform().rotate(glm::vec3(0.0f, 90.0f, 0.0f), carrot::Space::Self);
            directionChange = false;
        } else {
            MoveRight();
        }
    }
}

const char* BunnyScript::sideClip(bool left) const {
    if (PowerUpFlags::magnet) return left ? "MagnetLeft" : "MagnetRight";
    if (PowerUpFlags::shield) return left ? "ShieldLeft" : "ShieldRight";
    if (PowerUpFlags::glider) return left ? "GliderLeft" : "GliderRight";
    return left ? "Left" : "Right";
}

// Only the target moves here; the body follows over the next steps. With three lanes, swipes from
// 0.75 give 0, then -0.75, and a further one keeps -0.75 and plays no clip.
void BunnyScript::MoveLeft() {
    LaneChange c = laneAfterLeft(noOfLanes, targetx);
    targetx = c.targetx;
    if (c.playClip) play(sideClip(true));
}

// With four lanes, swipes from -0.75 give -0.375, 0.375 and 0.75, and one more goes back in to
// 0.375.
void BunnyScript::MoveRight() {
    LaneChange c = laneAfterRight(noOfLanes, targetx);
    targetx = c.targetx;
    if (c.playClip) play(sideClip(false));
}

}  // namespace game
