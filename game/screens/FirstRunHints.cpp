#include "game/screens/FirstRunHints.h"

#include <algorithm>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefStore.h"
#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"
#include "game/shared/PowerUpFlags.h"
#include "game/shared/PrefKeys.h"

namespace game {
namespace {

constexpr float kLaneHalfWidth = 0.2f;  // the runner's half width and a little room

void setActive(const carrot::Ref<carrot::Object>& o, bool on) {
    if (carrot::Object* p = o.get()) p->setActive(on);
}

void freezeRunner(BunnyScript& r, bool frozen) {
    if (carrot::Animation* a = r.anim.get()) a->setEnabled(!frozen);
}

}  // namespace

bool FirstRunHints::inLane(const Box& b, float x) {
    return b.lo.x < x + kLaneHalfWidth && b.hi.x > x - kLaneHalfWidth;
}

bool FirstRunHints::allTaught() {
    return carrot::Prefs::getInt(PrefKeys::HintsShown) != 0 || (carrot::Prefs::getInt(PrefKeys::HintsTaught) & kAll) == kAll;
}

void FirstRunHints::teachAgain() { carrot::Prefs::setInts({{PrefKeys::HintsShown, 0}, {PrefKeys::HintsTaught, 0}}); }

void FirstRunHints::teachNoMore() { carrot::Prefs::setInt(PrefKeys::HintsShown, 1); }

void FirstRunHints::start() {
    teaching_ = !allTaught();
    given_ = teaching_ ? carrot::Prefs::getInt(PrefKeys::HintsTaught) & kAll : kAll;
    waiting_ = Gesture::None;
    for (auto* h : {&laneHint, &jumpHint, &rollHint}) setActive(*h, false);
    runner_ = carrot::Ref<BunnyScript>(world().findComponent<BunnyScript>(true));
}

const char* FirstRunHints::nameOf(Gesture g) {
    switch (g) {
    case Gesture::Lane: return "lane";
    case Gesture::Jump: return "jump";
    case Gesture::Roll: return "roll";
    case Gesture::None: break;
    }
    return "";
}

bool FirstRunHints::answers(SwipeDirection d) const {
    switch (waiting_) {
    case Gesture::Lane: return (d == SwipeDirection::Left && leftOk_) || (d == SwipeDirection::Right && rightOk_);
    case Gesture::Jump: return d == SwipeDirection::Up;
    case Gesture::Roll: return d == SwipeDirection::Down;
    case Gesture::None: break;
    }
    return false;
}

void FirstRunHints::update() {
    if (!teaching_) return;
    BunnyScript* r = runner_.get();
    if (!r) return;
    if (waiting_ != Gesture::None) {
        // Looked at, never read: every swipe waits in its detector for the runner (or the next press).
        for (SwipeDetector* d : {static_cast<SwipeDetector*>(r->swpc.get()), static_cast<SwipeDetector*>(r->swpc2.get())})
            if (d && answers(d->sSwipeDirection)) {
                resume();
                break;
            }
        return;
    }
    if (given_ == kAll) {
        teaching_ = false;
        return;
    }
    if (gamemanager::gamefailed || gamemanager::gamepaused || !gamemanager::runBunny) return;
    // A gesture asked for in the air could not be made: the landing during the wait would not count.
    if (!BunnyScript::onGround || PowerUpFlags::glider) return;
    watchRoad(*r);
}

bool FirstRunHints::watchRoad(BunnyScript& runner) {
    const carrot::Object& me = runner.object();
    Box self;
    if (!selfBoxTold_ || selfComponents_ != me.componentsVersion()) {
        selfBoxTold_ = true;
        selfComponents_ = me.componentsVersion();
        selfBox_ = me.getComponent<carrot::BoxCollider>();
    }
    if (const carrot::BoxCollider* c = selfBox_)
        c->worldBounds(self.lo, self.hi);
    else
        self.lo = self.hi = me.transform().position();
    const float x = runner.targetx;

    // The nearest hurdle in the runner's lane whose front is within `lead`, and every hurdle up to it.
    const Box* ahead = nullptr;
    std::vector<Box>& near = near_;
    near.clear();
    const carrot::PhysicsWorld* physics = world().system<carrot::PhysicsWorld>();
    if (!physics) return false;
    tellHurdles(physics->colliders());
    // Each hurdle's first box, in the order of the physics world's list.
    for (HurdleCollider& h : hurdles_) {
        const carrot::Collider& any = *h.collider;
        if (any.isTrigger || any.destroyed() || !any.isActiveAndEnabled()) continue;
        const carrot::Object& o = any.object();
        if (o.destroyed()) continue;
        if (h.componentsVersion != o.componentsVersion()) {
            h.componentsVersion = o.componentsVersion();
            h.firstBox = o.getComponent<carrot::BoxCollider>() == &any;
        }
        if (!h.firstBox) continue;
        const uint64_t version = any.transform().worldVersion();
        if (version != h.boxVersion || any.center != h.boxCenter || any.size != h.boxSize) {
            any.worldBounds(h.box.lo, h.box.hi);
            h.boxVersion = version;
            h.boxCenter = any.center;
            h.boxSize = any.size;
        }
        const Box& b = h.box;
        if (b.hi.z < self.lo.z || b.lo.z - self.hi.z > lead + 3.0f) continue;
        near.push_back(b);
    }
    for (const Box& b : near)
        if (inLane(b, x) && b.lo.z - self.hi.z <= lead && b.lo.z > self.hi.z && (!ahead || b.lo.z < ahead->lo.z))
            ahead = &b;
    if (!ahead) return false;

    Gesture need = ahead->lo.y >= kRollUnder ? Gesture::Roll : ahead->hi.y <= kJumpOver ? Gesture::Jump : Gesture::Lane;
    if (given_ & static_cast<int>(need)) return false;
    bool left = false, right = false;
    if (need == Gesture::Lane) {
        // Only a way to a lane that is clear from here to past the row helps.
        auto clear = [&](float lane) {
            for (const Box& b : near)
                if (inLane(b, lane) && b.lo.z <= ahead->hi.z + 1.0f) return false;
            return true;
        };
        LaneChange l = laneAfterLeft(runner.noOfLanes, x), r = laneAfterRight(runner.noOfLanes, x);
        left = l.targetx != x && clear(l.targetx);
        right = r.targetx != x && clear(r.targetx);
        if (!left && !right) return false;
    }
    show(need, left, right);
    return true;
}

void FirstRunHints::tellHurdles(const std::vector<carrot::PhysicsWorld::ColliderEntry>& live) {
    // The enabled colliders are a few dozen where the objects are a thousand or more, and a serial is never
    // given twice: one walk of both lists, by serial, drops the hurdles gone and adds those new.
    auto entry = live.begin();
    size_t kept = 0;
    for (const HurdleCollider& h : hurdles_) {
        while (entry != live.end() && entry->serial < h.serial) ++entry;
        if (entry == live.end()) break;
        if (entry->serial == h.serial) hurdles_[kept++] = h;
    }
    hurdles_.resize(kept);
    auto fresh = std::partition_point(live.begin(), live.end(),
                                      [this](const carrot::PhysicsWorld::ColliderEntry& e) { return e.serial <= toldUpTo_; });
    for (; fresh != live.end(); ++fresh) {
        toldUpTo_ = fresh->serial;
        const carrot::Object& o = fresh->collider->object();
        if (o.name.find("Hurdle") == std::string::npos) continue;
        HurdleCollider& h = hurdles_.emplace_back();
        h.serial = fresh->serial;
        h.collider = fresh->collider;
        h.componentsVersion = o.componentsVersion();
        h.firstBox = o.getComponent<carrot::BoxCollider>() == fresh->collider;
    }
}

void FirstRunHints::show(Gesture g, bool left, bool right) {
    waiting_ = g;
    leftOk_ = left;
    rightOk_ = right;
    setActive(g == Gesture::Lane ? laneHint : g == Gesture::Jump ? jumpHint : rollHint, true);
    setActive(leftArrow, left);
    setActive(rightArrow, right);
    gamemanager::gamepaused = true;
    if (BunnyScript* r = runner_.get()) freezeRunner(*r, true);
}

void FirstRunHints::hideCards() {
    for (auto* h : {&laneHint, &jumpHint, &rollHint}) setActive(*h, false);
}

void FirstRunHints::resume() {
    hideCards();
    given_ |= static_cast<int>(waiting_);
    waiting_ = Gesture::None;
    // Written at once: a kill from here on keeps it taught.
    if (given_ == kAll)
        carrot::Prefs::setInts({{PrefKeys::HintsTaught, given_}, {PrefKeys::HintsShown, 1}});
    else
        carrot::Prefs::setInt(PrefKeys::HintsTaught, given_);
    gamemanager::gamepaused = false;
    if (BunnyScript* r = runner_.get()) freezeRunner(*r, false);
}

void FirstRunHints::yieldToPause() {
    if (waiting_ == Gesture::None) return;
    // Not taught: the same hint is shown again when the run goes on in front of that row.
    hideCards();
    waiting_ = Gesture::None;
}

}  // namespace game
