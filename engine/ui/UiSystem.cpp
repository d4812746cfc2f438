#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/BusyIndicator.h"
#include "engine/ui/BusyIndicatorView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/display/Display.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/StillScreens.h"
#include "engine/ui/VerticalLayout.h"

namespace carrot {
namespace {

template <class F>
void visitElement(Object& o, const UiFrame& frame, F& f) {
    if (!o.activeInHierarchy()) return;
    f(o, frame.onScreen(), frame);
    // By index: the list is only read here, but a long tree must not be copied per frame.
    const auto& kids = o.transform().children();
    // A column is laid out once for all its children, not once a child.
    const VerticalLayout* column = o.getComponent<VerticalLayout>();
    const std::vector<ScreenRect>* bands =
        column && column->enabled() ? &column->slots(frame.inner(), frame.canvasScale) : nullptr;
    for (size_t i = 0; i < kids.size(); ++i) {
        Object& kid = kids[i]->object();
        if (kid.activeInHierarchy()) visitElement(kid, frame.child(kid, bands ? &(*bands)[i] : nullptr), f);
    }
}

// A button's touch target: its rectangle, grown about its centre to the smallest side a finger can hit,
// and where that pushes it past the safe area's edge, moved back in (it still covers the whole button
// when the button lies inside: only a button closer to the edge than half the growth is moved).
ScreenRect touchTarget(const ScreenRect& r) {
    glm::vec2 side = glm::max(r.size(), glm::vec2(Display::touchTargetPixels()));
    if (side == r.size()) return r;
    ScreenRect t{r.center() - side * 0.5f, r.center() + side * 0.5f};
    ScreenRect safe = Canvas::safeArea();
    for (int axis = 0; axis < 2; ++axis) {
        if (side[axis] > safe.size()[axis]) continue;
        float shift = std::max(safe.min[axis] - t.min[axis], 0.0f) - std::max(t.max[axis] - safe.max[axis], 0.0f);
        t.min[axis] += shift;
        t.max[axis] += shift;
    }
    return t;
}

// Looked for on every element a touch passes over: walks the list without making one.
Button* enabledButton(const Object& o) {
    for (const auto& c : o.components())
        if (auto* b = dynamic_cast<Button*>(c.get()); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

bool takesRays(const Object& o) {
    const Image* img = o.getComponent<Image>();
    if (img && img->isActiveAndEnabled() && img->raycastTarget) return true;
    const Text* txt = o.getComponent<Text>();
    return txt && txt->isActiveAndEnabled() && txt->raycastTarget;
}

}  // namespace

void UiSystem::addCanvas(Canvas& c) {
    for (auto& e : canvases_)
        if (e.canvas == &c) return;
    canvases_.push_back({&c, nextOrder_++});
}

void UiSystem::addStillScreens(StillScreens& s) {
    if (std::find(still_.begin(), still_.end(), &s) == still_.end()) still_.push_back(&s);
}

void UiSystem::removeStillScreens(StillScreens& s) {
    still_.erase(std::remove(still_.begin(), still_.end(), &s), still_.end());
}

float UiSystem::idleDrawRate() const {
    float rate = 0.0f;
    for (const StillScreens* s : still_)
        if (s->still()) rate = std::max(rate, std::max(s->drawsPerSecond, 1e-3f));
    return rate;
}

namespace {
// FNV-1a over the bytes of what a draw item shows.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
    void add(const std::string& s) {
        add(s.size());
        bytes(s.data(), s.size());
    }
};
}  // namespace

uint64_t UiSystem::pictureKey() {
    Digest d;
    for (const UiDrawItem& it : collectDrawItems()) {
        d.add(it.kind);
        d.add(it.rect.min);
        d.add(it.rect.max);
        d.add(it.color);
        d.add(it.pressed);
        d.add(it.sprite);
        d.add(it.fill);
        d.add(it.text);
        d.add(it.fontSize);
        d.add(it.alignment);
        d.add(it.rotation);
    }
    return d.h;
}

void UiSystem::removeCanvas(Canvas& c) {
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [&](const Entry& e) { return e.canvas == &c; }),
                    canvases_.end());
}

