#include "game/games_service/Milestones.h"

#include "engine/core/Registry.h"
#include "engine/prefs/PrefStore.h"
#include "game/games_service/GPGManager.h"
#include "game/shared/PrefKeys.h"

namespace game {

GPGManager* Milestones::manager() {
    if (!lookedForManager_) {
        lookedForManager_ = true;
        if (GPGManager* g = GPGManager::Instance()) manager_ = carrot::Ref<GPGManager>(g);
    }
    return manager_.get();
}

void Milestones::start() { tally_ = &RunTally::of(world()); }

void Milestones::update() {
    if (unlocked_.size() != milestones.size()) {
        unlocked_.assign(milestones.size(), false);
        for (size_t i = 0; i < milestones.size(); ++i) unlocked_[i] = carrot::Prefs::getInt(PrefKeys::milestone(i)) != 0;
    }
    for (size_t i = 0; i < milestones.size(); ++i) {
        if (unlocked_[i] || tally_->value(milestones[i].stat) < milestones[i].atLeast) continue;
        // Without the manager (a scene played on its own) the milestone waits for a launch that has one.
        GPGManager* g = manager();
        if (!g || !carrot::Registry::instance().call(g->object(), milestones[i].operation)) continue;
        unlocked_[i] = true;
        carrot::Prefs::setInt(PrefKeys::milestone(i), 1);
    }
}

}  // namespace game
