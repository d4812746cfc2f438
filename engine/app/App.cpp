#include "engine/app/App.h"

#include <chrono>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/InputFrameEnd.h"
#include "engine/render/Screen.h"
#include "engine/display/Display.h"

namespace carrot {

bool App::holdsDataFolder() {
    if (dataInMemoryOnly_) return false;
    if (folderLock_->stillHeld()) return true;
    dataInMemoryOnly_ = true;
    Log::write("data folder " + dataDir_ + " was removed, renamed or its lock replaced while this copy held it: " +
               "this copy keeps its preferences and games data in memory only from now on");
    return false;
}

App::App(AppOptions options) : options_(std::move(options)) {
    // Every argument is checked before anything is touched.
    std::error_code ec;
    dataDir_ = options_.dataDir.empty() ? PrefStore::defaultDir().string() : options_.dataDir;
    if (std::filesystem::exists(dataDir_, ec) && !std::filesystem::is_directory(dataDir_, ec))
        throw ArgumentError("--data-dir " + dataDir_ + ": not a folder");
    harness_ = std::make_unique<Harness>(*this, options_, dataDir_);
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) throw ArgumentError("--data-dir " + dataDir_ + ": the folder cannot be made (" + ec.message() + ")");
    // One copy of the game at a time writes the folder; another, or one that cannot tell whether it is
    // the only one, keeps its values in memory only.
    folderLock_ = std::make_unique<FolderLock>(dataDir_);
    dataInMemoryOnly_ = !folderLock_->held();
    if (folderLock_->heldByAnother())
        Log::write("data folder " + dataDir_ + " is in use by another copy of the game: this copy keeps its " +
                   "preferences and games data in memory only");
    else if (dataInMemoryOnly_)
        Log::write("data folder " + dataDir_ + " cannot be locked (" + folderLock_->error() +
                   "): this copy keeps its preferences and games data in memory only");
    else if (int n = removeStaleTemporaries(dataDir_))
        Log::write("data folder " + dataDir_ + ": removed " + std::to_string(n) +
                   " temporary file(s) left by a copy of the game stopped while writing");
    prefs_ = std::make_unique<PrefStore>(std::filesystem::path(dataDir_) / PrefStore::kFileName,
                                         dataInMemoryOnly_ ? PrefStore::Access::MemoryOnly : PrefStore::Access::ReadWrite);
    prefs_->setWriteCheck([this] { return holdsDataFolder(); });
    PrefStore::setCurrent(prefs_.get());
    uint64_t seed = options_.seed ? *options_.seed
                                  : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    Random::seed(seed);
    Input::reset();
    if (options_.headless) Display::setSize(options_.width, options_.height);
    auto [left, top, right, bottom] = options_.safeArea;
    Display::setInsets({static_cast<float>(left), static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom)});
    Display::setDpi(options_.dpi.value_or(Display::kUnknownDpi));
    world_ = std::make_unique<World>();
    scenes_ = std::make_unique<SceneManager>(*world_);
    // After the scene list, so that a scene loaded at the end of a frame still sees that frame's input.
    addSystem<InputFrameEnd>();
    Screen::setFolder(dataDir_);  // screenshots land beside the player's other data
    harness_->start();
}

App::~App() {
    Screen::setFolder("");
    harness_.reset();  // its recording's end line reads the world's clock
    scenes_.reset();
    world_.reset();  // objects go first: their components may still talk to the systems
    systems_.clear();
    if (PrefStore::current() == prefs_.get()) PrefStore::setCurrent(nullptr);
}

void App::step(float dt) {
    harness_->frameStart(dt);
    // Going to the background may be the last the process sees: what was written goes to the disk now.
    if (Input::focusLost()) {
        prefs_->flush();
        for (auto& fn : focusLossFlushes_) fn();
    }
    world_->frame(dt);
    harness_->frameEnd();
}

}  // namespace carrot
