#pragma once
#include <cstdint>
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/progress/RunTally.h"

namespace game {

// One mission of the table: reach `target` of `stat`, in one run or over as many runs as it takes.
// `text` is what the player reads, with "{n}" standing for the target.
struct MissionSpec {
    RunStat stat = RunStat::Carrots;
    int target = 1;
    bool inOneRun = false;
    std::string text;
};

// Three missions at a time, drawn in turn from the table (a second round through it asks for twice as
// much, a third for three times). Completing all three raises the stored score multiplier and the
// player's level by one and draws the next three. A mission's progress over several runs is stored
// whenever the run stops; a completed mission is stored at once, and a completed set with its rewards in
// one write, so that a crash never pays twice or loses a reward.
class MissionBoard : public carrot::Component {
public:
    static constexpr int kSlots = 3;

    std::vector<MissionSpec> missions;

    struct Mission {
        const MissionSpec* spec = nullptr;
        int target = 0;
        int progress = 0;  // 0..target
        bool done = false;
        std::string text;
    };

    void start() override;
    void update() override;
    void onDestroy() override;

    const Mission& mission(int slot) const { return slots_[static_cast<size_t>(slot)]; }
    int setsCompleted() const { return set_; }
    // Counts up whenever anything a view shows has changed.
    int version() const { return version_; }

    // A stored count one up, held at the largest value a store holds (a tampered store may hold that).
    static int32_t raised(int32_t v) { return v < INT32_MAX ? v + 1 : v; }


private:
    void draw();
    void count();
    void store();
    void completeSet();
    int runValue(int slot) const { return tally_->value(slots_[static_cast<size_t>(slot)].spec->stat); }

    RunTally* tally_ = nullptr;  // the world's, found at the start
    std::array<Mission, kSlots> slots_;
    std::array<int, kSlots> stored_{};  // progress over earlier runs (not for one-run missions)
    std::array<int, kSlots> from_{};    // this run's value when the mission began counting in it
    std::array<int, kSlots> kept_{};    // this run's value up to which progress has been stored
    int set_ = 0;
    int version_ = 0;
    bool wasLive_ = false;
};

}  // namespace game
