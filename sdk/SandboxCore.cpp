#include "sdk/SandboxCore.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace sdk {

Core::Core(carrot::World& world, SandboxSettings settings, uint64_t seed, std::filesystem::path dataDir)
    : world_(&world), settings_(std::move(settings)), rng_(seed ^ 0x5a4d'b0c5'ad5e'ed01ull), dataDir_(std::move(dataDir)) {}

bool Core::fills(Net n) {
    double p = settings_.fillFor(n);
    // Always one draw, so that one network's setting does not shift the others' draws.
    double x = std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
    // Makes a fill of 1 certain even if rounding in the distribution returns exactly 1.0. A fill
    // of 0 never passes the test below.
    if (p >= 1.0) return true;
    return x < p;
}

double Core::now() const {
    carrot::World* w = world();
    return w ? w->clock().time : 0.0;
}

carrot::World* Core::world() const {
    SandboxHost* h = host_.get();
    // world_ is a plain pointer that may outlive its world, so it is handed out only while the
    // host lives.
    return h && !h->destroyed() ? world_ : nullptr;
}

carrot::Object* Core::hostObject() const {
    SandboxHost* h = host_.get();
    return h && !h->destroyed() ? &h->object() : nullptr;
}

void Core::attachHost(SandboxHost& host) { host_ = carrot::Ref<SandboxHost>(&host); }

void Core::post(double delay, std::function<void()> fn) {
    SandboxHost* h = host_.get();
    if (!h || h->destroyed()) return;
    // A negative delay counts as zero.
    world_->scheduler().invoke(h, "sandbox answer", now() + std::max(0.0, delay), -1.0f, std::move(fn));
}

// Each kind counts on its own: banner 1, banner 2, then interstitial 1.
std::string Core::nextAd(const std::string& kind) {
    for (auto& [k, n] : serials_)
        if (k == kind) return kind + " " + std::to_string(++n);
    serials_.emplace_back(kind, 1);
    return kind + " 1";
}

void Core::add(carrot::Json& list, Net n, const std::string& ad, const char* side, const std::string& what,
               carrot::Json extra) {
    carrot::Json e = carrot::Json::object();
    // Milliseconds are enough to read the order and the delays, and keep the dump stable to read.
    e["time"] = std::round(now() * 1000.0) / 1000.0;
    e["network"] = netName(n);
    if (!ad.empty()) e["ad"] = ad;
    e[side] = what;
    if (extra.is_object())
        for (auto& [k, v] : extra.items()) e[k] = v;
    list.push_back(std::move(e));
    if (list.size() > recordLimit) {
        size_t drop = std::max<size_t>(recordLimit / 10, 1), before = 0;
        if (list[0].contains("leftOut")) {
            before = list[0]["leftOut"].get<size_t>();
            ++drop;  // the old note goes too
        }
        list.erase(list.begin(), list.begin() + static_cast<long>(drop));
        size_t leftOut = before + drop - (before ? 1 : 0);
        list.insert(list.begin(), carrot::Json{{"time", list[0]["time"]}, {"network", list[0]["network"]},
                                               {"leftOut", leftOut}});
    }
}

void Core::request(Net n, const std::string& ad, const std::string& what, carrot::Json extra) {
    add(n == Net::Games ? games_ : ads_, n, ad, "request", what, std::move(extra));
}

void Core::answer(Net n, const std::string& ad, const std::string& what, carrot::Json extra) {
    add(n == Net::Games ? games_ : ads_, n, ad, "answer", what, std::move(extra));
}

void Core::tick(float dt) {
    for (size_t i = 0; i < watches_.size(); ++i) {
        Watch& w = watches_[i];
        if (w.done || w.alive.expired()) {
            w.done = true;
            continue;
        }
        // Only a continuous second on screen counts.
        w.shown = w.visible() ? w.shown + dt : 0.0f;
        // The small tolerance covers float rounding, as sixty steps of 1/60 may add up to just
        // under 1.
        if (w.shown + 1e-4f >= kImpressionSeconds) {
            w.done = true;
            post(0.0, w.impression);
        }
    }
    // Removed after the loop, so the indexes above stay valid.
    std::erase_if(watches_, [](const Watch& w) { return w.done; });
}

void SandboxHost::update() {
    // core is still null between addComponent and the assignment in install().
    if (core) core->tick(carrot::Time::deltaTime());
}

void SandboxHost::onDestroy() {
    if (onGone) onGone();
}

}  // namespace sdk
