#include "engine/render/gl/GlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/PngFile.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/WorldBendController.h"
#include "engine/render/gl/Culling.h"
#include "engine/render/gl/DrawBatches.h"
#include "engine/render/gl/GlMeshCache.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/UiBatch.h"
#include "engine/display/Display.h"
#include "engine/ui/UiSystem.h"
#ifdef __EMSCRIPTEN__
#include "engine/render/web/ViewCanvas.h"
#endif

namespace carrot {
namespace {
// Toward the sun: high, a little to the left and behind the camera, so fronts and tops are lit.
const glm::vec3 kLight = glm::normalize(glm::vec3(-0.35f, 0.85f, -0.45f));
const glm::vec4 kNoCameraColor{0.07f, 0.08f, 0.1f, 1.0f};
constexpr long kSweepEvery = 120;  // frames between freeing meshes nobody holds
// Frames between readings of GL's error flags (a fault that repeats is still caught: a flag stays set
// until it is read). In a browser a reading waits for the GPU process to have drawn everything sent so
// far, a stall of a whole frame's drawing or more: there GL's flags are read after the first frame only,
// and the browser's console names any later fault itself.
#ifdef __EMSCRIPTEN__
constexpr long kErrorCheckEvery = 0;
#else
constexpr long kErrorCheckEvery = 120;
#endif

// One particle as the particle buffer holds it: centre in xyz, size in w, then the colour. The
// attribute pointers for 1 and 2 in init follow this layout, so the two must change together.
struct ParticleInstance {
    glm::vec4 positionSize;
    glm::vec4 color;
};

// The uniforms a program reads; -1 where it has none.
struct SceneUniforms {
    GLint viewProjection, view, projection, camera, pivot, forward, curvature, bendStart, fogColor, fog, shading,
        light, blobHalf, blobMiddle;
    void find(const GlProgram& p) {
        viewProjection = p.uniform("uViewProjection");
        view = p.uniform("uView");
        projection = p.uniform("uProjection");
        camera = p.uniform("uCamera");
        pivot = p.uniform("uPivot");
        forward = p.uniform("uForward");
        curvature = p.uniform("uCurvature");
        bendStart = p.uniform("uBendStart");
        fogColor = p.uniform("uFogColor");
        fog = p.uniform("uFog");
        shading = p.uniform("uShading");
        light = p.uniform("uLight");
        blobHalf = p.uniform("uBlobHalf");
        blobMiddle = p.uniform("uBlobMiddle");
    }
};

// What a frame's pass draws: all of it, or one of the two layers (the 3D view; the interface over a
// see-through background).
enum class Layers { All, View, Interface };

// The GPU copy of a sprite. The weak handle does not keep the sprite alive; it only tells whether
// the sprite that was uploaded still exists.
struct SpriteTexture {
    std::weak_ptr<Sprite> sprite;
    GLuint texture = 0;
};
}  // namespace

struct GlBackend::Impl {
    GlProgram meshProgram, particleProgram, uiProgram;
    SceneUniforms meshU{}, particleU{};
    GLint uiScreen = -1;
    GLuint instanceBuffer = 0;
    GLuint particleVao = 0, quadBuffer = 0, particleBuffer = 0;
    GLuint uiVao = 0, uiBuffer = 0, atlasTexture = 0, whiteTexture = 0;
    GlMeshCache meshes;
    DrawBatches batches;
    std::vector<DrawItem> visible;
    std::vector<ParticleInstance> particles;
    std::unique_ptr<UiBatch> ui;
    std::unordered_map<const Sprite*, SpriteTexture> sprites;
    Stats stats;
    long frames = 0;
    bool glErrorSaid = false;
    // The 3D view drawn smaller than the screen, then stretched onto it.
    GLuint sceneFbo = 0, sceneBuffers[2] = {0, 0};
    int sceneW = 0, sceneH = 0;

    ~Impl() {
        dropSceneTarget();
        GLuint buffers[] = {instanceBuffer, quadBuffer, particleBuffer, uiBuffer};
        glDeleteBuffers(4, buffers);
        GLuint vaos[] = {particleVao, uiVao};
        glDeleteVertexArrays(2, vaos);
        GLuint textures[] = {atlasTexture, whiteTexture};
        glDeleteTextures(2, textures);
        for (auto& [p, t] : sprites) glDeleteTextures(1, &t.texture);
    }

