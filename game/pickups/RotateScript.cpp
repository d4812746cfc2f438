/*
 * Chooses a fixed turn from the object's name once, then applies it in every fixed step.
 */
#include "game/pickups/RotateScript.h"

#include <string>

#include "engine/core/Transform.h"

namespace game {

void RotateScript::start() {
    const std::string& name = object().name;
    glm::vec3 turn(0.0f);
    if (name.find("Shield") != std::string::npos)
        turn = glm::vec3(0.0f, 0.5f, 0.0f);
    else if (name.find("Coin2X") != std::string::npos)
        turn = glm::vec3(0.5f, 0.0f, 0.0f);
    else if (name.find("DizyEffect") != std::string::npos)
        turn = glm::vec3(0.0f, -10.0f, 0.0f);
    // Other names keep a zero turn, and fixedUpdate then leaves their transform alone. The first
    // matching word decides.
    turns_ = turn != glm::vec3(0.0f);
    turn_ = carrot::Transform::fromEuler(turn);
}

void RotateScript::fixedUpdate() {
    if (turns_) transform().rotate(turn_);
}

}  // namespace game
