#include "engine/render/RenderSystem.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldBendController.h"

namespace carrot {
namespace {
RenderSystem::Presenter& presenter() {
    static RenderSystem::Presenter p;
    return p;
}
}  // namespace

const DrawList& RenderSystem::collect() {
    list_.camera = nullptr;
    for (const Camera* c : cameras_)
        if (c->isActiveAndEnabled() && (!list_.camera || c->depth > list_.camera->depth)) list_.camera = c;
    if (list_.camera) {
        list_.view = list_.camera->viewMatrix();
        list_.projection = list_.camera->projectionMatrix();
    }

    list_.bend = nullptr;
    for (const WorldBendController* b : bends_)
        if (b->isActiveAndEnabled()) {
            list_.bend = b;
            break;
        }
    if (list_.bend) {
        const Transform* t = nullptr;
        if (Object* p = list_.bend->pivot.get())
            t = &p->transform();
        else if (list_.camera)
            t = &list_.camera->transform();
        list_.bendPivot = t ? t->position() : glm::vec3(0.0f);
        list_.bendForward = t ? t->forward() : glm::vec3(0.0f, 0.0f, 1.0f);
    }

    list_.items.clear();
    for (const MeshRenderer* r : renderers_) {
        if (!r->isActiveAndEnabled()) continue;
        if (list_.camera && !list_.camera->drawsLayer(r->object().layer)) continue;
        MeshFilter* f = r->object().getComponent<MeshFilter>();
        if (!f) continue;
        const Mesh* mesh = f->sharedMesh().get();  // the filter keeps it alive
        if (!mesh || mesh->empty()) continue;
        list_.items.push_back(DrawItem{r, mesh, r->transform().localToWorld(), r->color});
    }

    list_.particles.clear();
    for (const ParticleSystem* p : particles_)
        if (p->isActiveAndEnabled() && p->particleCount() > 0 &&
            (!list_.camera || list_.camera->drawsLayer(p->object().layer)))
            list_.particles.push_back(p);
    return list_;
}

void RenderSystem::draw() {
    // Headless nothing draws, so no list is made; collect() makes one for whoever asks.
    if (!presenter()) return;
    collect();
    presenter()(list_);
}

void RenderSystem::setPresenter(Presenter p) { presenter() = std::move(p); }

}  // namespace carrot