void UiSystem::sortCanvases() {
    // Insertion sort: sort orders may change at any time, the list is short and this allocates nothing.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0; --j) {
            const Entry &a = canvases_[j - 1], &b = canvases_[j];
            bool after = a.canvas->sortOrder > b.canvas->sortOrder ||
                         (a.canvas->sortOrder == b.canvas->sortOrder && a.order > b.order);
            if (!after) break;
            std::swap(canvases_[j - 1], canvases_[j]);
        }
}

template <class F>
void UiSystem::walk(F&& f) {
    sortCanvases();
    for (const Entry& e : canvases_) {
        Canvas& c = *e.canvas;
        if (!c.isActiveAndEnabled() || !c.isRoot()) continue;
        visitElement(c.object(), c.rootFrame(), f);
    }
}

Button* UiSystem::buttonAt(glm::vec2 p) {
    Object* hit = nullptr;
    walk([&](Object& o, const ScreenRect& r, const UiFrame&) {
        if (enabledButton(o) ? touchTarget(r).contains(p) : r.contains(p) && takesRays(o)) hit = &o;
    });
    for (Object* o = hit; o; o = o->parent())
        if (Button* b = enabledButton(*o)) return b;
    return nullptr;
}

Button* UiSystem::topmostButton(const std::string& operation) {
    Button* found = nullptr;
    walk([&](Object& o, const ScreenRect&, const UiFrame&) {
        for (Button* b : o.getComponents<Button>())
            if (b->pressable() && b->operation == operation) found = b;
    });
    return found;
}

std::vector<UiSystem::PlacedButton> UiSystem::placedButtons() {
    std::vector<PlacedButton> out;
    walk([&](Object& o, const ScreenRect& r, const UiFrame&) {
        for (Button* b : o.getComponents<Button>())
            if (b->pressable()) out.push_back({b, touchTarget(r)});
    });
    return out;
}

std::vector<std::pair<std::string, ScreenRect>> UiSystem::pressableButtons() {
    std::vector<std::pair<std::string, ScreenRect>> out;
    for (const PlacedButton& p : placedButtons()) out.emplace_back(p.button->operation, p.touch);
    return out;
}

std::vector<UiSystem::PlacedText> UiSystem::visibleTexts() {
    std::vector<PlacedText> out;
    walk([&](Object& o, const ScreenRect& r, const UiFrame& frame) {
        const Text* txt = o.getComponent<Text>();
        if (!txt || !txt->isActiveAndEnabled() || txt->text.empty()) return;
        float k = std::min(std::abs(frame.k.x), std::abs(frame.k.y));
        const TextFit::Result& fit =
            txt->fitted(txt->setIn(frame.layout, glm::vec2(frame.canvasScale)).size(), txt->fontSize * frame.canvasScale);
        float size = fit.size * k;
        const ScreenRect setIn = txt->setIn(r, frame.canvasScale * frame.k);
        out.push_back({&o, txt->text, r, TextFit::ink(Font::standard(), fit.lines, size, setIn, txt->alignment), size});
    });
    return out;
}

void UiSystem::backKey() {
    sortCanvases();
    BackKey* owner = nullptr;
    for (const Entry& e : canvases_) {
        Canvas& c = *e.canvas;
        if (!c.isActiveAndEnabled() || !c.isRoot()) continue;
        if (BackKey* k = c.object().getComponent<BackKey>(); k && k->isActiveAndEnabled()) owner = k;
    }
    if (!owner) return;
    Input::takeKey(Key::Escape);
    if (Button* b = owner->button.get(); b && b->pressable()) b->press();
}

void UiSystem::frameStart() {
    if (Input::keyWentUp(Key::Escape)) backKey();
    bool down = Input::pointerWentDown(), up = Input::pointerWentUp();
    if (!down && !up) return;
    if (down) {
        // Where the press began, though the pointer may have moved on within this frame.
        Button* b = buttonAt(Input::pointerPressPosition());
        pressed_ = b && b->pressable() ? Ref<Button>(b) : Ref<Button>();
    }
    if (up) {
        Button* was = pressed_.get();
        pressed_.reset();
        if (was && was->pressable() && !Input::pressIsSwipe() && buttonAt(Input::pointerPosition()) == was)
            was->press();
    }
}

