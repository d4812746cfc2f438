#include "engine/render/Primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace carrot::primitives {
namespace {

constexpr float kTau = 6.28318530717958647692f;

glm::vec3 normalOr(const glm::vec3& v, const glm::vec3& fallback) {
    float len = glm::length(v);
    return len > 1e-12f ? v / len : fallback;
}

// The direction at angle a around y, starting at +x and turning toward +z.
glm::vec2 around(float a) { return {std::cos(a), std::sin(a)}; }

}  // namespace

Mesh box(const glm::vec3& size, const glm::vec4& color) {
    Mesh m;
    glm::vec3 h = size * 0.5f;
    // Each face: its normal n and two edge directions u, v with u x v = n, so corners in the order
    // (-u-v, +u-v, +u+v, -u+v) run counter-clockwise seen from outside.
    const std::array<std::array<glm::vec3, 3>, 6> faces{{
        {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)},
        {glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)},
        {glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)},
        {glm::vec3(0, -1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)},
        {glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)},
        {glm::vec3(0, 0, -1), glm::vec3(0, 1, 0), glm::vec3(1, 0, 0)},
    }};
    auto cells = [](float length) { return std::max(1, static_cast<int>(std::ceil(length / kBendCell - 1e-4f))); };
    for (const auto& [n, u, v] : faces) {
        const int nu = cells(std::abs(glm::dot(u, size))), nv = cells(std::abs(glm::dot(v, size)));
        const uint32_t first = static_cast<uint32_t>(m.vertexCount());
        for (int j = 0; j <= nv; ++j)
            for (int i = 0; i <= nu; ++i) {
                glm::vec2 s(-1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(nu),
                            -1.0f + 2.0f * static_cast<float>(j) / static_cast<float>(nv));
                m.addVertex((n + u * s.x + v * s.y) * h, n, color);
            }
        auto at = [&](int i, int j) { return first + static_cast<uint32_t>(j * (nu + 1) + i); };
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                m.addTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
                m.addTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
            }
    }
    m.setSingleSubMesh();
    return m;
}

Mesh cylinder(const glm::vec3& size, const glm::vec4& color, int segments) {
    Mesh m;
    const int s = std::max(3, segments);
    const float rx = size.x * 0.5f, rz = size.z * 0.5f, h = size.y * 0.5f;
    // Side: a bottom and a top vertex per angle, with the outward normal of the (elliptic) wall.
    for (int i = 0; i < s; ++i) {
        glm::vec2 d = around(kTau * i / s);
        glm::vec3 n = normalOr({d.x * rz, 0, d.y * rx}, {d.x, 0, d.y});
        m.addVertex({d.x * rx, -h, d.y * rz}, n, color);
        m.addVertex({d.x * rx, h, d.y * rz}, n, color);
    }
    for (int i = 0; i < s; ++i) {
        uint32_t b0 = 2 * i, t0 = b0 + 1, b1 = 2 * ((i + 1) % s), t1 = b1 + 1;
        m.addTriangle(b0, t0, b1);
        m.addTriangle(b1, t0, t1);
    }
    // Caps: a centre and a rim each, flat normals.
    for (float side : {1.0f, -1.0f}) {
        glm::vec3 n(0, side, 0);
        uint32_t centre = m.addVertex({0, side * h, 0}, n, color);
        for (int i = 0; i < s; ++i) {
            glm::vec2 d = around(kTau * i / s);
            m.addVertex({d.x * rx, side * h, d.y * rz}, n, color);
        }
        for (int i = 0; i < s; ++i) {
            uint32_t a = centre + 1 + i, b = centre + 1 + (i + 1) % s;
            if (side > 0)
                m.addTriangle(centre, b, a);
            else
                m.addTriangle(centre, a, b);
        }
    }
    m.setSingleSubMesh();
    return m;
}

Mesh cone(const glm::vec3& size, const glm::vec4& color, int segments) {
    Mesh m;
    const int s = std::max(3, segments);
    const float rx = size.x * 0.5f, rz = size.z * 0.5f, h = size.y * 0.5f, height = size.y;
    // The slanted wall's outward normal at angle a: the gradient of the cone's surface there.
    auto wallNormal = [&](glm::vec2 d) {
        return normalOr({d.x * rz * height, rx * rz, d.y * rx * height}, {d.x, 0, d.y});
    };
    // Side: rim vertices, then one apex vertex per segment so each face gets its own apex normal.
    for (int i = 0; i < s; ++i) {
        glm::vec2 d = around(kTau * i / s);
        m.addVertex({d.x * rx, -h, d.y * rz}, wallNormal(d), color);
    }
    for (int i = 0; i < s; ++i)
        m.addVertex({0, h, 0}, wallNormal(around(kTau * (i + 0.5f) / s)), color);
    for (int i = 0; i < s; ++i) m.addTriangle(i, s + i, (i + 1) % s);
    // Base.
    glm::vec3 down(0, -1, 0);
    uint32_t centre = m.addVertex({0, -h, 0}, down, color);
    for (int i = 0; i < s; ++i) {
        glm::vec2 d = around(kTau * i / s);
        m.addVertex({d.x * rx, -h, d.y * rz}, down, color);
    }
    for (int i = 0; i < s; ++i) m.addTriangle(centre, centre + 1 + i, centre + 1 + (i + 1) % s);
    m.setSingleSubMesh();
    return m;
}

