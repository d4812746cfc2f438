#include "sdk/TestAdView.h"

#include <cmath>

#include "engine/core/Content.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "sdk/SandboxCore.h"

namespace sdk {

using carrot::Object;

// Gives the word that the networks put in their answers under "how".
const char* adEndName(AdEnd e) {
    switch (e) {
    case AdEnd::Closed: return "closed";
    case AdEnd::Finished: return "finished";
    case AdEnd::Skipped: return "skipped";
    case AdEnd::Failed: return "failed";
    }
    return "?";
}

namespace {

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr int kStripSortOrder = 20000;  // banners sit over the game and under full-screen ads
constexpr const char* kScreenTemplate = "templates/ui/sandbox_screen";

Object& element(Object& parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                glm::vec2 position, glm::vec2 size) {
    Object& o = parent.world().createObject(name, &parent);
    auto& r = o.addComponent<carrot::UiRect>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return o;
}

// The anchors span the whole parent and the size adds nothing, so the new rect covers its parent.
Object& stretched(Object& parent, const std::string& name) {
    return element(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

carrot::Text& label(Object& o, const std::string& text, float size, carrot::TextAlignment align, glm::vec4 color = kWhite) {
    auto& t = o.addComponent<carrot::Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = align;
    t.color = color;
    return t;
}

carrot::Image& fill(Object& o, glm::vec4 color, bool raycast = true) {
    auto& i = o.addComponent<carrot::Image>();
    i.color = color;
    i.raycastTarget = raycast;
    return i;
}

// The button finds its action by name on the target, so the name must be one that
// registerSdkTypes() registers for the target's component.
void bind(Object& o, Object& target, const char* operation) {
    auto& b = o.addComponent<carrot::Button>();
    b.target = target.ref();
    b.operation = operation;
}

// The object at a path of child names below o, shown or hidden; null when there is none.
Object* childAt(Object& o, std::string_view path) {
    // Goes down one name at a time: for "a/b" it finds the child "a", then "b" below it, and stops
    // when start passes the end of the path. A missing name leaves a null and ends the loop. Among
    // children of the same name the last one is taken.
    Object* at = &o;
    for (size_t start = 0; at && start <= path.size();) {
        size_t end = std::min(path.find('/', start), path.size());
        std::string_view name = path.substr(start, end - start);
        Object* next = nullptr;
        for (auto* kid : at->transform().children())
            if (kid->object().name == name) next = &kid->object();
        at = next;
        start = end + 1;
    }
    return at;
}

// Rounds up, so 4.2 s left reads "5 s" and the text shows 0 only when no time is left. A negative
// rest counts as 0.
std::string countdownText(const FullScreenSpec& spec, float left) {
    return (spec.rewarded ? "Reward in " : "Ends in ") + std::to_string(static_cast<int>(std::ceil(std::max(left, 0.0f)))) +
           " s";
}

}  // namespace

void TestAdView::CloseTestAd() {
    if (spec_.video && !videoDone_ && !spec_.failsToPlay) return;  // its close button is not up yet
    // A video that could not play ends as Failed, one that has played as Finished, and an ad
    // without video as Closed.
    end(spec_.failsToPlay ? AdEnd::Failed : spec_.video ? AdEnd::Finished : AdEnd::Closed);
}

void TestAdView::SkipTestAd() {
    // Skipping counts only while a video is playing; once it is done, or if it cannot play,
    // closing is the way out.
    if (spec_.video && spec_.skippable && !videoDone_ && !spec_.failsToPlay) end(AdEnd::Skipped);
}

// A press leaves the ad up and can be repeated; each one posts onClick again.
void TestAdView::ClickTestAd() {
    if (ended_ || !onClick) return;
    if (auto core = core_.lock()) core->post(0.0, onClick);
}

// The one ending that reports. The check comes before dismiss(), which sets ended_ itself.
void TestAdView::end(AdEnd how) {
    if (ended_) return;
    dismiss();
    if (auto core = core_.lock())
        if (onEnd) core->post(0.0, [cb = onEnd, how] { cb(how); });
}

// Ends the ad in silence; the networks use it to replace a banner or to clean up. A second call
// does nothing.
void TestAdView::dismiss() {
    if (ended_) return;
    ended_ = true;
    if (destroyed() || object().destroyed()) return;  // going with its world or its panel
    // The timers set in showFullScreen() hold a plain pointer to this view, so they must not
    // outlive it.
    cancelInvoke();
    object().setActive(false);  // off the screen and out of reach of presses at once
    world().destroy(object());
}

void TestAdView::setLines(const std::vector<std::string>& text) {
    Object* lines = childAt(object(), "Sandbox backdrop/Sandbox lines");
    if (!lines || text.empty()) return;
    spec_.lines = text;
    // One row a line; the column stacks the shown ones and shrinks a long list to fit. Rows are kept
    // and hidden rather than destroyed: a destroyed one would still stand in the column this frame.
    std::vector<Object*> rows;
    for (auto* kid : lines->transform().children()) rows.push_back(&kid->object());
    carrot::World& w = world();
    for (size_t i = rows.size(); i < text.size(); ++i)
        rows.push_back(&carrot::Content::instantiate(w, *rows[0], glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), lines));
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i]->setActive(i < text.size());
        if (i >= text.size()) continue;
        rows[i]->name = "Sandbox line " + std::to_string(i + 1);
        rows[i]->getComponent<carrot::Text>()->text = text[i];
    }
}