UiDrawItem& UiSystem::nextItem() {
    if (used_ == items_.size()) items_.emplace_back();
    UiDrawItem& it = items_[used_++];
    it.source = nullptr;
    it.pressed = false;
    it.sprite.clear();
    it.spriteAsset.reset();
    it.fill = 1.0f;
    it.text.clear();
    it.fontSize = 0.0f;
    it.alignment = TextAlignment::UpperLeft;
    it.rotation = 0.0f;
    return it;
}

std::span<const UiDrawItem> UiSystem::collectDrawItems() {
    used_ = 0;
    bool spin = BusyIndicator::isRunning();
    ScreenRect wheelPlace = Canvas::screenRect();
    float wheelScale = 0.0f;
    // A held button shows it while the pointer stays over it and the press is no swipe; sliding off (or
    // swiping) and letting go presses nothing.
    const Object* held = nullptr;
    if (Button* b = pressed_.get();
        b && Input::pointerHeld() && !Input::pressIsSwipe() && buttonAt(Input::pointerPosition()) == b)
        held = &b->object();
    auto underHeld = [held](const Object& o) {
        for (const Object* p = &o; held && p; p = p->parent())
            if (p == held) return true;
        return false;
    };
    walk([&](Object& o, const ScreenRect& r, const UiFrame& frame) {
        const float scale = frame.canvasScale;
        if (wheelScale == 0.0f) wheelScale = scale;
        if (const Image* img = o.getComponent<Image>(); img && img->isActiveAndEnabled()) {
            UiDrawItem& it = nextItem();
            it.kind = UiDrawItem::Kind::Image;
            it.rect = r;
            it.color = img->color;
            it.source = &o;
            it.sprite = img->sprite;
            it.spriteAsset = img->spriteAsset();
            it.fill = img->fillAmount();
            it.pressed = underHeld(o);
        }
        if (const Text* txt = o.getComponent<Text>(); txt && txt->isActiveAndEnabled() && !txt->text.empty()) {
            UiDrawItem& it = nextItem();
            it.kind = UiDrawItem::Kind::Text;
            it.rect = txt->setIn(r, scale * frame.k);
            it.color = txt->color;
            it.source = &o;
            // Set in the unscaled layout, so a panel's show animation does not refit it every frame; the
            // glyphs then follow the element's scale, so a shrinking panel's labels shrink with it.
            const TextFit::Result& fit = txt->fitted(txt->setIn(frame.layout, glm::vec2(scale)).size(), txt->fontSize * scale);
            it.text = fit.lines;
            it.fontSize = fit.size * std::min(std::abs(frame.k.x), std::abs(frame.k.y));
            it.alignment = txt->alignment;
            it.pressed = underHeld(o);
        }
        if (spin)
            if (const BusyIndicatorView* bi = o.getComponent<BusyIndicatorView>(); bi && bi->isActiveAndEnabled()) {
                wheelPlace = r;
                wheelScale = scale;
            }
    });
    if (spin) {
        BusyIndicator::Style style = BusyIndicator::style();
        float side = BusyIndicator::sizeFor(style) * (wheelScale > 0.0f ? wheelScale : 1.0f);
        UiDrawItem& it = nextItem();
        it.kind = UiDrawItem::Kind::Spinner;
        glm::vec2 c = wheelPlace.center();
        it.rect.min = c - glm::vec2(side * 0.5f);
        it.rect.max = c + glm::vec2(side * 0.5f);
        it.color = BusyIndicator::isInverse(style) ? glm::vec4(0.25f, 0.25f, 0.25f, 1.0f) : glm::vec4(1.0f);
        it.rotation = static_cast<float>(std::fmod(Time::time(), 1.0)) * 360.0f;  // one turn a second
    }
    // The storage (and its strings' capacity) is kept for the next frame; only this frame's part is handed out.
    return std::span<const UiDrawItem>(items_.data(), used_);
}

}  // namespace carrot
