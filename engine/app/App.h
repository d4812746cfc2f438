#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Options.h"
#include "engine/app/Recording.h"
#include "engine/app/Script.h"
#include "engine/core/Content.h"
#include "engine/core/FolderLock.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"

namespace carrot {

// The running program: world, scene list, preference store, the engine's systems and the harness.
class App {
public:
    // Throws ArgumentError, before anything is touched, when an option cannot be used (a script that cannot be
    // read or parsed, a data folder that is not one or cannot be made, a dump or screenshot with no folder to
    // go to or onto something other than a file, a screenshot time the run has no frame at, a recording
    // that would overwrite a file the run reads or writes).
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

    // Filled by whoever can serve them: the UI's buttons (click), the game's autoplayer (autoplay).
    std::function<bool(const std::string& operation)> click;  // false: no active button bound to it
    std::function<void()> autoplay;                          // called at the start of every frame
    void addDumpSection(const std::string& name, std::function<Json()> fn) { dumpSections_[name] = std::move(fn); }
    // The ads a recording says the run was played with, as --ads text, when the services made them from
    // more than --ads (before the first frame).
    void setRecordedAds(const std::string& ads) {
        if (unwrittenHeader_) unwrittenHeader_->ads = ads;
    }
    // Called after every frame, in the order added (the headless screenshot waits for its time there).
    void addFrameEnd(std::function<void()> fn) { frameEnds_.push_back(std::move(fn)); }

    // One frame of dt seconds, the same whichever loop calls it (the harness's fixed clock, the window's
    // or the browser's real time): the script's steps due in it, the replay's or the autoplayer's inputs,
    // the world's frame, then the frame ends.
    void step(float dt);
    // The harness: runs the script for the given game time and writes the dump. Returns the exit status.
    int runHeadless();
    Json dump() const;
    // The recording so far, as a whole recording ending at the current frame; empty when not recording.
    std::string recordingSoFar() const;
    // Says the steps the run never reached and writes --dump; the exit status of the run.
    int finish();

private:
    void feedScript(float dt);  // carries out the script steps due in the frame of dt about to run
    void checkRecordFile() const;  // ArgumentError when --record would overwrite a file the run needs
    void scriptFailed(const ScriptStep& s, const std::string& why);  // said in the log and on stderr
    void runFailed(const std::string& line);                         // a step or entry that failed, said so
    void endRecording();                                             // its end line, once
    bool pressOperation(const std::string& operation);  // a click, written down when recording
    AppOptions options_;
    std::string dataDir_;
    std::unique_ptr<FolderLock> folderLock_;
    bool dataInMemoryOnly_ = false;
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<World> world_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::unique_ptr<SceneManager> scenes_;
    std::map<std::string, std::function<Json()>> dumpSections_;
    std::vector<std::function<void()>> frameEnds_;
    std::vector<ScriptStep> script_;
    size_t nextStep_ = 0;
    struct Pending {
        long frame;
        std::function<void()> fn;
    };
    std::vector<Pending> pending_;
    int scriptFailures_ = 0;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<Recording> unwrittenHeader_;
    bool inFrame_ = false;  // the world's frame is under way
    bool recordingEnded_ = false;
    std::unique_ptr<Replayer> replayer_;
};

}  // namespace carrot
