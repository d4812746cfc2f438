#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <cstdint>
#include <string_view>
#include <vector>

namespace carrot {

class Object;

enum class Space { Self, World };

// Right-handed, y up, forward is local +z. Euler angles are (pitch x, yaw y, roll z) in degrees,
// composed as R = Ry * Rx * Rz and read back in [0, 360).
class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}

    Object& object() const { return owner_; }

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);

    glm::vec3 position() const;
    void setPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void setRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;

    void translate(const glm::vec3& delta, Space space = Space::Self);
    // Rotate by Euler degrees; Space::Self post-multiplies (about the own axes).
    void rotate(const glm::vec3& degrees, Space space = Space::Self);
    // Rotate by a turn made once (fromEuler of the degrees): the same as rotate(degrees), without the
    // conversion every call.
    void rotate(const glm::quat& turn) { setLocalRotation(glm::normalize(localRotation_ * turn)); }
    void lookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0));

    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    // keepWorld: keep the world placement (local values recomputed), else keep the local values.
    void setParent(Transform* parent, bool keepWorld = true);
    Transform* find(std::string_view path) const;  // child path "A/B"

    static glm::quat fromEuler(const glm::vec3& degrees);
    static glm::vec3 toEuler(const glm::quat& q);

    // Changes whenever the world placement changes (this transform's local values, its parent, or any
    // ancestor's); equal values mean an unchanged world matrix. Unique across transforms.
    uint64_t worldVersion() const;
    // Whether the world placement may differ from the one worldVersion() gave v for, without making it.
    bool worldChangedSince(uint64_t v) const { return cache_.stale || cache_.version != v; }
    // Counts every change of parent of any transform: while it stands, every hierarchy is as it was.
    static uint64_t parentChanges();

private:
    friend class World;
    friend class Object;
    // The world values, made again only after a change marked them stale: a change of the local values or
    // of the parent marks this transform and every one below it (those below a stale one are stale
    // already), so that reading a fresh one looks at nothing else.
    struct WorldCache {
        bool stale = true;
        uint64_t version = 0;
        glm::mat4 localToWorld{1.0f};
        glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 lossyScale{1.0f};
        uint64_t inverseVersion = 0;  // the version worldToLocal was made for
        glm::mat4 worldToLocal{1.0f};
        // The world position hangs on the parent's world matrix and the local position alone, not on this
        // transform's own rotation or scale: a pickup that spins in place keeps it. Made for the parent's
        // version (0: not made, or the local position changed since).
        uint64_t positionFor = 0;
        glm::vec3 position{0.0f};
    };
    const WorldCache& cached() const;
    void changed();

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Object& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable WorldCache cache_;
};

// Engine maths helpers with the semantics the game relies on.
namespace math {
float lerp(float a, float b, float t);  // t clamped to [0, 1]
glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t);
// Spherical interpolation of vectors: direction turns by t of the angle, length moves by t of the difference.
glm::vec3 slerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);
}  // namespace math

}  // namespace carrot
