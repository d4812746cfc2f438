#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/progress/RunTally.h"

namespace game {

class GPGManager;

// One achievement of the games service: unlocked by `operation` of the games-service manager (one of
// its ten unlock operations) the first time a run reaches `atLeast` of `stat`.
struct Milestone {
    RunStat stat = RunStat::Runs;
    int atLeast = 1;
    std::string operation;
};

// Watches the run for the achievements' milestones and reports each one once, when it is reached: the
// store remembers which were reached, so a later run or launch does not report them again. Whether the
// service took the report is the games-service client's business (it keeps what it could not deliver);
// the game only logs the answer.
class Milestones : public carrot::Component {
public:
    std::vector<Milestone> milestones;

    void start() override;
    void update() override;

private:
    GPGManager* manager();

    RunTally* tally_ = nullptr;  // the world's, found at the start
    std::vector<bool> unlocked_;
    // Looked for once, when a milestone is first reached: without a manager in the world (a scene played
    // on its own) a search every frame would cost more the more the world holds.
    carrot::Ref<GPGManager> manager_;
    bool lookedForManager_ = false;
};

}  // namespace game
