#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipBinding.h"
#include "engine/core/Component.h"
#include "engine/core/SpareCapacity.h"

namespace carrot {

struct IntParameter {
    std::string name;
    int value = 0;  // the value the animator starts with
};

struct BoolParameter {
    std::string name;
    bool value = false;
};

struct AnimatorState {
    std::string name;
    std::string clip;  // a clip of the animator's list, or "" for a state that poses nothing
    float speed = 1.0f;
    bool loop = false;
};

enum class ConditionMode { Equals, NotEquals, Greater, Less, IsTrue, IsFalse };

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::Equals;
    int value = 0;  // compared with an integer parameter
};

struct AnimatorTransition {
    static constexpr std::string_view kAnyState = "any";
    std::string from;  // a state, or "any"
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;                   // also wait for the from-state's clip to reach exitTime
    float exitTime = 1.0f;                      // in clip lengths: 1 = the end of the clip
};

// A state machine of clips driven by integer and boolean parameters (layer 0 only).
// Evaluated in lateUpdate: first one transition (the first whose conditions hold, "any" transitions
// before those of the current state; an "any" transition never re-enters the current state), then the
// state's clip is advanced and posed. A parameter set in fixedUpdate or update therefore changes the state
// in that same frame's lateUpdate, where the new state's first pose is applied; currentStateName() reports
// the new state from then on (to update code, from the next frame). A state whose clip reaches its end is
// left, by a transition with exit time, in the frame after its last pose was shown. A state without a clip
// counts as ended at once. Disabled (or on an inactive object): no transitions, no posing, the pose and the
// state are kept, and parameters can still be set; enabling again goes on from that state.
class Animator : public Component {
public:
    std::vector<AnimationClip> clips;
    std::vector<IntParameter> integers;
    std::vector<BoolParameter> booleans;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // "" = the first state

    const std::string& currentStateName() const;  // "" when there are no states
    bool isInState(std::string_view name) const { return currentStateName() == name; }
    float normalizedTime() const;  // time in the current state in clip lengths (grows past 1 when looping)

    // An unknown name is one log line (once per name) and otherwise ignored; reading it gives 0 / false.
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;

    // Re-reads the data after it was changed at run time; back to the default state and values.
    void rebuild();

    ~Animator() override;
    void start() override;
    void lateUpdate() override;

private:
    struct Condition {
        bool isBool = false;
        int parameter = 0;
        ConditionMode mode = ConditionMode::Equals;
        int value = 0;
    };
    struct Transition {
        int from = -1;  // -1 = any state
        int to = 0;
        bool hasExitTime = false;
        float exitTime = 1.0f;
        std::vector<Condition> conditions;
    };

    void prepare() const;
    void enter(int state) const;
    int findState(std::string_view name) const;
    int findInteger(std::string_view name) const;
    int findBool(std::string_view name) const;
    void warnOnce(std::string_view name, const char* what) const;
    bool holds(const Transition& t, float normalizedTime) const;  // at that time in the state
    const AnimationClip* stateClip(int state) const;

    // Built from the data on first use (the data is set after the component is created).
    mutable bool prepared_ = false;
    mutable std::vector<Transition> compiled_;
    mutable std::vector<int> stateClips_;
    mutable std::vector<int> intValues_;
    mutable std::vector<char> boolValues_;
    mutable int current_ = -1;
    mutable double stateTime_ = 0.0;
    mutable bool fresh_ = false;
    // When the transitions were last looked at and none held, they cannot until a parameter changes, the
    // state changes, or the state's time reaches the earliest exit time among them.
    mutable bool mayLeave_ = true;
    mutable float quietUntil_ = 0.0f;  // normalized time
    mutable std::vector<std::string> warned_;
    ClipSet bindings_;

    struct PreparedLists;
    static SpareCapacity<PreparedLists>& sparePrepared();
};

}  // namespace carrot
