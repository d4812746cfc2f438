#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/app/Options.h"
#include "engine/core/Content.h"
#include "engine/core/FolderLock.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"

namespace carrot {

// The running program: world, scene list, preference store and the engine's systems, with the harness
// that drives and reads it.
class App {
public:
    // Throws ArgumentError, before anything is touched, when an option cannot be used (a data folder that is
    // not one or cannot be made, or one of the harness's: see Harness).
    explicit App(AppOptions options);
    ~App();

    World& world() { return *world_; }
    SceneManager& scenes() { return *scenes_; }
    PrefStore& prefs() { return *prefs_; }
    const AppOptions& options() const { return options_; }
    const std::string& dataDir() const { return dataDir_; }
    // Another copy of the game holds the data folder: this one writes nothing there.
    bool dataInMemoryOnly() const { return dataInMemoryOnly_; }
    // Asked before each write into the data folder: whether this copy still holds it. A folder removed or
    // renamed, or a lock file replaced, under the running copy turns it memory-only from then on, said once.
    bool holdsDataFolder();

    // Systems the app owns (physics, audio, drawing); they outlive every object.
    template <class T, class... A>
    T& addSystem(A&&... args) {
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *s;
        world_->addSystem(&ref);
        systems_.push_back(std::move(s));
        return ref;
    }

    // Called when the window loses focus, after the store's own flush: whatever else keeps files in the data
    // folder (the games service's) gets them onto the disk, as going to the background may be the last of it.
    void addFocusLossFlush(std::function<void()> fn) { focusLossFlushes_.push_back(std::move(fn)); }

    Harness& harness() { return *harness_; }
    const Harness& harness() const { return *harness_; }

    // One frame of dt seconds, the same whichever loop calls it (the harness's fixed clock, the window's
    // or the browser's real time): the harness's inputs for it, the world's frame, then the harness's frame ends.
    void step(float dt);

private:
    AppOptions options_;
    std::string dataDir_;
    std::unique_ptr<Harness> harness_;
    std::unique_ptr<FolderLock> folderLock_;
    bool dataInMemoryOnly_ = false;
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<World> world_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<std::function<void()>> focusLossFlushes_;
};

}  // namespace carrot
