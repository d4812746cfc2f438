// The frame of the full game scene through a 60-minute live run, headless, with the sandbox ad networks
// filling every load. At minutes 1, 5 and 60, ten seconds of game time are measured (traffic is at its
// densest from 100 s of running, so minute 5 is the one to hold minute 60 against at the same density):
//
//   bench_game_frame --benchmark_format=json
//
//   frameUs         the median frame of the world (logic and physics; nothing draws headless)
//   playerUs        the median time the built-in player took to look and act before it, not in frameUs
//                   (it plans once a physics step and rests after a calm plan: playerMeanUs is its cost)
//   bareStepUs      the physics floor: the median step of a bare Bullet world holding the same active colliders
//                   and moving those the game moved, each second of the window replayed (FloorRecord below);
//                   each moved collider's bound is refreshed; pairs filtered as the engine filters them (two
//                   static colliders never make a pair)
//   leanStepUs      the same replay doing the least Bullet needs: a box that only turned in place keeps one bound
//                   for every angle, as the engine does, and a pose that came out the same is not set again
//   movedPerStep    colliders the game moved in a step, on the mean
//   frameOverBare   frameUs / bareStepUs; frameOverLean frameUs / leanStepUs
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
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/GameSetup.h"
#include "harness/GameHarness.h"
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
constexpr int kFloorSecond = 60;    // the floor's record starts afresh every second of the window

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

// The physics floor, sampled over the whole window: every second the scene's active box colliders are
// written down as they stand (static boxes and triggers where they are, the runner's solid boxes as one
// dynamic body at the runner's velocity), and then, frame by frame, which of those the game moved and to
// where. A bare Bullet world with the engine's solver settings is built from each second's record and
// replays it: each of the frame's physics steps sets every moved collider's pose, refreshes its bounds and
// steps. The floor is the median of those steps. The lean replay does only what Bullet needs: a box that only
// turned about its centre (a spinning pickup) is given, once, a bound that holds at every angle, as the engine
// gives it, and then only its pose.
class FloorRecord {
public:
    void begin(carrot::World& w) {
        seconds_.emplace_back();
        Second& s = seconds_.back();
        carrot::PhysicsWorld* physics = w.system<carrot::PhysicsWorld>();
        if (!physics) return;
        s.stepsBefore = physics->steps();
        for (const carrot::PhysicsWorld::ColliderEntry& e : physics->colliders()) {
            const carrot::Collider& c = *e.collider;
            if (!c.isActiveAndEnabled() || c.destroyed()) continue;
            carrot::RigidBody* rb = c.attachedRigidbody();
            if (rb && !rb->isKinematic && !c.isTrigger) {
                const glm::vec3 at = rb->transform().position();
                s.parts.push_back({halfOf(c), btTransform(btQuaternion::getIdentity(), bt(worldPosition(c) - at))});
                s.bodyAt = btTransform(btQuaternion::getIdentity(), bt(at));
                s.velocity = bt(rb->velocity());
                continue;
            }
            s.boxes.push_back({halfOf(c), poseOf(c), c.isTrigger});
            s.tracked.push_back({e.serial, &c, c.transform().worldVersion(), s.boxes.size() - 1});
        }
        colliders_ = s.boxes.size() + s.parts.size();
    }
    // After each frame: the steps it took and the colliders it moved.
    void frame(carrot::World& w) {
        if (seconds_.empty()) return;
        Second& s = seconds_.back();
        carrot::PhysicsWorld* physics = w.system<carrot::PhysicsWorld>();
        if (!physics) return;
        Frame f;
        f.steps = static_cast<int>(physics->steps() - s.stepsBefore);
        s.stepsBefore = physics->steps();
        // Both lists by serial; a collider gone since stands where it was last.
        const auto& live = physics->colliders();
        size_t k = 0;
        for (Tracked& t : s.tracked) {
            while (k < live.size() && live[k].serial < t.serial) ++k;
            if (k == live.size() || live[k].serial != t.serial) continue;
            const uint64_t v = t.collider->transform().worldVersion();
            if (v == t.version) continue;
            t.version = v;
            f.moves.push_back({t.box, poseOf(*t.collider)});
        }
        s.frames.push_back(std::move(f));
    }
    size_t colliders() const { return colliders_; }
    double movedPerStep() const {
        double moves = 0.0, steps = 0.0;
        for (const Second& s : seconds_)
            for (const Frame& f : s.frames) {
                moves += static_cast<double>(f.moves.size() * static_cast<size_t>(f.steps));
                steps += f.steps;
            }
        return steps > 0.0 ? moves / steps : 0.0;
    }

    // The microseconds of every replayed step.
    std::vector<double> replay(bool lean) const {
        std::vector<double> us;
        for (const Second& s : seconds_) replaySecond(s, lean, us);
        return us;
    }

private:
    struct Box {
        btVector3 half;
        btTransform at;
        bool trigger = false;
    };
    struct Part {
        btVector3 half;
        btTransform relative;
    };
    struct Tracked {
        uint64_t serial;
        const carrot::Collider* collider;
        uint64_t version;
        size_t box;
    };
    struct Move {
        size_t box;
        btTransform at;
    };
    struct Frame {
        int steps = 0;
        std::vector<Move> moves;
    };
    struct Second {
        std::vector<Box> boxes;
        std::vector<Part> parts;
        btTransform bodyAt = btTransform::getIdentity();
        btVector3 velocity{0, 0, 0};
        std::vector<Tracked> tracked;
        uint64_t stepsBefore = 0;
        std::vector<Frame> frames;
    };

