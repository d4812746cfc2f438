#pragma once

// The back end's shaders, one source for both GLs: GlProgram puts the header in front of each.
namespace carrot::shaders {

#ifdef __EMSCRIPTEN__
// WebGL 2. Highp throughout, so that a uniform both stages declare has one precision in both.
inline constexpr const char* kHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
inline constexpr const char* kHeader = "#version 330 core\n";
#endif

// World bending, shared by meshes and particles: the same formula as WorldBendController::bend.
#define CARROT_BEND_GLSL                                                        \
    "uniform vec3 uPivot;\n"                                                    \
    "uniform vec3 uForward;\n" /* flat and unit */                             \
    "uniform vec2 uCurvature;\n"                                                \
    "uniform float uBendStart;\n"                                               \
    "vec3 bend(vec3 p) {\n"                                                     \
    "    vec3 side = cross(vec3(0.0, 1.0, 0.0), uForward);\n"                   \
    "    float d = max(0.0, dot(p - uPivot, uForward) - uBendStart);\n"         \
    "    return p + side * (uCurvature.x * d * d) + vec3(0.0, uCurvature.y * d * d, 0.0);\n" \
    "}\n"

#define CARROT_FOG_GLSL                                                         \
    "uniform vec3 uFogColor;\n"                                                 \
    "uniform vec2 uFog;\n" /* start, end; end <= start: none */                \
    "vec3 fogged(vec3 c, float dist) {\n"                                       \
    "    if (uFog.y <= uFog.x) return c;\n"                                     \
    "    float f = clamp((dist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);\n"     \
    "    return mix(c, uFogColor, f * f * (3.0 - 2.0 * f));\n"                  \
    "}\n"

// Lighting is worked out per vertex: the meshes are flat-faced and low in detail, so it looks the same,
// and software GL spends its time on fragments.
inline constexpr const char* kMeshVertex =
    "layout(location = 0) in vec3 aPosition;\n"
    "layout(location = 1) in vec3 aNormal;\n"
    "layout(location = 2) in vec4 aColor;\n"
    "layout(location = 3) in mat4 iModel;\n"
    "layout(location = 7) in vec4 iTint;\n"
    "uniform mat4 uViewProjection;\n"
    "uniform vec3 uCamera;\n"
    "uniform int uShading;\n"  // 0 lit, 1 unlit, 2 blob
    "uniform vec3 uLight;\n"   // toward the sun, unit
    CARROT_BEND_GLSL
    "out vec4 vColor;\n"
    "out float vDistance;\n"
    "out vec2 vLocal;\n"
    "void main() {\n"
    "    vec3 world = bend((iModel * vec4(aPosition, 1.0)).xyz);\n"
    "    vColor = aColor * iTint;\n"
    "    if (uShading == 0) {\n"
    "        mat3 m = mat3(iModel);\n"
    // For a rotation times a scale the inverse transpose is the matrix over each axis's squared scale.
    "        vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));\n"
    "        vec3 n = normalize(m * (aNormal / max(s2, vec3(1e-12))));\n"
    "        float sun = max(dot(n, uLight), 0.0);\n"
    "        float sky = 0.5 + 0.5 * n.y;\n"
    "        vColor.rgb *= 0.62 + 0.13 * sky + 0.4 * sun;\n"
    "    }\n"
    "    vDistance = distance(world, uCamera);\n"
    "    vLocal = aPosition.xz;\n"
    "    gl_Position = uViewProjection * vec4(world, 1.0);\n"
    "}\n";

inline constexpr const char* kMeshFragment =
    "in vec4 vColor;\n"
    "in float vDistance;\n"
    "in vec2 vLocal;\n"
    "uniform int uShading;\n"
    "uniform vec2 uBlobHalf;\n"
    "uniform vec2 uBlobMiddle;\n" CARROT_FOG_GLSL
    "out vec4 outColor;\n"
    "void main() {\n"
    "    vec4 c = vColor;\n"
    "    if (uShading == 2) c.a *= 1.0 - smoothstep(0.25, 1.0, length((vLocal - uBlobMiddle) / uBlobHalf));\n"
    "    outColor = vec4(fogged(c.rgb, vDistance), c.a);\n"
    "}\n";

inline constexpr const char* kParticleVertex =
    "layout(location = 0) in vec2 aCorner;\n"  // -1..1
    "layout(location = 1) in vec4 iPositionSize;\n"
    "layout(location = 2) in vec4 iColor;\n"
    "uniform mat4 uView;\n"
    "uniform mat4 uProjection;\n"
    "uniform vec3 uCamera;\n" CARROT_BEND_GLSL
    "out vec2 vCorner;\n"
    "out vec4 vColor;\n"
    "out float vDistance;\n"
    "void main() {\n"
    "    vec3 world = bend(iPositionSize.xyz);\n"
    "    vec4 eye = uView * vec4(world, 1.0);\n"
    "    eye.xy += aCorner * iPositionSize.w * 0.5;\n"  // facing the camera
    "    vCorner = aCorner;\n"
    "    vColor = iColor;\n"
    "    vDistance = distance(world, uCamera);\n"
    "    gl_Position = uProjection * eye;\n"
    "}\n";

inline constexpr const char* kParticleFragment =
    "in vec2 vCorner;\n"
    "in vec4 vColor;\n"
    "in float vDistance;\n" CARROT_FOG_GLSL
    "out vec4 outColor;\n"
    "void main() {\n"
    "    float a = 1.0 - smoothstep(0.55, 1.0, length(vCorner));\n"
    "    if (a <= 0.0) discard;\n"
    "    outColor = vec4(fogged(vColor.rgb, vDistance), vColor.a * a);\n"
    "}\n";

inline constexpr const char* kUiVertex =
    "layout(location = 0) in vec2 aPosition;\n"
    "layout(location = 1) in vec2 aUv;\n"
    "layout(location = 2) in vec4 aColor;\n"
    "layout(location = 3) in float aSprite;\n"
    "uniform vec2 uScreen;\n"  // the interface's pixel size
    "out vec2 vUv;\n"
    "out vec4 vColor;\n"
    "out float vSprite;\n"
    "void main() {\n"
    "    vUv = aUv;\n"
    "    vColor = aColor;\n"
    "    vSprite = aSprite;\n"
    "    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

inline constexpr const char* kUiFragment =
    "in vec2 vUv;\n"
    "in vec4 vColor;\n"
    "in float vSprite;\n"
    "uniform sampler2D uAtlas;\n"
    "uniform sampler2D uSprite;\n"
    "out vec4 outColor;\n"
    "void main() {\n"
    "    if (vSprite > 0.5) outColor = vColor * texture(uSprite, vUv);\n"
    "    else outColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);\n"
    "}\n";

#undef CARROT_BEND_GLSL
#undef CARROT_FOG_GLSL

}  // namespace carrot::shaders
