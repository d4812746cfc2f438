#include "engine/core/Transform.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/ChildLists.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace carrot {

// Yaw is outermost and roll innermost: (0, 90, 0) turns forward from +z to +x.
glm::quat Transform::fromEuler(const glm::vec3& d) {
    glm::mat4 m = glm::eulerAngleYXZ(glm::radians(d.y), glm::radians(d.x), glm::radians(d.z));
    return glm::normalize(glm::quat_cast(m));
}

// Gives back the same rotation, not necessarily the same three numbers: a pitch of 100 reads as
// (80, 180, 180).
glm::vec3 Transform::toEuler(const glm::quat& q) {
    float y, x, z;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
    auto wrap = [](float rad) {
        // fmod keeps the sign, so -90 stays -90 and becomes 270 on the next line. A tiny negative
        // angle would land just under 360, so that last sliver is read as 0.
        float deg = std::fmod(glm::degrees(rad), 360.0f);
        if (deg < 0) deg += 360.0f;
        if (deg >= 360.0f - 1e-4f) deg = 0.0f;
        return deg;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

// translate * rotate * scale, built as its columns: the rotation's axes times the scale, then the position.
glm::mat4 Transform::localMatrix() const {
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    return glm::mat4(glm::vec4(r[0] * localScale_.x, 0.0f), glm::vec4(r[1] * localScale_.y, 0.0f),
                     glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(localPosition_, 1.0f));
}

namespace {
// Shared by all transforms and raised before use, so no made cache has version 0; an
// inverseVersion of 0 therefore means no inverse yet.
uint64_t gNextVersion = 0;
uint64_t gParentChanges = 0;

// parent * local for matrices whose last row is (0, 0, 0, 1): the terms the full product would add for that
// row are zeros, so this gives its values (up to the sign of a zero) with a quarter of the work.
glm::mat4 composeAffine(const glm::mat4& parent, const glm::mat4& local) {
    const glm::vec3 a0(parent[0]), a1(parent[1]), a2(parent[2]), a3(parent[3]);
    glm::mat4 m;
    for (int j = 0; j < 3; ++j) m[j] = glm::vec4(a0 * local[j][0] + a1 * local[j][1] + a2 * local[j][2], 0.0f);
    m[3] = glm::vec4(a0 * local[3][0] + a1 * local[3][1] + a2 * local[3][2] + a3, 1.0f);
    return m;
}

// Equal to the bit (so -0 differs from 0 and a NaN equals itself), without a call per comparison.
template <class T>
inline bool sameBits(const T& a, const T& b) {
    using Words = std::array<uint32_t, sizeof(T) / sizeof(uint32_t)>;
    Words x, y;  // copied, not cast: the browser build's library has no std::bit_cast
    std::memcpy(x.data(), &a, sizeof x);
    std::memcpy(y.data(), &b, sizeof y);
    uint32_t diff = 0;
    for (size_t i = 0; i < x.size(); ++i) diff |= x[i] ^ y[i];
    return diff == 0;
}
}  // namespace

void Transform::setLocalPosition(const glm::vec3& p) {
    if (sameBits(p, localPosition_)) return;  // the same placement keeps its version
    localPosition_ = p;
    cache_.positionFor = 0;
    changed();
}

void Transform::setLocalRotation(const glm::quat& q) {
    if (sameBits(q, localRotation_)) return;
    localRotation_ = q;
    changed();
}

void Transform::setLocalScale(const glm::vec3& s) {
    if (sameBits(s, localScale_)) return;
    localScale_ = s;
    changed();
}

// Stopping at a stale transform is right only because cached() freshens ancestors first. It also
// makes repeated moves between two reads cheap: the second one returns at once.
void Transform::changed() {
    if (cache_.stale) return;  // and so is every transform below it
    cache_.stale = true;
    for (Transform* c : children_) c->changed();
}

const Transform::WorldCache& Transform::cached() const {
    WorldCache& c = cache_;
    if (!c.stale) return c;
    // Recurses up to the nearest fresh ancestor, so every transform on the way is fresh before
    // this one clears its flag.
    const WorldCache* up = parent_ ? &parent_->cached() : nullptr;
    c.stale = false;
    c.version = ++gNextVersion;
    // The same products, in the same order, as walking the ancestors every time would give.
    c.localToWorld = up ? composeAffine(up->localToWorld, localMatrix()) : localMatrix();
    c.worldRotation = up ? up->worldRotation * localRotation_ : localRotation_;
    c.lossyScale = up ? up->lossyScale * localScale_ : localScale_;
    return c;
}

// Reading the version rebuilds a stale cache, so several changes between two reads take one new
// number, even if they cancel out.
uint64_t Transform::worldVersion() const { return cached().version; }
uint64_t Transform::parentChanges() { return gParentChanges; }

glm::mat4 Transform::localToWorld() const { return cached().localToWorld; }

glm::mat4 Transform::worldToLocal() const {
    const WorldCache& c = cached();
    // The inverse is made only when asked for and kept until the version moves on, so placing many
    // children under one still parent inverts its matrix once.
    if (c.inverseVersion != c.version) {
        cache_.worldToLocal = glm::inverse(c.localToWorld);
        cache_.inverseVersion = c.version;
    }
    return c.worldToLocal;
}

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    const WorldCache& up = parent_->cached();
    if (cache_.positionFor != up.version) {
        cache_.position = glm::vec3(up.localToWorld * glm::vec4(localPosition_, 1.0f));
        cache_.positionFor = up.version;
    }
    return cache_.position;
}

void Transform::setPosition(const glm::vec3& world) {
    setLocalPosition(parent_ ? glm::vec3(parent_->worldToLocal() * glm::vec4(world, 1.0f)) : world);
}

glm::quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    if (!cache_.stale) return cache_.worldRotation;  // the same product, made when the cache was
    return parent_->cached().worldRotation * localRotation_;
}

