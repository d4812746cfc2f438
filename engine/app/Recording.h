#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Options.h"
#include "engine/input/Input.h"

namespace carrot {

// A run's inputs written down: what it needs to be run again the same way (the seed, the frame rate,
// the sandbox ads and the screen, its safe area and density), then every input with the frame it was fed in, and the run's length
// when it ended cleanly. The file is one JSON object a line, written as the run goes, so that a run that
// crashes still leaves every input up to the crash.
struct Recording {
    struct Entry {
        long frame = 0;
        std::optional<InputEvent> input;  // else a click by operation, or a value given
        std::string click;
        // A value the game was handed from outside and acted on (a service's answer), by name, as JSON text:
        // a replay hands it back before the frame's inputs, since the replay has no such service to ask.
        std::string given = {}, value = {};
        // Else, with `mark` set, what the game said of its run at that frame, for whoever reads the
        // recording (a games server): a replay passes it by.
        bool mark = false;
        int line = 0;  // in the file it was read from
    };
    uint64_t seed = 0;
    int fps = 60;
    std::string ads;
    int width = 540, height = 960;
    std::optional<uint64_t> store;  // the fingerprint of the preference store the run started with
    // The preferences themselves, so that a replay on another machine starts from them (a score's
    // multiplier, the hints already seen); none in a recording that did not write them.
    std::optional<std::map<std::string, int32_t>> prefs;
    bool window = false;  // recorded in the window, whose frames last as long as they really took
    // The build that played it: "native" or "wasm", and its id; a replay is exact on the build that made it.
    std::string platform, build;
    // The length of every frame from `frame` on, until the next one's: a window's frames as they really
    // were. A frame before the first lasts 1/fps s.
    struct FrameLength {
        long frame = 0;
        float dt = 0.0f;
    };
    std::vector<FrameLength> lengths;
    std::array<int, 4> safeArea{0, 0, 0, 0};  // written only when some edge is inset
    std::optional<float> dpi;                 // written only when the run was given one
    std::vector<Entry> entries;   // in the order they were fed
    std::optional<long> frames;   // none when the run did not end cleanly
    int cutLine = 0;  // a last line cut off mid-way (a write that never finished) and left out; 0: none

    std::string headerLine() const;
    static std::string entryLine(const Entry& e);
    static std::string endLine(long frames);
    static std::string lengthLine(const FrameLength& l);
    // False with the line and the reason when the text is not a recording.
    static bool parse(const std::string& text, Recording& out, std::string& error);
    // The frames a replay runs: the recorded length, else (a run that did not end cleanly) up to and
    // including the last recorded frame.
    long length() const;
    // Tells stores apart: equal values give equal fingerprints.
    static uint64_t fingerprint(const std::map<std::string, int32_t>& values);

    static constexpr size_t kMaxFileBytes = 256 * 1024 * 1024;  // an hour of autoplay is some 2 MB
    static constexpr double kMaxFrameLength = 1.0;  // seconds; the window clamps its frames far shorter
};

// Appends a run's inputs to its file as they come. A write that fails stops the recording there and is
// said once in the log; failure() says it from then on.
class Recorder {
public:
    ~Recorder();
    // Inputs added before it are written after its header.
    void open(const std::filesystem::path& file, const Recording& header);
    void add(const Recording::Entry& e);
    // The length of the frame about to run, written when it differs from the last one's.
    void frameLength(long frame, float dt);
    void finish(long frames);  // the clean end of the run
    const std::string& failure() const { return failure_; }

private:
    void write(const std::string& line);
    std::string file_;
    int fd_ = -1;
    long lines_ = 0;
    float lastLength_ = 0.0f;
    bool opened_ = false;
    std::vector<std::string> early_;  // inputs heard before the header could be written
    std::string failure_;
};

// Feeds a recording's inputs back at the frames they were recorded in.
class Replayer {
public:
    explicit Replayer(const Recording& r) : entries_(r.entries), lengths_(r.lengths), dt_(1.0f / static_cast<float>(r.fps)) {}
    // How long `frame` lasted when it was recorded; frames are asked for in order.
    float frameLength(long frame);
    // Every entry of `frame`: its given values through `given` first, then inputs into Input and clicks
    // through `click` (false: it could not be carried out).
    void feed(long frame, const std::function<bool(const std::string&)>& click,
              const std::function<void(const std::string& name, const std::string& value)>& given = {});
    // What could not be carried out, each named by its line and frame, and (once the run ended after
    // `frames` frames) what the run never reached.
    std::vector<std::string> failures(long frames) const;

private:
    std::vector<Recording::Entry> entries_;
    std::vector<Recording::FrameLength> lengths_;
    size_t next_ = 0, nextLength_ = 0;
    float dt_;
    std::vector<std::string> failed_;
};

// Reads the file of --replay into the options (the seed, frame rate, ads and length come from it).
// False with the reason, before anything has run.
bool prepareRecording(AppOptions& o, std::string& error);

}  // namespace carrot
