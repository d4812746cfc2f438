#include "game/progress/MissionsView.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "game/shared/PrefKeys.h"

namespace game {
namespace {

// Follows a path below the row to a component, giving null when the row, the path or the component
// is missing.
template <class T>
T* part(const carrot::Ref<carrot::Object>& row, const char* path) {
    carrot::Object* o = row.get();
    carrot::Transform* t = o ? o->transform().find(path) : nullptr;
    return t ? t->object().getComponent<T>() : nullptr;
}

const glm::vec4 kDoneColour{0.35f, 0.85f, 0.4f, 1.0f};
const glm::vec4 kOpenColour{1.0f, 0.7f, 0.2f, 1.0f};

}  // namespace

void MissionsView::onEnable() {
    if (!board_) board_ = carrot::Ref<MissionBoard>(world().findComponent<MissionBoard>(true));
    // The board's version counts up from 0, so -1 makes the next refresh rewrite everything.
    shown_ = -1;
    refresh();
}

void MissionsView::update() { refresh(); }

void MissionsView::refresh() {
    MissionBoard* b = board_.get();
    if (!b || b->version() == shown_) return;
    shown_ = b->version();
    // The multiplier the set raises; it changes only with a completed set, which the board's version counts.
    int multi = carrot::Prefs::getInt(PrefKeys::ScoreMulti);
    if (multi == 0) multi = 2;  // as the run reads a store that never had its first-start values
    if (carrot::Text* t = title.get()) t->text = "MISSIONS - LEVEL " + std::to_string(MissionBoard::raised(b->setsCompleted()));
    if (carrot::Text* t = reward.get())
        t->text = "All done: x " + std::to_string(MissionBoard::raised(multi));
    for (size_t i = 0; i < rows.size() && i < MissionBoard::kSlots; ++i) {
        const MissionBoard::Mission& m = b->mission(static_cast<int>(i));
        if (carrot::Text* t = part<carrot::Text>(rows[i], "Text")) t->text = m.text;
        if (carrot::Text* t = part<carrot::Text>(rows[i], "Count"))
            t->text = m.done ? "Done" : std::to_string(m.progress) + " / " + std::to_string(m.target);
        if (carrot::Image* fill = part<carrot::Image>(rows[i], "Bar/Fill")) {
            fill->setFillAmount(m.target > 0 ? static_cast<float>(m.progress) / static_cast<float>(m.target) : 0.0f);
            fill->color = m.done ? kDoneColour : kOpenColour;
        }
    }
}

}  // namespace game
