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

namespace carrot {

class App;

// What drives and reads a run from outside the game: the input script, the recording and its replay, the
// autoplayer's hook, the frame ends and the dump. The app builds one and calls it round every frame.
class Harness {
public:
    // Throws ArgumentError, before anything is touched, when one of its options cannot be used (a script
    // that cannot be read or parsed, a dump or screenshot with no folder to go to or onto something other
    // than a file, a screenshot time the run has no frame at, a recording that would overwrite a file the
    // run reads or writes).
    Harness(App& app, const AppOptions& options, const std::string& dataDir);
    ~Harness();

    // Once the app's store and world are there: the replay's screen and the recording's header.
    void start();

    // Filled by whoever can serve them: the UI's buttons (click), the game's autoplayer (autoplay).
    std::function<bool(const std::string& operation)> click;  // false: no active button bound to it
    std::function<void()> autoplay;                          // called at the start of every frame
    // A replay's given values (recordGiven), handed back at the start of the frame they were given in.
    std::function<void(const std::string& name, const Json& value)> given;
    // Writes down, when recording, a value from outside that the game acts on in this frame (a service's
    // answer), for a replay to hand back through `given`.
    void recordGiven(const std::string& name, const Json& value);
    // Writes down, when recording, what the game says of its run at this frame (for a games server
    // reading the recording); a replay passes it by.
    void recordMark(const std::string& name, const Json& value);
    void addDumpSection(const std::string& name, std::function<Json()> fn) { dumpSections_[name] = std::move(fn); }
    // The ads a recording says the run was played with, as --ads text, when the services made them from
    // more than --ads (before the first frame).
    void setRecordedAds(const std::string& ads) {
        if (unwrittenHeader_) unwrittenHeader_->ads = ads;
    }
    // Called after every frame, in the order added (the headless screenshot waits for its time there).
    void addFrameEnd(std::function<void()> fn) { frameEnds_.push_back(std::move(fn)); }

    // Before the world's frame of dt: the script's steps due in it, then the replay's or the autoplayer's inputs.
    void frameStart(float dt);
    void frameEnd();

    // Runs the script for the given game time and writes the dump. Returns the exit status.
    int runHeadless();
    // The recording so far, as a whole recording ending at the current frame; empty when not recording.
    std::string recordingSoFar() const;
    Json dump() const;
    // Says the steps the run never reached and writes --dump; the exit status of the run.
    int finish();
    void endRecording();  // its end line, once

private:
    void feedScript(float dt);  // carries out the script steps due in the frame of dt about to run
    // ArgumentError when --dump, --screenshot or --record would go onto a file the run reads or keeps: an
    // input, any file of the data folder or of the content folder, or another of them.
    void checkOutputsOverwriteNothing(const std::string& dataDir) const;
    void scriptFailed(const ScriptStep& s, const std::string& why);  // said in the log and on stderr
    void runFailed(const std::string& line);                         // a step or entry that failed, said so
    bool pressOperation(const std::string& operation);  // a click, written down when recording
    void addLayoutSections();
    App& app_;
    const AppOptions& options_;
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
    bool inFrame_ = false;  // the world's frame is under way (between frameStart and frameEnd)
    bool recordingEnded_ = false;
    std::unique_ptr<Replayer> replayer_;
};

}  // namespace carrot
