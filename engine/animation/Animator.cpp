#include "engine/animation/Animator.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace carrot {

namespace {
// currentStateName() returns a reference, so the answer for "no state" needs a string that
// outlives the call.
const std::string kNoState;

bool isBoolMode(ConditionMode m) { return m == ConditionMode::IsTrue || m == ConditionMode::IsFalse; }
}  // namespace

int Animator::findState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animator::findInteger(std::string_view name) const {
    for (std::size_t i = 0; i < integers.size(); ++i)
        if (integers[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animator::findBool(std::string_view name) const {
    for (std::size_t i = 0; i < booleans.size(); ++i)
        if (booleans[i].name == name) return static_cast<int>(i);
    return -1;
}

// The key joins the message and the name, so one name can still be logged once for each different
// problem.
void Animator::warnOnce(std::string_view name, const char* what) const {
    std::string key = std::string(what) + ":" + std::string(name);
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log::write("Animator on \"" + object().name + "\": " + what + " \"" + std::string(name) + "\"");
}

// The prepared lists of one animator, as a deleted animator leaves them for the next to be prepared into.
struct Animator::PreparedLists {
    std::vector<Transition> compiled;
    std::vector<int> stateClips, intValues;
    std::vector<char> boolValues;
};

SpareCapacity<Animator::PreparedLists>& Animator::sparePrepared() {
    constexpr std::size_t kMostKept = 32;  // more than the effects a pickup makes and drops
    static auto* s = new SpareCapacity<PreparedLists>(kMostKept);  // never deleted: animators may outlive any static
    return *s;
}

// An animator that was never prepared has no lists worth passing on. Moving the vectors hands over
// their storage, not just their values.
Animator::~Animator() {
    if (!prepared_) return;
    sparePrepared().give({std::move(compiled_), std::move(stateClips_), std::move(intValues_), std::move(boolValues_)});
}

void Animator::prepare() const {
    if (prepared_) return;
    prepared_ = true;
    // Every list below is written over in full.
    if (PreparedLists spare; compiled_.capacity() == 0 && sparePrepared().take(spare)) {
        // Reached when compiled_ has no storage of its own; an animator that already has some
        // reuses it on rebuild().
        compiled_ = std::move(spare.compiled);
        stateClips_ = std::move(spare.stateClips);
        intValues_ = std::move(spare.intValues);
        boolValues_ = std::move(spare.boolValues);
    }
    // -1 stands for "poses nothing", both for a state without a clip name and for one whose clip
    // is not found.
    stateClips_.assign(states.size(), -1);
    for (std::size_t s = 0; s < states.size(); ++s) {
        if (states[s].clip.empty()) continue;
        for (std::size_t c = 0; c < clips.size(); ++c)
            if (clips[c].name == states[s].clip) stateClips_[s] = static_cast<int>(c);
        if (stateClips_[s] < 0) warnOnce(states[s].clip, "no clip");
    }
    // The working values start as copies of the data, so setters leave integers and booleans
    // untouched and rebuild() can return to them.
    intValues_.clear();
    for (auto& p : integers) intValues_.push_back(p.value);
    boolValues_.clear();
    for (auto& p : booleans) boolValues_.push_back(p.value ? 1 : 0);

    // A transition that names something missing is left out, so a data slip cannot make a state leave
    // on the wrong cue.
    std::size_t kept = 0;
    for (const AnimatorTransition& t : transitions) {
        // Into the entry (and the condition list) an earlier preparation left, made as a new one.
        if (kept == compiled_.size()) compiled_.emplace_back();
        Transition& c = compiled_[kept];
        // The list is moved out and back because assigning a new Transition would replace it and
        // lose its storage.
        std::vector<Condition> conditions = std::move(c.conditions);
        conditions.clear();
        c = Transition{};
        c.conditions = std::move(conditions);
        bool ok = true;
        // "any" leaves c.from at its default of -1. An unknown state also gives -1, so it has to
        // be rejected below or it would act as a transition from every state.
        if (t.from != AnimatorTransition::kAnyState) {
            c.from = findState(t.from);
            if (c.from < 0) {
                warnOnce(t.from, "transition from unknown state");
                ok = false;
            }
        }
        c.to = findState(t.to);
        if (c.to < 0) {
            warnOnce(t.to, "transition to unknown state");
            ok = false;
        }
        c.hasExitTime = t.hasExitTime;
        c.exitTime = t.exitTime;
        for (const AnimatorCondition& cond : t.conditions) {
            Condition k;
            k.mode = cond.mode;
            k.value = cond.value;
            k.isBool = isBoolMode(cond.mode);
            // The index points into booleans or integers depending on isBool, and holds() picks
            // the value list by the same flag.
            k.parameter = k.isBool ? findBool(cond.parameter) : findInteger(cond.parameter);
            if (k.parameter < 0) {
                warnOnce(cond.parameter, k.isBool ? "condition on unknown boolean" : "condition on unknown integer");
                ok = false;
            }
            c.conditions.push_back(k);
        }
        // A rejected entry is not counted, so the next transition overwrites it: of good, bad,
        // good the third lands in slot 1, and the resize below cuts the list to 2.
        if (ok) ++kept;
    }
    compiled_.resize(kept);

    int start = defaultState.empty() ? 0 : findState(defaultState);
    if (start < 0) {
        warnOnce(defaultState, "no default state");
        start = 0;
    }
    // Without states even index 0 is invalid; -1 makes lateUpdate return early and
    // currentStateName() give the empty name.
    if (states.empty()) start = -1;
    enter(start);
}

// warned_ is not cleared, so a problem already logged stays silent after a rebuild.
void Animator::rebuild() {
    prepared_ = false;
    bindings_.reset();
    prepare();
}

// Const because prepare() is reached from const getters. mayLeave_ must be set here, since
// quietUntil_ was worked out for the state being left.
void Animator::enter(int state) const {
    current_ = state;
    stateTime_ = 0.0;
    fresh_ = true;
    mayLeave_ = true;
}

const AnimationClip* Animator::stateClip(int state) const {
    int c = state < 0 ? -1 : stateClips_[state];
    return c < 0 ? nullptr : &clips[c];
}

const std::string& Animator::currentStateName() const {
    prepare();
    return current_ < 0 ? kNoState : states[current_].name;
}

// 3 s into a 2 s clip gives 1.5. Infinity for a missing or zero-length clip puts the state past
// every finite exit time.
float Animator::normalizedTime() const {
    prepare();
    const AnimationClip* c = stateClip(current_);
    if (!c || c->duration() <= 0.0f) return std::numeric_limits<float>::infinity();
    return static_cast<float>(stateTime_ / c->duration());
}

// With neither an exit time nor conditions a transition holds at once. The indexes need no check
// here because prepare() dropped transitions with unknown parameters.
bool Animator::holds(const Transition& t, float stateTime) const {
    if (t.hasExitTime && stateTime < t.exitTime) return false;
    for (const Condition& c : t.conditions) {
        bool ok = false;
        if (c.isBool) {
            bool v = boolValues_[c.parameter] != 0;
            ok = c.mode == ConditionMode::IsTrue ? v : !v;
        } else {
            int v = intValues_[c.parameter];
            switch (c.mode) {
                case ConditionMode::Equals: ok = v == c.value; break;
                case ConditionMode::NotEquals: ok = v != c.value; break;
                case ConditionMode::Greater: ok = v > c.value; break;
                case ConditionMode::Less: ok = v < c.value; break;
                default: break;
            }
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::setInteger(std::string_view name, int value) {
    prepare();
    int i = findInteger(name);
    if (i < 0) return warnOnce(name, "no integer parameter");
    // Setting the same value every frame does not trigger a new search through the transitions.
    if (intValues_[i] == value) return;
    intValues_[i] = value;
    mayLeave_ = true;
}

int Animator::getInteger(std::string_view name) const {
    prepare();
    int i = findInteger(name);
    if (i < 0) {
        warnOnce(name, "no integer parameter");
        return 0;
    }
    return intValues_[i];
}

void Animator::setBool(std::string_view name, bool value) {
    prepare();
    int i = findBool(name);
    if (i < 0) return warnOnce(name, "no boolean parameter");
    if ((boolValues_[i] != 0) == value) return;
    boolValues_[i] = value ? 1 : 0;
    mayLeave_ = true;
}

bool Animator::getBool(std::string_view name) const {
    prepare();
    int i = findBool(name);
    if (i < 0) {
        warnOnce(name, "no boolean parameter");
        return false;
    }
    return boolValues_[i] != 0;
}

void Animator::start() { bindings_.makeRoom(clips); }

void Animator::lateUpdate() {
    prepare();
    if (current_ < 0) return;
    // Without a parameter change, only an exit time still ahead can let a transition through: a state with
    // none ahead (or with no clip, whose time reads as endless) is quiet until a parameter changes.
    if (const float now = normalizedTime();
        mayLeave_ || (now >= quietUntil_ && quietUntil_ < std::numeric_limits<float>::infinity())) {
        int next = -1;
        float firstExit = std::numeric_limits<float>::infinity();
        auto takes = [&](const Transition& t) {
            if (t.hasExitTime && t.exitTime > now) firstExit = std::min(firstExit, t.exitTime);
            return holds(t, now);
        };
        for (const Transition& t : compiled_)
            if (t.from < 0 && t.to != current_ && takes(t)) {
                next = t.to;
                break;
            }
        if (next < 0)
            for (const Transition& t : compiled_)
                if (t.from == current_ && takes(t)) {
                    next = t.to;
                    break;
                }
        if (next >= 0) {
            enter(next);
        } else {
            mayLeave_ = false;
            quietUntil_ = firstExit;
        }
    }

    const AnimatorState& s = states[current_];
    const AnimationClip* c = stateClip(current_);
    if (fresh_)
        fresh_ = false;
    else
        stateTime_ += static_cast<double>(Time::deltaTime()) * std::max(0.0f, s.speed * (c ? c->speed : 1.0f));
    if (c) bindings_.pose(object(), *c, static_cast<std::size_t>(stateClips_[current_]), c->wrapTime(stateTime_, s.loop),
                          "Animator");
}

}  // namespace carrot
