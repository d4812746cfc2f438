#pragma once
#include <glm/glm.hpp>

#include "engine/animation/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace game {

// Owns the run flags every component of the game scene reads, and turns the distance the runner has
// covered into the score.
class gamemanager : public carrot::Component {
public:
    // One copy per process: they outlive scene reloads until the next scene start resets them.
    static bool gamepaused;
    static bool gamefailed;
    static bool startGame;
    static bool runBunny;
    static float score;
    static int scoreMult;
    static bool levelcomplete;
    static bool gamefinished;

    glm::vec3 startingposition{0.0f};
    glm::vec3 currentposition{0.0f};
    float distancedriven = 0.0f;
    carrot::Ref<carrot::Animation> anim;
    int experienceLevel = 0;

    void start() override;
    void update() override;

    // Stores the score as the best score when it beats the stored one (whole units only).
    static void updatescore();
    // Level complete: records the best score and pauses the run 5 s later.
    void missioncomplete();
    void AnimationStart();

    // The run flags as they stand when the process starts.
    static void resetStatics();

private:
    carrot::Task missioncompleteSequence();
};

}  // namespace game
