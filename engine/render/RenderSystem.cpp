/*
 * Keeps renderers_ sorted from frame to frame, so a frame in which no key changed takes one pass
 * and no sort. collect() picks the camera first, because the bend pivot and the layer tests read
 * it, then closes gaps, gathers items and, if a key changed, sorts and gathers again. Each
 * renderer carries its own index in drawSlot_, which remove() relies on, so whatever moves entries
 * must renumber them.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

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

void RenderSystem::add(MeshRenderer& r) {
    r.drawSlot_ = renderers_.size();
    renderers_.push_back({&r, nullptr, 0, nextSerial_++, DrawKey{}, false});
}

void RenderSystem::remove(MeshRenderer& r) {
    // A renderer that signed out keeps its old slot, which may now be a gap or another's entry, so
    // the pointer is compared too.
    if (r.drawSlot_ >= renderers_.size() || renderers_[r.drawSlot_].renderer != &r) return;  // not signed in here
    renderers_[r.drawSlot_].renderer = nullptr;
    // Of 10 entries, the sixth gap compacts the list (12 > 10), the fifth does not.
    if (++gaps_ * 2 > renderers_.size()) compact();
}

void RenderSystem::compact() {
    std::erase_if(renderers_, [](const Signed& s) { return !s.renderer; });
    gaps_ = 0;
    renumber();
}

void RenderSystem::renumber() {
    for (size_t i = 0; i < renderers_.size(); ++i) renderers_[i].renderer->drawSlot_ = i;
}

const DrawList& RenderSystem::collect() {
    list_.camera = nullptr;
    // Only a strictly greater depth replaces the choice, so among equals the camera that signed in
    // first wins.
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
        // The pivot object wins over the camera; with neither, the bend starts at the world origin
        // facing +z.
        if (Object* p = list_.bend->pivot.get())
            t = &p->transform();
        else if (list_.camera)
            t = &list_.camera->transform();
        list_.bendPivot = t ? t->position() : glm::vec3(0.0f);
        list_.bendForward = t ? t->forward() : glm::vec3(0.0f, 0.0f, 1.0f);
    }

    // gatherItems() dereferences every entry's renderer, so no gap may remain.
    if (gaps_ > 0) compact();
    if (!gatherItems()) {
        // Sorted by the new keys, the sign-in order kept among equals, and gathered again in that order.
        std::sort(renderers_.begin(), renderers_.end(), [](const Signed& a, const Signed& b) {
            return a.key != b.key ? a.key < b.key : a.serial < b.serial;
        });
        renumber();
        gatherItems();
    }

    list_.particles.clear();
    for (const ParticleSystem* p : particles_)
        if (p->isActiveAndEnabled() && p->particleCount() > 0 &&
            (!list_.camera || list_.camera->drawsLayer(p->object().layer)))
            list_.particles.push_back(p);
    return list_;
}

bool RenderSystem::gatherItems() {
    list_.items.clear();
    bool inOrder = true;
    for (Signed& s : renderers_) {
        const MeshRenderer& r = *s.renderer;
        if (!r.isActiveAndEnabled()) continue;
        Object& o = r.object();
        if (list_.camera && !list_.camera->drawsLayer(o.layer)) continue;
        if (!s.looked || s.componentsVersion != o.componentsVersion()) {
            // A null result is kept as well: an object without a filter is not searched again
            // until its components change.
            s.filter = o.getComponent<MeshFilter>();
            s.componentsVersion = o.componentsVersion();
            s.looked = true;
        }
        if (!s.filter) continue;
        const Mesh* mesh = s.filter->mesh();  // the filter keeps it alive
        if (!mesh || mesh->empty()) continue;
        const DrawItem& item = list_.items.emplace_back(DrawItem{&r, mesh, r.transform().localToWorld(), r.color});
        // The key is stored at once, so the sort that follows compares current keys.
        if (const DrawKey k = drawKey(item); k != s.key) {
            s.key = k;
            inOrder = false;
        }
    }
    return inOrder;
}

void RenderSystem::draw() {
    // Headless nothing draws, so no list is made; collect() makes one for whoever asks.
    if (!presenter()) return;
    collect();
    presenter()(list_);
}

void RenderSystem::setPresenter(Presenter p) { presenter() = std::move(p); }

}  // namespace carrot
