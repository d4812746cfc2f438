#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/World.h"

namespace carrot {

class Camera;
struct Mesh;
class MeshFilter;
class MeshRenderer;
class ParticleSystem;
class WorldBendController;

struct DrawItem {
    const MeshRenderer* renderer = nullptr;
    const Mesh* mesh = nullptr;  // held by the object's MeshFilter
    glm::mat4 localToWorld{1.0f};
    glm::vec4 tint{1.0f};
};

// What one frame draws: the camera, the world bending to apply, the meshes and the particle systems.
// Its pointers are good until the end of the frame that collected it.
struct DrawList {
    const Camera* camera = nullptr;  // none: nothing to show this frame
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    const WorldBendController* bend = nullptr;
    glm::vec3 bendPivot{0.0f};
    glm::vec3 bendForward{0.0f, 0.0f, 1.0f};
    std::vector<DrawItem> items;
    std::vector<const ParticleSystem*> particles;
};

// The world's drawing: components sign in while enabled; collect() gathers the visible renderers
// (enabled, active, with a mesh, on a layer the camera draws) and the camera of highest depth. Every draw
// does so and hands the list to the presenter (the GL back end) when one is set; with none, nothing is
// collected. Lists are reused frame to frame.
class RenderSystem : public WorldSystem {
public:
    using Presenter = std::function<void(const DrawList&)>;

    void add(MeshRenderer& r) { renderers_.push_back(&r); }
    void remove(MeshRenderer& r) { erase(renderers_, &r); }
    void add(Camera& c) { cameras_.push_back(&c); }
    void remove(Camera& c) { erase(cameras_, &c); }
    void add(ParticleSystem& p) { particles_.push_back(&p); }
    void remove(ParticleSystem& p) { erase(particles_, &p); }
    void add(WorldBendController& b) { bends_.push_back(&b); }
    void remove(WorldBendController& b) { erase(bends_, &b); }

    const DrawList& collect();
    const DrawList& drawList() const { return list_; }  // as last collected
    void draw() override;

    // Process-wide, set by the back end that owns the window.
    static void setPresenter(Presenter p);

private:
    template <class T>
    static void erase(std::vector<T*>& v, T* x) {
        std::erase(v, x);
    }
    std::vector<MeshRenderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<ParticleSystem*> particles_;
    std::vector<WorldBendController*> bends_;
    DrawList list_;
};

}  // namespace carrot
