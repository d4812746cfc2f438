// The frame of the full game scene through a 60-minute live run, headless, with the sandbox ad networks
// filling every load. At minutes 1, 5 and 60, ten seconds of game time are measured (traffic is at its
// densest from 100 s of running, so minute 5 is the one to hold minute 60 against at the same density):
//
//   bench_game_frame --benchmark_format=json
//
//   frameUs         the median frame of the world (logic and physics; nothing draws headless)
//   playerUs        the median time the built-in player took to look and act before it, not in frameUs
//   bareStepUs      the median step of a bare Bullet world holding the same active colliders, built from the
//                   scene at that moment, its one dynamic body moving as the runner does
//   frameOverBare   frameUs / bareStepUs
//   allocsPerFrame  calls of operator new per frame (counted by this program's own operator new)
//   liveObjects     the mean number of live objects
//   rssMiB          resident memory at the end of the window; peakRssMiB the highest so far
//
// The run is played by the built-in player when the game has one; else the run flags are set by hand as
// the start button and the intro would set them, and the shield is held up so that the run never ends.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/EngineTypes.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/GameSetup.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"
#include "sdk/Sandbox.h"

// ---- Counting allocations: every operator new of the program comes through here ----

namespace {
std::atomic<uint64_t> gAllocs{0};
bool gWindow = false;  // a measured window is running

// Called for every allocation inside a measured window: a debugger's breakpoint here shows who allocates
// (gdb -ex 'break allocatedInWindow' -ex 'commands\nbt 16\ncont\nend' bench_game_frame).
[[gnu::noinline]] void allocatedInWindow(std::size_t n) { asm volatile("" ::"r"(n)); }

void* counted(std::size_t n) {
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    if (gWindow) allocatedInWindow(n);
    return std::malloc(n ? n : 1);
}
void* countedAligned(std::size_t n, std::align_val_t a) {
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    void* p = nullptr;
    std::size_t align = std::max(static_cast<std::size_t>(a), sizeof(void*));
    return posix_memalign(&p, align, n ? n : 1) == 0 ? p : nullptr;
}
}  // namespace

void* operator new(std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = countedAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    if (void* p = countedAligned(n, a)) return p;
    throw std::bad_alloc();
}
// The compiler cannot see that every pointer given back here came from the malloc above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, std::align_val_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::align_val_t) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWindowFrames = 600;  // ten seconds of game time

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Resident and peak resident memory of this process, in MiB.
double statusMiB(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::strtod(line.c_str() + std::string(key).size(), nullptr) / 1024.0;
    return 0.0;
}

// A Bullet world on its own, with the scene's active box colliders as they stand: static boxes and triggers
// where they are, the runner's solid boxes as one dynamic body moving at the runner's velocity. The same
// solver settings as the engine's world.
class BareWorld {
public:
    explicit BareWorld(carrot::World& w) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.getSolverInfo().m_erp2 = 0.8f;
        world_.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
        world_.setForceUpdateAllAabbs(false);
        btVector3 velocity(0, 0, 0);
        for (carrot::BoxCollider* c : w.findComponents<carrot::BoxCollider>()) {
            if (!c->isActiveAndEnabled() || c->destroyed()) continue;
            ++colliders_;
            carrot::RigidBody* rb = c->attachedRigidbody();
            btTransform at = worldBox(*c);
            if (rb && !rb->isKinematic && !c->isTrigger) {
                compound_.addChildShape(bodyRelative(*c, *rb), shape(*c));
                bodyAt_ = btTransform(btQuaternion::getIdentity(), btVector3(rb->transform().position().x,
                                                                             rb->transform().position().y,
                                                                             rb->transform().position().z));
                velocity = btVector3(rb->velocity().x, rb->velocity().y, rb->velocity().z);
                continue;
            }
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape(*c));
            o->setWorldTransform(at);
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            o->setCollisionFlags(flags);
            o->setActivationState(ISLAND_SLEEPING);  // as the engine keeps them: bounds refreshed only on a move
            world_.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
            statics_.push_back(std::move(o));
        }
        if (compound_.getNumChildShapes() > 0) {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &compound_);
            body_ = std::make_unique<btRigidBody>(info);
            body_->setAngularFactor(0.0f);
            body_->setActivationState(DISABLE_DEACTIVATION);
            body_->setWorldTransform(bodyAt_);
            body_->setLinearVelocity(velocity);
            velocity_ = velocity;
            world_.addRigidBody(body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
    }
    ~BareWorld() {
        if (body_) world_.removeRigidBody(body_.get());
        for (auto& o : statics_) world_.removeCollisionObject(o.get());
    }

    int colliders() const { return colliders_; }

    // The median of `steps` steps of 0.02 s; the body starts again from its place every second.
    double medianStepUs(int steps) {
        std::vector<double> us;
        us.reserve(static_cast<size_t>(steps));
        for (int i = 0; i < steps; ++i) {
            if (body_ && i % 50 == 0) {
                body_->setWorldTransform(bodyAt_);
                body_->setLinearVelocity(velocity_);
            }
            auto t0 = std::chrono::steady_clock::now();
            world_.stepSimulation(0.02f, 0);
            us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        return medianOf(std::move(us));
    }

private:
    btBoxShape* shape(const carrot::BoxCollider& c) {
        glm::vec3 s = c.transform().lossyScale();
        glm::vec3 half = glm::max(glm::abs(c.size * s) * 0.5f, glm::vec3(1e-3f));
        shapes_.push_back(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)));
        return shapes_.back().get();
    }
    static btTransform worldBox(const carrot::BoxCollider& c) {
        glm::vec3 p = c.transform().transformPoint(c.center);
        glm::quat q = glm::normalize(c.transform().rotation());
        return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
    }
    static btTransform bodyRelative(const carrot::BoxCollider& c, const carrot::RigidBody& rb) {
        glm::vec3 p = c.transform().transformPoint(c.center) - rb.transform().position();
        return btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    btCompoundShape compound_;
    std::vector<std::unique_ptr<btBoxShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::unique_ptr<btRigidBody> body_;
    btTransform bodyAt_ = btTransform::getIdentity();
    btVector3 velocity_{0, 0, 0};
    int colliders_ = 0;
};

