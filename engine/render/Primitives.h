#pragma once
#include <glm/glm.hpp>
#include <memory>

#include "engine/render/Mesh.h"

namespace carrot {

enum class PrimitiveType { None, Box, Cylinder, Sphere, Cone, Plane };

// Primitive meshes centred on the origin, one colour on every vertex, one sub-mesh. `size` is the full
// extent on each axis: a box's edges, a round shape's diameters along x and z and height along y (an
// ellipse when x and z differ). The plane lies in x-z facing +y and ignores size.y.
namespace primitives {
constexpr int kRoundSegments = 24;  // around the y axis; a multiple of 4 so the extremes lie on the axes
constexpr int kSphereRings = 12;    // pole to pole; even so the equator is a ring
// A box's faces are split into cells no longer than this on a side: the world bending moves vertices
// only, so a long road piece drawn as two triangles would bend as a straight chord, kinked at its ends.
constexpr float kBendCell = 4.0f;

Mesh box(const glm::vec3& size, const glm::vec4& color);
Mesh cylinder(const glm::vec3& size, const glm::vec4& color, int segments = kRoundSegments);
Mesh sphere(const glm::vec3& size, const glm::vec4& color, int segments = kRoundSegments, int rings = kSphereRings);
Mesh cone(const glm::vec3& size, const glm::vec4& color, int segments = kRoundSegments);
Mesh plane(const glm::vec3& size, const glm::vec4& color);

Mesh build(PrimitiveType kind, const glm::vec3& size, const glm::vec4& color);  // empty for None
// One mesh per distinct (kind, size, colour) while anyone holds it, so that a road of identical
// pieces shares its vertex data; nullptr for None.
std::shared_ptr<const Mesh> shared(PrimitiveType kind, const glm::vec3& size, const glm::vec4& color);
}  // namespace primitives

}  // namespace carrot