    static btVector3 bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
    static btVector3 halfOf(const carrot::Collider& c) {
        glm::vec3 half = glm::max(glm::abs(c.size * c.transform().lossyScale()) * 0.5f, glm::vec3(1e-3f));
        return bt(half);
    }
    static glm::vec3 worldPosition(const carrot::Collider& c) { return c.transform().transformPoint(c.center); }
    static btTransform poseOf(const carrot::Collider& c) {
        glm::quat q = glm::normalize(c.transform().rotation());
        return btTransform(btQuaternion(q.x, q.y, q.z, q.w), bt(worldPosition(c)));
    }

    // The engine's own filter: two static colliders never meet, so Bullet keeps no pair of them.
    struct NoStaticPairs : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
                !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
                return false;
            const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
            return !(a->isStaticObject() && b->isStaticObject());
        }
    };

    static void replaySecond(const Second& s, bool lean, std::vector<double>& us) {
        NoStaticPairs noStaticPairs;
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher(&config);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_erp2 = 0.8f;
        world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&noStaticPairs);
        std::vector<std::unique_ptr<btBoxShape>> shapes;
        std::vector<std::unique_ptr<btCollisionObject>> objects;
        for (const Box& b : s.boxes) {
            shapes.push_back(std::make_unique<btBoxShape>(b.half));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            o->setWorldTransform(b.at);
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            o->setCollisionFlags(flags);
            o->setActivationState(ISLAND_SLEEPING);  // as the engine keeps them: bounds refreshed only on a move
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
            objects.push_back(std::move(o));
        }
        btCompoundShape compound;
        std::unique_ptr<btRigidBody> body;
        for (const Part& p : s.parts) {
            shapes.push_back(std::make_unique<btBoxShape>(p.half));
            compound.addChildShape(p.relative, shapes.back().get());
        }
        if (compound.getNumChildShapes() > 0) {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &compound);
            body = std::make_unique<btRigidBody>(info);
            body->setAngularFactor(0.0f);
            body->setActivationState(DISABLE_DEACTIVATION);
            body->setWorldTransform(s.bodyAt);
            body->setLinearVelocity(s.velocity);
            world.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
        std::vector<char> turning(objects.size(), 0);  // has its bound for every angle
        for (const Frame& f : s.frames)
            for (int step = 0; step < f.steps; ++step) {
                const auto t0 = std::chrono::steady_clock::now();
                for (const Move& m : f.moves) {
                    btCollisionObject* o = objects[m.box].get();
                    if (!lean) {
                        o->setWorldTransform(m.at);
                        world.updateSingleAabb(o);
                        continue;
                    }
                    if (o->getWorldTransform() == m.at) continue;  // nothing to tell Bullet, as in the engine
                    const bool inPlace = o->getWorldTransform().getOrigin() == m.at.getOrigin();
                    o->setWorldTransform(m.at);
                    if (!inPlace && !turning[m.box]) {
                        world.updateSingleAabb(o);
                    } else if (!inPlace || !turning[m.box]) {
                        turning[m.box] = 1;
                        const btScalar r = s.boxes[m.box].half.length() + gContactBreakingThreshold;
                        const btVector3 reach(r, r, r);
                        world.getBroadphase()->setAabb(o->getBroadphaseHandle(), m.at.getOrigin() - reach,
                                                       m.at.getOrigin() + reach, world.getDispatcher());
                    }
                }
                world.stepSimulation(0.02f, 0);
                us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            }
        if (body) world.removeRigidBody(body.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    std::vector<Second> seconds_;
    size_t colliders_ = 0;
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
        byHand = !app->harness().autoplay;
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
            app->harness().autoplay();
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
    FloorRecord floor;
    for (auto _ : state) {
        frameUs.clear();
        playerUs.clear();
        objects = 0.0;
        floor = FloorRecord();
        floor.begin(r.app->world());  // before the window's first frame: its own allocations are not counted
        uint64_t allocs0 = gAllocs.load();
        for (int i = 0; i < kWindowFrames; ++i) {
            double player = 0.0;
            gWindow = true;
            frameUs.push_back(r.frame(&player));
            gWindow = false;
            playerUs.push_back(player);
            // Counted by hand between frames: the record and the count are the bench's, not the game's.
            const uint64_t inFrames = gAllocs.load();
            objects += static_cast<double>(r.app->world().liveObjectCount());
            floor.frame(r.app->world());
            if ((i + 1) % kFloorSecond == 0 && i + 1 < kWindowFrames) floor.begin(r.app->world());
            allocs += inFrames - allocs0;
            allocs0 = gAllocs.load();
        }
    }
    const double bareUs = medianOf(floor.replay(false));
    const double leanUs = medianOf(floor.replay(true));
    const double frame = medianOf(frameUs);
    state.counters["frameUs"] = frame;
    state.counters["bareStepUs"] = bareUs;
    state.counters["frameOverBare"] = bareUs > 0.0 ? frame / bareUs : 0.0;
    state.counters["leanStepUs"] = leanUs;
    state.counters["frameOverLean"] = leanUs > 0.0 ? frame / leanUs : 0.0;
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / kWindowFrames;
    state.counters["liveObjects"] = objects / kWindowFrames;
    state.counters["colliders"] = static_cast<double>(floor.colliders());
    state.counters["movedPerStep"] = floor.movedPerStep();
    state.counters["rssMiB"] = statusMiB("VmRSS:");
    state.counters["peakRssMiB"] = statusMiB("VmHWM:");
    state.counters["playerUs"] = medianOf(playerUs);
    double playerSum = 0.0;
    for (double us : playerUs) playerSum += us;
    state.counters["playerMeanUs"] = playerUs.empty() ? 0.0 : playerSum / static_cast<double>(playerUs.size());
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