// Runs the countdown of a playing video. Ads without video, failed videos and ended views have
// nothing to count.
void TestAdView::update() {
    if (!spec_.video || videoDone_ || spec_.failsToPlay || ended_) return;
    left_ -= carrot::Time::deltaTime();
    if (left_ <= 0.0f) {
        // From here CloseTestAd() is accepted. The ad stays up with its close button in place of
        // the skip button until it is closed.
        videoDone_ = true;
        if (auto* t = countdownText_.get()) t->text = spec_.rewarded ? "Reward earned" : "Video finished";
        if (auto* c = closeButton_.get()) c->setActive(true);
        if (auto* s = skipButton_.get()) s->setActive(false);
    } else if (int whole = static_cast<int>(std::ceil(left_)); whole != shownSeconds_) {
        shownSeconds_ = whole;  // the label changes once a second, not every frame
        if (auto* t = countdownText_.get()) t->text = countdownText(spec_, left_);
    }
}

FullScreenSpec interstitialSpec(const SandboxSettings& s, std::string title, std::string subtitle, glm::vec4 color) {
    FullScreenSpec spec;
    spec.title = std::move(title);
    spec.subtitle = std::move(subtitle);
    spec.color = color;
    // With 0 showFullScreen() sets no timer, and the ad waits for its buttons.
    spec.autoclose = static_cast<float>(s.autoclose);
    return spec;
}

// An interstitial with a countdown added. The reward setting decides how the ad ends by itself,
// not what the buttons report: with reward=skip a viewer can still watch to the end and get
// Finished. Only reward=fail changes the screen too, as nothing plays.
FullScreenSpec videoSpec(const SandboxSettings& s, std::string title, std::string subtitle, glm::vec4 color,
                         bool rewarded) {
    FullScreenSpec spec = interstitialSpec(s, std::move(title), std::move(subtitle), color);
    spec.video = true;
    spec.rewarded = rewarded;
    spec.skippable = true;
    spec.failsToPlay = s.reward == RewardEnd::Fail;
    // The autoclose timer does not wait for the countdown: with autoclose=2 and reward=finish the
    // ad ends as Finished after 2 s, however long the video is.
    spec.autocloseEnd = s.reward == RewardEnd::Finish ? AdEnd::Finished
                        : s.reward == RewardEnd::Skip ? AdEnd::Skipped
                                                      : AdEnd::Failed;
    return spec;
}

TestAdView* showFullScreen(Core& core, const FullScreenSpec& spec) {
    Object* host = core.hostObject();
    if (!host) return nullptr;
    carrot::World& w = host->world();
    w.beginBuild();
    // The screen's look and layout are content data; here it only gets its words and its parts.
    Object& root = carrot::Content::instantiate(w, carrot::Content::prefab(kScreenTemplate), glm::vec3(0.0f),
                                                glm::quat(1.0f, 0.0f, 0.0f, 0.0f), host);
    root.name = "Sandbox " + spec.title;
    root.getComponent<carrot::Canvas>()->sortOrder = core.nextSortOrder();
    auto& view = root.addComponent<TestAdView>();
    view.core_ = core.weak_from_this();
    view.spec_ = spec;
    view.left_ = spec.countdown;

    auto part = [&](const std::string& path) -> Object& {
        Object* o = childAt(root, "Sandbox backdrop/" + path);
        if (!o) throw carrot::ContentError(std::string(kScreenTemplate) + ".json", path, "", "the sandbox screen needs it");
        return *o;
    };
    auto clickable = [&](Object& o) {
        for (carrot::Button* b : o.getComponents<carrot::Button>()) b->setEnabled(spec.clickable);
    };
    part("Sandbox title").getComponent<carrot::Text>()->text = spec.title;
    part("Sandbox subtitle").getComponent<carrot::Text>()->text = spec.subtitle;
    Object& pic = part("Sandbox picture");
    Object& lines = part("Sandbox lines");
    pic.setActive(spec.lines.empty());
    lines.setActive(!spec.lines.empty());
    if (spec.lines.empty()) {
        pic.getComponent<carrot::Image>()->color = spec.color;
        clickable(pic);
        part("Sandbox picture/Sandbox label").getComponent<carrot::Text>()->text =
            spec.failsToPlay ? "This test video could not be played" : "TEST AD";
    } else {
        // The whole list is one press (rows too close for a finger each).
        clickable(lines);
        part("Sandbox lines/Sandbox line");
        view.setLines(spec.lines);
    }
    Object& close = part("Sandbox close");
    view.closeButton_ = close.ref();
    // A platform's screen owns the back key while it is up: it closes it once it may be closed, as its
    // close button does, and never reaches the game's panels below.
    root.addComponent<carrot::BackKey>().button = carrot::Ref<carrot::Button>(close.getComponent<carrot::Button>());
    Object& countdown = part("Sandbox countdown");
    Object& skip = part("Sandbox skip");
    bool counting = spec.video && !spec.failsToPlay;
    countdown.setActive(counting);
    skip.setActive(counting && spec.skippable);
    if (counting) {
        auto& t = *countdown.getComponent<carrot::Text>();
        t.text = countdownText(spec, spec.countdown);
        view.countdownText_ = carrot::Ref<carrot::Text>(&t);
        close.setActive(false);  // a video is closed once it has played
        if (spec.skippable) view.skipButton_ = skip.ref();
    }
    w.endBuild();
    if (spec.timeout > 0.0f) view.invoke("timeout", spec.timeout, [v = &view] { v->end(AdEnd::Closed); });
    if (spec.autoclose > 0.0f)
        view.invoke("autoclose", spec.autoclose, [v = &view, how = spec.autocloseEnd] { v->end(how); });
    return &view;
}