    bool init(std::string& error);
    void frame(World& world, GLuint framebuffer, int width, int height, float sceneScale = 1.0f, Layers layers = Layers::All);
    bool sceneTarget(int w, int h);
    void dropSceneTarget() {
        if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
        if (sceneBuffers[0]) glDeleteRenderbuffers(2, sceneBuffers);
        sceneFbo = sceneBuffers[0] = sceneBuffers[1] = 0;
        sceneW = sceneH = 0;
    }
    void drawScene(const DrawList& list);
    void drawParticles(const DrawList& list);
    void drawInterface(UiSystem& uiSystem);
    void setSceneUniforms(const SceneUniforms& u, const DrawList& list);
    GLuint spriteTexture(const std::shared_ptr<Sprite>& s);
};

bool GlBackend::Impl::init(std::string& error) {
    // Stops at the first program that fails, so the error text names that one.
    if (!meshProgram.build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, error) ||
        !particleProgram.build("particle", shaders::kParticleVertex, shaders::kParticleFragment, error) ||
        !uiProgram.build("interface", shaders::kUiVertex, shaders::kUiFragment, error))
        return false;
    meshU.find(meshProgram);
    particleU.find(particleProgram);
    uiScreen = uiProgram.uniform("uScreen");
    glUseProgram(uiProgram.id());
    // A sampler's unit is stored in the program, so setting it once is enough: the atlas on unit
    // 0, the sprite on unit 1. glUniform writes to the program in use, hence the glUseProgram
    // before it.
    glUniform1i(uiProgram.uniform("uAtlas"), 0);
    glUniform1i(uiProgram.uniform("uSprite"), 1);
    glUseProgram(0);

    glGenBuffers(1, &instanceBuffer);

    // In triangle strip order: bottom left, bottom right, top left, top right. The first triangle
    // winds counter-clockwise, which drawParticles relies on when it sets the front face.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &particleVao);
    glBindVertexArray(particleVao);
    glGenBuffers(1, &quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &particleBuffer);
    // glVertexAttribPointer records the buffer bound at the time of the call, so attribute 0 keeps
    // reading the corners while 1 and 2 read the particles.
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
    // A divisor of 1 moves to the next particle once per instance, not once per corner.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(uiVao);
    glGenBuffers(1, &uiBuffer);
    // Only the layout is recorded here; the buffer gets its storage in drawInterface.
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, sprite)));
    glBindVertexArray(0);

    ui = std::make_unique<UiBatch>(Font::standard());
    // The atlas has one byte per pixel and its rows are packed. With the default alignment of 4, a
    // width that is no multiple of 4 would make GL skip bytes after each row and shear the glyphs.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, ui->atlasWidth(), ui->atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 ui->atlasPixels().data());
    // The default minifying filter wants mipmaps. None are uploaded, so without this line the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Unit 1 always holds something, so the interface shader never samples an incomplete texture.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    // One check covers the whole set-up, since an error flag stays set until read. create()
    // empties the flags beforehand, so what is found here was raised here.
    if (std::string e = takeGlError(); !e.empty()) {
        error = "OpenGL set-up failed: " + e;
        return false;
    }
    return true;
}

// Writes to the program in use, so the caller must have called glUseProgram with the program that
// `u` was filled from. The list must have a camera; frame() skips both scene passes without one.
void GlBackend::Impl::setSceneUniforms(const SceneUniforms& u, const DrawList& list) {
    glm::vec3 camera = list.camera->transform().position();
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, &(list.projection * list.view)[0][0]);
    glUniformMatrix4fv(u.view, 1, GL_FALSE, &list.view[0][0]);
    glUniformMatrix4fv(u.projection, 1, GL_FALSE, &list.projection[0][0]);
    glUniform3fv(u.camera, 1, &camera[0]);
    // The bend runs along the ground, so height is dropped before normalizing: (0.6, 0.8, 0)
    // becomes (1, 0, 0). A direction that points straight up or down leaves nothing to normalize,
    // and +z stands in to avoid dividing by zero.
    glm::vec3 f(list.bendForward.x, 0.0f, list.bendForward.z);
    f = glm::length(f) > 1e-6f ? glm::normalize(f) : glm::vec3(0, 0, 1);
    // Without a bend controller the curvature is zero, and so is the start distance below.
    glm::vec2 curvature = list.bend ? list.bend->curvature : glm::vec2(0.0f);
    glUniform3fv(u.pivot, 1, &list.bendPivot[0]);
    glUniform3fv(u.forward, 1, &f[0]);
    glUniform2fv(u.curvature, 1, &curvature[0]);
    glUniform1f(u.bendStart, list.bend ? list.bend->bendStartDistance : 0.0f);
    // The same colour that frame() clears with, so things lost in the fog match the empty
    // background.
    glUniform3fv(u.fogColor, 1, &list.camera->backgroundColor[0]);
    glUniform2f(u.fog, list.camera->fogStart, list.camera->fogEnd);
    glUniform3fv(u.light, 1, &kLight[0]);
}