Mesh sphere(const glm::vec3& size, const glm::vec4& color, int segments, int rings) {
    Mesh m;
    const int s = std::max(3, segments);
    const int r = std::max(2, rings);
    const glm::vec3 rad = size * 0.5f;
    // Outward normal of the ellipsoid at unit direction u: the gradient (u.x/rx, u.y/ry, u.z/rz),
    // scaled by rx*ry*rz so that flat axes do not divide by zero.
    auto normalAt = [&](const glm::vec3& u) {
        return normalOr({u.x * rad.y * rad.z, u.y * rad.x * rad.z, u.z * rad.x * rad.y}, u);
    };
    uint32_t top = m.addVertex({0, rad.y, 0}, {0, 1, 0}, color);
    for (int k = 1; k < r; ++k) {
        float phi = kTau * 0.5f * k / r;
        for (int i = 0; i < s; ++i) {
            glm::vec2 d = around(kTau * i / s);
            glm::vec3 u(std::sin(phi) * d.x, std::cos(phi), std::sin(phi) * d.y);
            m.addVertex(u * rad, normalAt(u), color);
        }
    }
    uint32_t bottom = m.addVertex({0, -rad.y, 0}, {0, -1, 0}, color);
    auto ring = [&](int k, int i) { return static_cast<uint32_t>(1 + (k - 1) * s + (i % s)); };
    for (int i = 0; i < s; ++i) m.addTriangle(top, ring(1, i + 1), ring(1, i));
    for (int k = 1; k + 1 < r; ++k)
        for (int i = 0; i < s; ++i) {
            uint32_t t0 = ring(k, i), t1 = ring(k, i + 1), b0 = ring(k + 1, i), b1 = ring(k + 1, i + 1);
            m.addTriangle(b0, t0, b1);
            m.addTriangle(b1, t0, t1);
        }
    for (int i = 0; i < s; ++i) m.addTriangle(bottom, ring(r - 1, i), ring(r - 1, i + 1));
    m.setSingleSubMesh();
    return m;
}

Mesh plane(const glm::vec3& size, const glm::vec4& color) {
    Mesh m;
    const float hx = size.x * 0.5f, hz = size.z * 0.5f;
    const glm::vec3 up(0, 1, 0);
    // Seen from above, +z then +x turns counter-clockwise.
    m.addVertex({-hx, 0, -hz}, up, color);
    m.addVertex({-hx, 0, hz}, up, color);
    m.addVertex({hx, 0, hz}, up, color);
    m.addVertex({hx, 0, -hz}, up, color);
    m.addTriangle(0, 1, 2);
    m.addTriangle(0, 2, 3);
    m.setSingleSubMesh();
    return m;
}

Mesh build(PrimitiveType kind, const glm::vec3& size, const glm::vec4& color) {
    switch (kind) {
        case PrimitiveType::Box: return box(size, color);
        case PrimitiveType::Cylinder: return cylinder(size, color);
        case PrimitiveType::Sphere: return sphere(size, color);
        case PrimitiveType::Cone: return cone(size, color);
        case PrimitiveType::Plane: return plane(size, color);
        case PrimitiveType::None: break;
    }
    return Mesh{};
}

std::shared_ptr<const Mesh> shared(PrimitiveType kind, const glm::vec3& size, const glm::vec4& color) {
    if (kind == PrimitiveType::None) return nullptr;
    using Key = std::array<float, 8>;
    static std::map<Key, std::weak_ptr<const Mesh>> cache;
    Key key{static_cast<float>(kind), size.x, size.y, size.z, color.r, color.g, color.b, color.a};
    auto& slot = cache[key];
    if (auto live = slot.lock()) return live;
    // Drop the entries nobody holds any more before adding one, so the cache stays as small as what is used.
    std::erase_if(cache, [](const auto& e) { return e.second.expired(); });
    auto mesh = std::make_shared<const Mesh>(build(kind, size, color));
    cache[key] = mesh;
    return mesh;
}

}  // namespace carrot::primitives