// Puts a banner on a canvas of its own. The view sits on the root and not on the strip, so
// dismissing it removes the canvas as well. Returns null without a host object.
TestAdView* showStrip(Core& core, const std::string& text, glm::vec2 anchor, glm::vec2 size, bool fullWidth,
                      const glm::vec4& color, const std::string& name, bool takesPresses) {
    Object* host = core.hostObject();
    if (!host) return nullptr;
    carrot::World& w = host->world();
    w.beginBuild();
    Object& root = w.createObject(name, host);
    // Sized as the game's screens are, and clear of notches and rounded corners like them.
    auto& canvas = root.addComponent<carrot::Canvas>();
    canvas.sortOrder = kStripSortOrder;
    canvas.screenMatchMode = carrot::Canvas::ScreenMatchMode::Expand;
    root.addComponent<carrot::SafeArea>();
    auto& view = root.addComponent<TestAdView>();
    view.core_ = core.weak_from_this();
    view.spec_.clickable = takesPresses;
    // The anchor serves as both corners and as pivot: (0.5, 1) hangs the strip centred from the
    // top edge.
    glm::vec2 amin = anchor, amax = anchor;
    // The strip spans the width from 0 to 1 and adds nothing to it, so the caller's width does not
    // count and only the height is kept.
    if (fullWidth) {
        amin.x = 0.0f;
        amax.x = 1.0f;
        size.x = 0.0f;
    }
    Object& strip = element(root, "Sandbox strip", amin, amax, anchor, {0, 0}, size);
    fill(strip, color, takesPresses);
    // The button is on the strip but the view is on the root, so the press is sent there.
    if (takesPresses) bind(strip, root, TestAdView::kClick);
    label(stretched(strip, "Sandbox label"), text, 18.0f, carrot::TextAlignment::MiddleCenter);
    w.endBuild();
    return &view;
}

// Fills a rect that belongs to the caller. The view sits on a new child, so dismissing it clears
// the content and leaves the rect. It has no close button and no timer.
TestAdView* fillRect(Core& core, Object& rect, const std::string& text, const glm::vec4& color) {
    // A panel already destroyed gets no content, and the caller must expect null.
    if (!core.hostObject() || rect.destroyed()) return nullptr;
    carrot::World& w = rect.world();
    w.beginBuild();
    Object& o = stretched(rect, "Sandbox ad content");
    fill(o, color);
    auto& view = o.addComponent<TestAdView>();
    view.core_ = core.weak_from_this();
    bind(o, o, TestAdView::kClick);
    if (!text.empty()) label(stretched(o, "Sandbox label"), text, 16.0f, carrot::TextAlignment::MiddleCenter);
    w.endBuild();
    return &view;
}

// Makes the view's three operations known by name. bind() uses these same constants, so a press
// reaches a method only through its entry here.
void registerSdkTypes(carrot::Registry& r) {
    r.component<TestAdView>("TestAdView")
        .operation(TestAdView::kClose, &TestAdView::CloseTestAd)
        .operation(TestAdView::kSkip, &TestAdView::SkipTestAd)
        .operation(TestAdView::kClick, &TestAdView::ClickTestAd);
    r.component<SandboxHost>("SandboxHost");
}

}  // namespace sdk
