#include "harness/MovePlanner.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/World.h"
#include "game/run/BunnyScript.h"
#include "game/run/Lanes.h"

namespace game {
namespace {

constexpr float kDt = carrot::World::kFixedStep;
constexpr float kGravity = 9.81f;
constexpr float kJumpPush = BunnyScript::kJumpForce * kDt;  // a continuous force for one step: over the mass
constexpr float kLookAhead = 0.85f;                           // the look-at point leads the runner by this
constexpr float kHalfWidth = 0.15f, kTall = 0.5f, kRolledTall = 0.22f;
constexpr float kRollLowFrom = 0.1f, kRollLowUntil = 0.6f;
// Room kept around every hurdle, for what the plan does not model exactly (contact margins, a step late).
constexpr float kMarginX = 0.06f, kMarginZ = 0.08f, kMarginY = 0.04f;
constexpr float kSafeSlamHeight = 1.2f;
constexpr float kSwipeCost = 0.25f;
constexpr float kWaitCost = 0.05f;  // of two equal plans, the one that acts now leaves more room
constexpr float kPickupValue = 6.0f;
constexpr float kOffCentreCost = 0.3f;  // the middle lane keeps both ways out open
constexpr float kComfortable = 0.25f, kCloseCost = 2.0f;

constexpr int kSteps = static_cast<int>(MovePlanner::kHorizon / kDt);
constexpr int kMostSteps = 96;
static_assert(kSteps < kMostSteps);

struct Runner {
    float x, y, z, vy, tx;
    bool ground;
    float lowFrom, lowUntil;
};

bool overlaps(float a0, float a1, float b0, float b1) { return a0 < b1 && b0 < a1; }

// Where a car is `since` seconds after it started to drive: the box swept over its speed range.
void carAt(const SeenBox& b, float since, glm::vec3& lo, glm::vec3& hi) {
    const glm::vec3 a = b.dir * (b.speedMin * since), c = b.dir * (b.speedMax * since);
    lo = glm::min(b.min + a, b.min + c);
    hi = glm::max(b.max + a, b.max + c);
}

}  // namespace

void MovePlanner::tableCars() const {
    const std::vector<SeenBox>& all = near_.hurdles;
    const SeenRunner& me = near_.me;
    // How far the runner's z can be after j steps of any plan: a step goes `forward` along its heading,
    // and the heading leans at most as far as the widest sideways gap between the runner and a lane.
    float xLo = std::min(me.position.x, me.targetx), xHi = std::max(me.position.x, me.targetx);
    float left = me.targetx, right = me.targetx;
    for (int i = 0; i < 4; ++i) {
        left = laneAfterLeft(me.lanes, left).targetx;
        right = laneAfterRight(me.lanes, right).targetx;
        xLo = std::min(xLo, left);
        xHi = std::max(xHi, right);
    }
    const float wide = xHi - xLo;
    const float forward = me.speed + (me.glider ? 0.05f : 0.0f);
    const float slowest = forward * kLookAhead / std::sqrt(wide * wide + kLookAhead * kLookAhead);
    // The runner's box reaches at most this far along the road past its centre, turned or not; and slack
    // for the float sums of the play-out.
    const float reach = kHalfWidth * 1.5f + kMarginZ + 0.05f;
    carsFrom_.assign(kSteps + 1, 0);
    carsAt_.clear();
    carsAt_.reserve(static_cast<size_t>(kSteps) * 64);  // every car near at every step: no growth in play
    for (int j = 0; j < kSteps; ++j) {
        carsFrom_[static_cast<size_t>(j)] = carsAt_.size();
        const float tEnd = static_cast<float>(j) * kDt + kDt;
        const float zLo = me.position.z + static_cast<float>(j) * slowest - reach;
        const float zHi = me.position.z + static_cast<float>(j + 1) * forward + reach;
        for (size_t i = standing_; i < all.size(); ++i) {
            const SeenBox& b = all[i];
            glm::vec3 lo, hi;
            carAt(b, tEnd, lo, hi);
            if (!b.moving) {
                // Started at any step so far, or not yet: between where it stands and where it would be.
                lo = glm::min(lo, b.min);
                hi = glm::max(hi, b.max);
            }
            if (hi.z >= zLo && lo.z <= zHi) carsAt_.push_back(static_cast<uint8_t>(i));
        }
    }
    carsFrom_[kSteps] = carsAt_.size();
}

MovePlanner::Outcome MovePlanner::playOut(const Plan& plan) const {
    const RoadSight& sight = near_;
    Outcome out;
    const SeenRunner& me = sight.me;
    Runner r{me.position.x, me.position.y, me.position.z, me.verticalSpeed, me.targetx, me.onGround,
             me.lowFrom, me.lowUntil};
    const float forward = me.speed + (me.glider ? 0.05f : 0.0f);
    const int steps = kSteps;
    auto stepOf = [](float at) { return static_cast<int>(std::ceil((at + kLatency) / kDt - 1e-4f)); };
    const int firstStep = plan.first == SwipeDirection::Null ? -1 : stepOf(plan.firstAt);
    const int secondStep = plan.second == SwipeDirection::Null ? -1 : stepOf(plan.secondAt);

    // The time each standing car starts to drive (the runner's z reaching its start), per car, found
    // from the runner's z after each step once the car is first near.
    std::array<float, 64> carStart;
    carStart.fill(-1.0f);
    std::array<int, 64> carLookedTo{};  // the steps before this have been asked
    std::array<float, kMostSteps> zAfter;
    std::array<bool, 64> taken{};
    uint64_t carrotsTaken = 0;
    size_t firstHurdle = 0, firstCarrot = 0;  // those before have been left behind

    auto apply = [&](SwipeDirection d, float t) -> bool {
        switch (d) {
        case SwipeDirection::Up:
            if (r.ground && !me.glider) {
                r.vy = kJumpPush / me.mass;
                r.ground = false;
                r.lowFrom = r.lowUntil = 0.0f;  // the jump clip ends the roll
            }
            break;
        case SwipeDirection::Down:
            if (!r.ground && !me.glider) {
                // Pushed down this hard near the floor the runner sinks into it before it is held.
                if (r.y < kSafeSlamHeight) {
                    out.survives = false;
                    return false;
                }
                r.vy -= kJumpPush / me.mass;
            }
            if (me.canRollClip) {
                r.lowFrom = t + kRollLowFrom;
                r.lowUntil = t + kRollLowUntil;
            }
            break;
        case SwipeDirection::Left:
        case SwipeDirection::Right: {
            LaneChange c = d == SwipeDirection::Left ? laneAfterLeft(me.lanes, r.tx) : laneAfterRight(me.lanes, r.tx);
            r.tx = c.targetx;
            if (c.playClip) r.lowFrom = r.lowUntil = 0.0f;  // the side clip ends the roll
            break;
        }
        case SwipeDirection::Null: break;
        }
        return true;
    };

    for (int j = 0; j < steps; ++j) {
        const float t = static_cast<float>(j) * kDt;
        if ((j == firstStep && !apply(plan.first, t)) || (j == secondStep && !apply(plan.second, t))) {
            out.deathStep = j;
            return out;
        }

        // The runner faces the point 0.85 ahead in its target lane and moves its step toward it.
        const float dx = r.tx - r.x;
        const float len = std::sqrt(dx * dx + kLookAhead * kLookAhead);
        const float zBefore = r.z;
        r.x += forward * dx / len;
        r.z += forward * kLookAhead / len;
        zAfter[static_cast<size_t>(j)] = r.z;
        if (!me.glider && (!r.ground || r.y > 0.001f || r.vy > 0.0f)) {
            r.vy -= kGravity * kDt;
            r.y += r.vy * kDt;
            if (r.y <= 0.0f) {
                r.y = 0.0f;
                r.vy = 0.0f;
                r.ground = true;
            }
        }
        const float tEnd = t + kDt;
        const bool low = tEnd >= r.lowFrom && tEnd <= r.lowUntil;
        const float top = r.y + (low ? kRolledTall : kTall);
        // The runner turns toward the look-at point, so its square box reaches further out sideways.
        const float cosA = kLookAhead / len, sinA = std::abs(dx) / len;
        const float half = kHalfWidth * (cosA + sinA);
        const float x0 = r.x - half, x1 = r.x + half;
        const float z0 = zBefore - half, z1 = r.z + half;

        while (firstHurdle < standing_ && sight.hurdles[firstHurdle].max.z + kMarginZ < z0) ++firstHurdle;
        // The standing hurdles by their near end, then only the cars this step's row of the table holds.
        const size_t carsFrom = carsFrom_[static_cast<size_t>(j)], carsTo = carsFrom_[static_cast<size_t>(j) + 1];
        for (size_t k = firstHurdle, row = carsFrom; k < standing_ || row < carsTo;) {
            size_t i = k;
            if (k < standing_) {
                if (sight.hurdles[k].min.z - kMarginZ > z1) {
                    k = standing_;  // the rest that stand are further up the road; on to the cars
                    continue;
                }
                ++k;
            } else {
                i = carsAt_[row++];
            }
            const SeenBox& b = sight.hurdles[i];
            glm::vec3 lo = b.min, hi = b.max;
            if (b.car) {
                float since = tEnd;
                if (!b.moving) {
                    const size_t c = i % carStart.size();
                    float& start = carStart[c];
                    // The first step whose z reached the car's start, as if every step had asked.
                    for (int s = carLookedTo[c]; start < 0.0f && s <= j; ++s)
                        if (zAfter[static_cast<size_t>(s)] >= b.startAtRunnerZ) start = static_cast<float>(s) * kDt + kDt;
                    carLookedTo[c] = j + 1;
                    since = start < 0.0f ? 0.0f : tEnd - start;
                }
                carAt(b, since, lo, hi);
            }
            if (hi.z + kMarginZ < z0 || lo.z - kMarginZ > z1) continue;
            const float gap = std::max(std::max(lo.x - x1, x0 - hi.x), std::max(lo.y - top, r.y - hi.y));
            out.closest = std::min(out.closest, gap);
            if (!overlaps(x0, x1, lo.x - kMarginX, hi.x + kMarginX)) continue;
            if (!overlaps(r.y, top, lo.y - kMarginY, hi.y + kMarginY)) continue;
            out.survives = false;
            out.deathStep = j;
            out.endTargetx = r.tx;
            return out;
        }
        while (firstCarrot < sight.carrots.size() && sight.carrots[firstCarrot].max.z < z0) ++firstCarrot;
        for (size_t i = firstCarrot; i < sight.carrots.size(); ++i) {
            const SeenBox& b = sight.carrots[i];
            if (b.min.z > z1) break;
            if ((carrotsTaken >> i) & 1u) continue;
            if (overlaps(z0, z1, b.min.z, b.max.z) && overlaps(x0, x1, b.min.x, b.max.x) &&
                overlaps(r.y, top, b.min.y, b.max.y)) {
                carrotsTaken |= uint64_t{1} << i;
                out.collected += 1.0f;
            }
        }
        for (size_t i = 0; i < sight.pickups.size() && i < taken.size(); ++i) {
            const SeenBox& b = sight.pickups[i];
            if (taken[i]) continue;
            if (overlaps(z0, z1, b.min.z, b.max.z) && overlaps(x0, x1, b.min.x, b.max.x) &&
                overlaps(r.y, top, b.min.y, b.max.y)) {
                taken[i] = true;
                out.collected += kPickupValue;
            }
        }
    }
    out.endTargetx = r.tx;
    return out;
}

MovePlanner::Choice MovePlanner::choose(const RoadSight& sight) const {
    static constexpr SwipeDirection kSwipes[] = {SwipeDirection::Null, SwipeDirection::Left, SwipeDirection::Right,
                                                 SwipeDirection::Up, SwipeDirection::Down};
    static constexpr float kLater[] = {0.1f, 0.25f, 0.4f, 0.6f, 0.85f};
    // Only what the runner can reach within the horizon, or what can drive into its way.
    const float reach = kHorizon * (sight.me.speed + 0.05f) / kDt;
    const float z0 = sight.me.position.z - 1.0f, z1 = sight.me.position.z + reach + 1.0f;
    auto within = [&](const std::vector<SeenBox>& from, std::vector<SeenBox>& to, size_t most) {
        to.clear();
        to.reserve(most);  // its room taken once, not grown in play
        for (const SeenBox& b : from) {
            const float drive = b.car ? b.speedMax * kHorizon : 0.0f;
            if (b.max.z >= z0 && b.min.z - drive <= z1 && to.size() < most) to.push_back(b);
        }
    };
    near_.runner = sight.runner;
    near_.me = sight.me;
    within(sight.hurdles, near_.hurdles, 64);
    within(sight.carrots, near_.carrots, 64);
    within(sight.pickups, near_.pickups, 64);
    auto byNearEnd = [](const SeenBox& a, const SeenBox& b) { return a.min.z < b.min.z; };
    // Standing hurdles first, cars after, each in the order seen; through a kept buffer, as a stable
    // partition would take a new one every frame.
    carsSeen_.clear();
    carsSeen_.reserve(near_.hurdles.capacity());
    size_t kept = 0;
    for (const SeenBox& b : near_.hurdles) {
        if (b.car)
            carsSeen_.push_back(b);
        else
            near_.hurdles[kept++] = b;
    }
    std::copy(carsSeen_.begin(), carsSeen_.end(), near_.hurdles.begin() + static_cast<long>(kept));
    standing_ = kept;
    auto cars = near_.hurdles.begin() + static_cast<long>(kept);
    std::sort(near_.hurdles.begin(), cars, byNearEnd);
    std::sort(near_.carrots.begin(), near_.carrots.end(), byNearEnd);
    tableCars();

    Choice best;
    float bestValue = -INFINITY;
    int bestDeath = -1;
    auto consider = [&](const Plan& p) {
        Outcome o = playOut(p);
        if (!o.survives) {
            // With no way through, the plan that is hit last leaves the most time to find one.
            if (!best.safe && o.deathStep > bestDeath) {
                bestDeath = o.deathStep;
                best.now = p.first;
            }
            return;
        }
        float v = o.collected - kOffCentreCost * std::abs(o.endTargetx) / 0.75f;
        // A plan that passes a hurdle by a hair fails when the runner does not quite do what it models.
        v -= kCloseCost * std::max(0.0f, kComfortable - o.closest) / kComfortable;
        if (p.first != SwipeDirection::Null) v -= kSwipeCost;
        if (p.second != SwipeDirection::Null) v -= kSwipeCost + (p.first == SwipeDirection::Null ? kWaitCost : 0.0f);
        if (!best.safe || v > bestValue + 1e-4f) {
            best.safe = true;
            best.now = p.first;
            best.value = v;
            bestValue = v;
        }
    };
    // A swipe that would change nothing now plays out as no swipe: not worth playing out twice.
    const SeenRunner& me = near_.me;
    auto idle = [&](SwipeDirection d) {
        switch (d) {
        case SwipeDirection::Up: return !me.onGround || me.glider;
        case SwipeDirection::Left: return laneAfterLeft(me.lanes, me.targetx).targetx == me.targetx;
        case SwipeDirection::Right: return laneAfterRight(me.lanes, me.targetx).targetx == me.targetx;
        default: return false;
        }
    };
    for (SwipeDirection first : kSwipes)
        if (!idle(first)) consider(Plan{first, 0.0f, SwipeDirection::Null, 0.0f});
    for (SwipeDirection first : kSwipes)
        for (SwipeDirection second : kSwipes) {
            if (idle(first)) continue;
            if (second == SwipeDirection::Null) continue;
            for (float at : kLater) consider(Plan{first, 0.0f, second, at});
        }
    return best;
}

}  // namespace game