struct GameRun {
    std::filesystem::path dir;
    std::unique_ptr<carrot::App> app;
    bool byHand = false;
    double runStart = 0.0;
    std::string error;

    GameRun() {
        carrot::registerEngineTypes(carrot::Registry::instance());
        game::registerGameTypes(carrot::Registry::instance());
        dir = std::filesystem::temp_directory_path() / ("carrot-game-frame-" + std::to_string(::getpid()));
        carrot::AppOptions o;
        o.headless = true;
        o.seed = 20261224;
        o.autoplay = true;
        o.dataDir = (dir / "data").string();
        app = std::make_unique<carrot::App>(o);
        if (!sdk::setupSandbox(*app, error)) return;
        game::setupGame(*app);
        byHand = !app->autoplay;
        app->scenes().loadList();
        app->scenes().switchTo(0);
        for (int i = 0; i < 120; ++i) app->step(kFrame);  // the first scene's services load their ads
        if (app->scenes().activeIndex() != 1) app->scenes().switchTo(1);
        app->step(kFrame);  // every component of the game scene starts
        if (!app->world().findComponent<game::BunnyScript>()) {
            error = "the game scene has no runner";
            return;
        }
        if (byHand) {
            game::gamemanager::startGame = false;
            game::gamemanager::runBunny = true;
            game::gamemanager::gamepaused = false;
            game::gamemanager::gamefailed = false;
        }
        runStart = app->world().clock().time;
    }
    ~GameRun() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    double minutes() const { return (app->world().clock().time - runStart) / 60.0; }
    // One frame as App::step runs it: the player looks and acts, then the world's frame. Returns the
    // microseconds of the world's frame alone; the player's share goes to playerUs.
    double frame(double* playerUs = nullptr) {
        const auto t0 = std::chrono::steady_clock::now();
        if (byHand)
            game::PowerUpsTrigger::shield = true;
        else
            app->autoplay();
        const auto t1 = std::chrono::steady_clock::now();
        app->world().frame(kFrame);
        const auto t2 = std::chrono::steady_clock::now();
        if (playerUs) *playerUs = std::chrono::duration<double, std::micro>(t1 - t0).count();
        return std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    void runTo(double minute) {
        while (minutes() < minute) frame();
    }
};

GameRun& run() {
    static GameRun r;
    return r;
}

void BM_GameFrame(benchmark::State& state) {
    GameRun& r = run();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    r.runTo(static_cast<double>(state.range(0)));
    for (int i = 0; i < 60; ++i) r.frame();  // warm: whatever this second brings is built once
    std::vector<double> frameUs, playerUs;
    frameUs.reserve(kWindowFrames);
    playerUs.reserve(kWindowFrames);
    double objects = 0.0;
    uint64_t allocs = 0;
    for (auto _ : state) {
        frameUs.clear();
        playerUs.clear();
        objects = 0.0;
        const uint64_t allocs0 = gAllocs.load();
        gWindow = true;
        for (int i = 0; i < kWindowFrames; ++i) {
            double player = 0.0;
            frameUs.push_back(r.frame(&player));
            playerUs.push_back(player);
            objects += static_cast<double>(r.app->world().liveObjectCount());
        }
        gWindow = false;
        allocs = gAllocs.load() - allocs0;  // the player's own included: it runs in the frame too
    }
    BareWorld bare(r.app->world());
    const double bareUs = bare.medianStepUs(2000);
    const double frame = medianOf(frameUs);
    state.counters["frameUs"] = frame;
    state.counters["bareStepUs"] = bareUs;
    state.counters["frameOverBare"] = bareUs > 0.0 ? frame / bareUs : 0.0;
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / kWindowFrames;
    state.counters["liveObjects"] = objects / kWindowFrames;
    state.counters["colliders"] = bare.colliders();
    state.counters["rssMiB"] = statusMiB("VmRSS:");
    state.counters["peakRssMiB"] = statusMiB("VmHWM:");
    state.counters["playerUs"] = medianOf(playerUs);
    state.counters["byHand"] = r.byHand ? 1 : 0;
    state.counters["runnerZ"] = game::BunnyScript::posZ;
}

// One iteration of a ten-second window at each minute; the minutes between are played untimed.
BENCHMARK(BM_GameFrame)->ArgName("minute")->Arg(1)->Arg(5)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

// A window is one iteration: without a minimum time the library does not repeat it (and does not add a
// suffix to the names that a fixed iteration count would). A --benchmark_min_time given still wins.
int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static char once[] = "--benchmark_min_time=0";
    args.insert(args.begin() + 1, once);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
