#include "game/progress/MissionBoard.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/prefs/PrefStore.h"
#include "game/run/gamemanager.h"
#include "game/shared/PrefKeys.h"

namespace game {

namespace Prefs = carrot::Prefs;

void MissionBoard::start() {
    tally_ = &RunTally::of(world());
    tally_->reset();
    set_ = std::max(0, Prefs::getInt(PrefKeys::MissionSet));
    draw();
    // The run has not begun: its values are all 0, whatever the runner's statics of the last run still read.
    from_.fill(0);
    kept_.fill(0);
}

void MissionBoard::draw() {
    const size_t n = missions.size();
    for (int k = 0; k < kSlots; ++k) {
        Mission& m = slots_[static_cast<size_t>(k)];
        m = Mission{};
        stored_[static_cast<size_t>(k)] = 0;
        if (n == 0) continue;
        const int64_t i = static_cast<int64_t>(set_) * kSlots + k;
        m.spec = &missions[static_cast<size_t>(i % static_cast<int64_t>(n))];
        const int64_t round = 1 + i / static_cast<int64_t>(n);
        m.target = static_cast<int>(std::clamp<int64_t>(std::max(1, m.spec->target) * round, 1,
                                                         std::numeric_limits<int32_t>::max()));
        m.text = m.spec->text;
        if (size_t at = m.text.find("{n}"); at != std::string::npos) m.text.replace(at, 3, std::to_string(m.target));
        m.done = Prefs::getInt(PrefKeys::missionDone(k)) != 0;
        stored_[static_cast<size_t>(k)] = std::clamp(Prefs::getInt(PrefKeys::missionProgress(k)), 0, m.target);
        m.progress = m.done ? m.target : m.spec->inOneRun ? 0 : stored_[static_cast<size_t>(k)];
    }
    ++version_;
}

void MissionBoard::update() {
    if (gamemanager::gamefailed) tally_->ended = true;
    count();
    const bool live = gamemanager::runBunny && !gamemanager::gamefailed && !gamemanager::gamepaused;
    if (wasLive_ && !live) store();
    wasLive_ = live;
}

// Progress kept over several runs stays stored when the game is left in the middle of one.
void MissionBoard::onDestroy() { store(); }

void MissionBoard::count() {
    bool finished = false;
    for (int k = 0; k < kSlots; ++k) {
        const auto s = static_cast<size_t>(k);
        Mission& m = slots_[s];
        if (!m.spec || m.done) continue;
        const int value = runValue(k);
        // Over several runs, stored_ 50, a run value of 15 and kept_ 10 give 55: only the 5 not
        // yet stored are added.
        const int64_t p = m.spec->inOneRun ? int64_t{value} - from_[s] : int64_t{stored_[s]} + value - kept_[s];
        const int progress = static_cast<int>(std::clamp<int64_t>(p, 0, m.target));
        if (progress != m.progress) {
            m.progress = progress;
            ++version_;
        }
        if (progress >= m.target) finished = m.done = true;
    }
    if (!finished) return;
    bool all = true;
    for (auto& m : slots_) all = all && m.spec && m.done;
    // The last mission's Done key needs no write of its own, as completeSet() clears the keys of
    // all slots.
    if (all)
        completeSet();
    else
        store();
}

void MissionBoard::store() {
    std::vector<std::pair<std::string, int32_t>> values;
    for (int k = 0; k < kSlots; ++k) {
        const auto s = static_cast<size_t>(k);
        const Mission& m = slots_[s];
        if (!m.spec) continue;
        if (m.done) {
            values.emplace_back(PrefKeys::missionDone(k), 1);
        } else if (const int value = runValue(k); !m.spec->inOneRun && value != kept_[s]) {
            stored_[s] = static_cast<int>(std::clamp<int64_t>(int64_t{stored_[s]} + value - kept_[s], 0, m.target));
            kept_[s] = value;
            values.emplace_back(PrefKeys::missionProgress(k), stored_[s]);
        }
    }
    if (!values.empty()) Prefs::setInts(values);
}

void MissionBoard::completeSet() {
    // A store that never had the first-start values counts as the multiplier the run uses.
    const int32_t multi = Prefs::getInt(PrefKeys::ScoreMulti);
    const int32_t level = Prefs::getInt(PrefKeys::ExperirnceLevel);
    auto up = &MissionBoard::raised;
    std::vector<std::pair<std::string, int32_t>> values = {
        {PrefKeys::MissionSet, up(set_)}, {PrefKeys::ScoreMulti, up(multi == 0 ? 2 : multi)}, {PrefKeys::ExperirnceLevel, up(level)}};
    for (int k = 0; k < kSlots; ++k) {
        values.emplace_back(PrefKeys::missionProgress(k), 0);
        values.emplace_back(PrefKeys::missionDone(k), 0);
    }
    Prefs::setInts(values);
    set_ = up(set_);
    draw();
    // The new missions count from here on.
    for (int k = 0; k < kSlots; ++k) {
        const auto s = static_cast<size_t>(k);
        from_[s] = kept_[s] = slots_[s].spec ? runValue(k) : 0;
    }
}

}  // namespace game