void GlBackend::Impl::drawScene(const DrawList& list) {
    FrustumCuller culler(list);
    visible.clear();
    for (const DrawItem& it : list.items) {
        const GlMeshCache::Entry* e = meshes.get(it.mesh, it.renderer, instanceBuffer);
        if (e && culler.visible(it.localToWorld, e->sphere)) visible.push_back(it);
    }
    stats.culled = static_cast<int>(list.items.size() - visible.size());
    batches.build(visible, list.view);
    const auto& inst = batches.instances();
    stats.instances = static_cast<int>(inst.size());
    if (inst.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * sizeof(InstanceData)), inst.data(), GL_STREAM_DRAW);
    glUseProgram(meshProgram.id());
    setSceneUniforms(meshU, list);
    int shading = -1;
    bool translucent = false;
    for (const DrawBatch& b : batches.batches()) {
        const GlMeshCache::Entry* e = meshes.get(b.mesh, b.renderer, instanceBuffer);
        if (!e) continue;
        if (b.translucent != translucent) {
            // See-through things blend over the solid scene and hide nothing behind them.
            translucent = b.translucent;
            glDepthMask(translucent ? GL_FALSE : GL_TRUE);
            if (translucent) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
        }
        if (static_cast<int>(b.shading) != shading) {
            shading = static_cast<int>(b.shading);
            glUniform1i(meshU.shading, shading);
        }
        if (b.shading == Shading::Blob) {
            glUniform2fv(meshU.blobHalf, 1, &e->halfExtent[0]);
            glUniform2fv(meshU.blobMiddle, 1, &e->middle[0]);
        }
        glBindVertexArray(e->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        size_t base = static_cast<size_t>(b.first) * sizeof(InstanceData);
        for (GLuint k = 3; k <= 7; ++k)
            glVertexAttribPointer(k, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  reinterpret_cast<void*>(base + (k - 3) * sizeof(glm::vec4)));
        glDrawElementsInstanced(GL_TRIANGLES, e->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
        ++stats.drawCalls;
        stats.triangles += static_cast<long>(e->indexCount / 3) * b.count;
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Turns the living particles into one instanced draw of a four-corner strip. It runs after
// drawScene, so the particles blend over the meshes and are hidden by the solid ones in front of
// them.
void GlBackend::Impl::drawParticles(const DrawList& list) {
    particles.clear();
    for (const ParticleSystem* ps : list.particles)
        for (const Particle& p : ps->particles()) {
            glm::vec4 c = p.color;
            // The last third of a particle's life fades it out instead of letting it pop.
            float left = p.lifetime > 0.0f ? (p.lifetime - p.age) / (p.lifetime * 0.33f) : 1.0f;
            // With a lifetime of 3 and an age of 2.5, `left` is 0.5 / 0.99, about 0.51, so the
            // alpha is roughly halved. Earlier in life the ratio is above 1 and is clamped, which
            // leaves the colour alone. A lifetime of zero or less never fades.
            c.a *= std::clamp(left, 0.0f, 1.0f);
            particles.push_back({glm::vec4(p.position, p.size), c});
        }
    stats.particles = static_cast<int>(particles.size());
    if (particles.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particles.size() * sizeof(ParticleInstance)),
                 particles.data(), GL_STREAM_DRAW);
    glUseProgram(particleProgram.id());
    setSceneUniforms(particleU, list);
    // The quads are laid out in view space, past the mirror: they wind counter-clockwise.
    glFrontFace(GL_CCW);
    // Set here whatever drawScene did: it leaves blending on or off depending on its last batch.
    glEnable(GL_BLEND);
    // Particles are still tested against the scene's depth but write none, so one does not cut a
    // square hole into those drawn after it.
    glDepthMask(GL_FALSE);
    glBindVertexArray(particleVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles.size()));
    ++stats.drawCalls;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// Returns the sprite's texture, uploading the pixels the first time the sprite is seen. An upload
// leaves the texture bound to the active unit, so the caller must choose the unit first. Later
// changes to a living sprite's pixels are not picked up.
GLuint GlBackend::Impl::spriteTexture(const std::shared_ptr<Sprite>& s) {
    auto it = sprites.find(s.get());
    if (it != sprites.end() && !it->second.sprite.expired()) return it->second.texture;
    SpriteTexture& t = sprites[s.get()];
    // An entry left by a freed sprite at the same address still has its texture name; it is kept
    // and given the new pixels.
    if (!t.texture) glGenTextures(1, &t.texture);
    t.sprite = s;
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s->width, s->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, s->pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t.texture;
}

void GlBackend::Impl::drawInterface(UiSystem& uiSystem) {
    ui->build(uiSystem.collectDrawItems());
    stats.uiQuads = ui->quadCount();
    const auto& v = ui->vertices();
    if (v.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glUseProgram(uiProgram.id());
    glUniform2f(uiScreen, static_cast<float>(std::max(Display::width(), 1)),
                static_cast<float>(std::max(Display::height(), 1)));
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(UiVertex)), v.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    for (const UiRange& r : ui->ranges()) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, r.sprite ? spriteTexture(r.sprite) : whiteTexture);
        glDrawArrays(GL_TRIANGLES, r.first, r.count);
        ++stats.drawCalls;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}

// A framebuffer of w x h for the 3D view; false when one cannot be made (then it is drawn whole).
bool GlBackend::Impl::sceneTarget(int w, int h) {
    if (sceneFbo && sceneW == w && sceneH == h) return true;
    dropSceneTarget();
    glGenFramebuffers(1, &sceneFbo);
    glGenRenderbuffers(2, sceneBuffers);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneBuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneBuffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneBuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneBuffers[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        dropSceneTarget();
        return false;
    }
    sceneW = w;
    sceneH = h;
    return true;
}

void GlBackend::Impl::frame(World& world, GLuint framebuffer, int width, int height, float sceneScale, Layers layers) {
    stats = {};
    width = std::max(width, 1);
    height = std::max(height, 1);
    const DrawList* list = nullptr;
    if (layers != Layers::Interface)
        if (RenderSystem* rs = world.system<RenderSystem>()) list = &rs->collect();
    const Camera* camera = list ? list->camera : nullptr;
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * sceneScale)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * sceneScale)));
    const bool smaller = camera && (sw < width || sh < height) && sceneTarget(sw, sh);
    glBindFramebuffer(GL_FRAMEBUFFER, smaller ? sceneFbo : framebuffer);
    glViewport(0, 0, smaller ? sw : width, smaller ? sh : height);
    if (layers == Layers::Interface) {
        // The view shows through; the interface draws without a depth test, so its depth is left be.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        glm::vec4 clear = camera ? camera->backgroundColor : kNoCameraColor;
        glClearColor(clear.r, clear.g, clear.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes face out counter-clockwise in the scene's axes; the view's mirror shows that clockwise.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    // Colours blend; alpha adds up as cover, so an opaque picture stays opaque (a screenshot has no holes)
    // and the interface's own layer comes out with the premultiplied cover its page compositor expects.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (camera) {
        drawScene(*list);
        drawParticles(*list);
    }
    if (smaller) {
        // Stretched onto the screen, and the interface drawn over it at the screen's own size.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_CULL_FACE);
    if (layers != Layers::View)
        if (UiSystem* uis = world.system<UiSystem>()) drawInterface(*uis);
    glDisable(GL_BLEND);
    glUseProgram(0);
    if (++frames % kSweepEvery == 0) meshes.sweep();
    if (!glErrorSaid && (frames == 1 || (kErrorCheckEvery > 0 && frames % kErrorCheckEvery == 0)))
        if (std::string e = takeGlError(); !e.empty()) {
            glErrorSaid = true;  // once: a fault that repeats every frame would flood the log
            Log::write("OpenGL error while drawing: " + e);
        }
}

GlBackend::GlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlBackend::~GlBackend() {
    Screen::setCaptureBackend({});
#ifdef __EMSCRIPTEN__
    if (view_) {  // its objects go in its own context
        view_->enter();
        viewImpl_.reset();
        view_->leave();
    }
#endif
}

std::unique_ptr<GlBackend> GlBackend::create(std::string& error) {
    // The window and the offscreen context both come from SDL; epoxy cannot ask without a context.
    if (!SDL_GL_GetCurrentContext()) {
        error = "no current OpenGL context";
        return nullptr;
    }
#ifndef __EMSCRIPTEN__  // the page's context is WebGL 2 or none
    int version = epoxy_gl_version();
    if (version < 33 || epoxy_is_desktop_gl() == false) {
        const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        error = std::string("OpenGL 3.3 is needed; this context offers ") + (v ? v : "an unknown version");
        return nullptr;
    }
#endif
    takeGlError();
    auto impl = std::make_unique<Impl>();
    if (!impl->init(error)) return nullptr;
    std::unique_ptr<GlBackend> b(new GlBackend(std::move(impl)));
#ifdef __EMSCRIPTEN__
    std::string viewError;
    if ((b->view_ = ViewCanvas::open(viewError))) {
        b->view_->enter();
        b->viewImpl_ = std::make_unique<Impl>();
        const bool made = b->viewImpl_->init(viewError);
        if (!made) b->viewImpl_.reset();
        b->view_->leave();
        if (!made) b->view_.reset();
    }
    if (!b->view_) Log::write("the 3D view is drawn on the window's canvas: " + viewError);
#endif
    GlBackend* self = b.get();
    Screen::setCaptureBackend([self](const std::string& path, int scale) {
        World* w = World::current();
        if (!w) {
            Log::write("screenshot: no world to draw");
            return false;
        }
        return self->writeScreenshot(*w, path, Display::width() * scale, Display::height() * scale);
    });
    return b;
}

void GlBackend::drawFrame(World& world, int fbWidth, int fbHeight, float sceneScale) {
    sceneScale = std::clamp(sceneScale, 0.1f, 1.0f);
#ifdef __EMSCRIPTEN__
    if (view_) {
        const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(fbWidth) * sceneScale)));
        const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(fbHeight) * sceneScale)));
        view_->enter();
        view_->resize(w, h);
        viewImpl_->frame(world, 0, w, h, 1.0f, Layers::View);
        view_->leave();
        impl_->frame(world, 0, fbWidth, fbHeight, 1.0f, Layers::Interface);
        return;
    }