void Transform::setRotation(const glm::quat& world) {
    // World is parent * local, so the parent's turn is undone from the left: under a parent at yaw
    // 90, a world yaw of 120 stores a local 30.
    setLocalRotation(glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world));
}

glm::vec3 Transform::eulerAngles() const { return toEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(fromEuler(d)); }
glm::vec3 Transform::localEulerAngles() const { return toEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(fromEuler(d)); }

// A product per axis that ignores rotation: 2 above 3 gives 6 even when the child is turned.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->cached().lossyScale * localScale_ : localScale_; }

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorld() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocal() * glm::vec4(p, 1.0f));
}

void Transform::translate(const glm::vec3& delta, Space space) {
    // Self turns the delta by the world rotation but doesn't scale it, so one unit is one world
    // unit under a scaled parent too.
    glm::vec3 worldDelta = space == Space::Self ? rotation() * delta : delta;
    setPosition(position() + worldDelta);
}

void Transform::rotate(const glm::vec3& degrees, Space space) {
    glm::quat r = fromEuler(degrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(glm::normalize(localRotation_ * r));
    else
        setRotation(r * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& up) {
    glm::vec3 dir = target - position();
    // Without a direction there is nothing to normalize, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    glm::vec3 u = up;
    // Looking almost straight along up leaves the roll undefined; +z stands in, as when looking
    // straight up with the default up.
    if (std::abs(glm::dot(dir, glm::normalize(u))) > 0.9999f) u = glm::vec3(0, 0, 1);
    // quatLookAtLH points +z at the target, which is our forward.
    setRotation(glm::quatLookAtLH(dir, u));
}

void Transform::setParent(Transform* p, bool keepWorld) {
    if (p == parent_) return;
    // Starts at p itself, so parenting to itself is refused too. A loop would make the walks up
    // and down the tree endless.
    for (const Transform* a = p; a; a = a->parent_)
        if (a == this) {
            Log::write("cannot parent '" + owner_.name + "' under '" + p->owner_.name +
                       "': it is that object or one of its descendants");
            return;
        }
    // Read before parent_ changes, since all three are computed through the current parent.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    parent_ = p;
    ++gParentChanges;
    if (p) {
        makeSpaceForChild(p->children_);
        p->children_.push_back(this);
    }
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        glm::vec3 ps = p ? p->lossyScale() : glm::vec3(1.0f);
        // Divides by the parent's size and puts its sign back: world 2 under a parent of -4 stores
        // -0.5. A parent axis of 0 gives 0 instead of a division by zero.
        setLocalScale(ws / glm::max(glm::abs(ps), glm::vec3(1e-9f)) * glm::sign(ps));
    }
    // Needed even after the setters, which return early when the local values happen to match: the
    // parent differs, so the cached world values no longer hold.
    changed();
    owner_.hierarchyChanged();
}

// An empty path gives this transform, and a trailing slash is ignored. Among children of the same
// name the first is taken, with no return to try the others.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->object().name == part) { next = c; break; }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

namespace math {
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

glm::vec3 slerp(const glm::vec3& a, const glm::vec3& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float la = glm::length(a), lb = glm::length(b);
    // A vector of almost no length has no direction to turn, so it is blended in a straight line.
    if (la < 1e-9f || lb < 1e-9f) return lerp(a, b, t);
    glm::vec3 na = a / la, nb = b / lb;
    // atan2 keeps small angles exact where acos of a dot near 1 rounds them to 0 or 3e-4 rad.
    float angle = std::atan2(glm::length(glm::cross(na, nb)), glm::dot(na, nb));
    glm::vec3 dir;
    if (angle < 1e-6f) {
        dir = na;
    } else {
        glm::vec3 axis = glm::cross(na, nb);
        if (glm::length(axis) < 1e-6f) {  // opposite: pick any perpendicular axis
            // Crosses with x unless na lies mostly along x, then with y, so the axis can't come
            // out as zero.
            axis = glm::cross(na, std::abs(na.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
        }
        dir = glm::angleAxis(angle * t, glm::normalize(axis)) * na;
    }
    // Length is blended apart from direction: from length 2 to 4, halfway gives 3.
    return dir * (la + (lb - la) * t);
}

glm::vec3 moveTowards(const glm::vec3& c, const glm::vec3& target, float maxDelta) {
    glm::vec3 d = target - c;
    float dist = glm::length(d);
    // Returns the target itself within reach, so repeated steps end exactly on it: from 0 to 5 by
    // 2 goes 2, 4, 5. The second test avoids dividing by a zero distance.
    if (dist <= maxDelta || dist < 1e-9f) return target;
    return c + d / dist * maxDelta;
}
}  // namespace math

}  // namespace carrot
