#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/DrawOrder.h"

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

// What one frame draws: the camera, the world bending to apply, the meshes (in draw order, see DrawKey;
// items of one key in the order their renderers were enabled) and the particle systems. Its pointers are
// good until the end of the frame that collected it.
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
// collected. Lists are reused frame to frame; each renderer's mesh filter is looked up again only when its
// object's components change, and the renderers are sorted again only when one signs in or an item's key
// changes.
class RenderSystem : public WorldSystem {
public:
    using Presenter = std::function<void(const DrawList&)>;

    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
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
    // A renderer signed in, with what the last collection found of it.
    struct Signed {
        MeshRenderer* renderer;
        MeshFilter* filter;  // the object's first, as of componentsVersion
        std::uint32_t componentsVersion;
        std::uint64_t serial;  // the order renderers signed in, last in the draw order
        DrawKey key;           // as last collected; a renderer never collected has none
        bool looked;           // filter holds the lookup for componentsVersion
    };
    // Gathers the visible items into list_ in the order of renderers_; false when an item's key is not the
    // one its place was sorted by.
    bool gatherItems();
    // Closes the gaps signed-out renderers left and tells each renderer its place again.
    void compact();
    void renumber();

    std::vector<Signed> renderers_;  // in draw order as of the keys they hold; a signed-out one leaves a gap
    size_t gaps_ = 0;  // closed before a collection, or once they are half the list: a sign-out costs no sweep
    std::uint64_t nextSerial_ = 0;
    std::vector<Camera*> cameras_;
    std::vector<ParticleSystem*> particles_;
    std::vector<WorldBendController*> bends_;
    DrawList list_;
};

}  // namespace carrot