#endif
    impl_->frame(world, 0, fbWidth, fbHeight, sceneScale);
}

GlBackend::Stats GlBackend::lastFrameStats() const {
#ifdef __EMSCRIPTEN__
    if (view_) {
        Stats s = viewImpl_->stats;
        s.drawCalls += impl_->stats.drawCalls;
        s.uiQuads = impl_->stats.uiQuads;
        return s;
    }
#endif
    return impl_->stats;
}

bool GlBackend::writeScreenshot(World& world, const std::string& path, int width, int height) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        Log::write("screenshot: " + std::to_string(width) + "x" + std::to_string(height) + " cannot be drawn (at most " +
                   std::to_string(maxSize) + " a side)");
        return false;
    }
    GLuint fbo = 0, rb[2] = {0, 0};
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(2, rb);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    std::vector<uint8_t> rgba;
    if (complete) {
        Stats kept = impl_->stats;  // a screenshot is not the window's frame
        impl_->frame(world, fbo, width, height);
        impl_->stats = kept;
        rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(2, rb);
    glDeleteFramebuffers(1, &fbo);
    if (!complete) {
        Log::write("screenshot: the offscreen framebuffer could not be made");
        return false;
    }
    // GL's rows run bottom-up, a PNG's top-down; the alpha is dropped (the picture is opaque).
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = &rgba[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4];
        uint8_t* dst = &rgb[static_cast<size_t>(y) * static_cast<size_t>(width) * 3];
        for (int x = 0; x < width; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    std::string error;
    if (!writePngFile(path, width, height, rgb.data(), error)) {
        Log::write("screenshot: cannot write " + path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace carrot
