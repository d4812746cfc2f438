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
        std::optional<InputEvent> input;  // else a click by operation
        std::string click;
        int line = 0;  // in the file it was read from
    };
    uint64_t seed = 0;
    int fps = 60;
    std::string ads;
    int width = 540, height = 960;
    std::optional<uint64_t> store;  // the fingerprint of the preference store the run started with
    bool window = false;  // recorded in the window, whose frames last as long as they really took
    std::array<int, 4> safeArea{0, 0, 0, 0};  // written only when some edge is inset
    std::optional<float> dpi;                 // written only when the run was given one
    // Which build played it ("native", or "wasm" in the browser): a run replays bit for bit on its own
    // build, which is the one that verifies it.
    std::string build = thisBuild();
    std::vector<Entry> entries;   // in the order they were fed
    std::optional<long> frames;   // none when the run did not end cleanly
    int cutLine = 0;  // a last line cut off mid-way (a write that never finished) and left out; 0: none

    static const char* thisBuild();
    std::string headerLine() const;
    static std::string entryLine(const Entry& e);
    static std::string endLine(long frames);
    // False with the line and the reason when the text is not a recording.
    static bool parse(const std::string& text, Recording& out, std::string& error);
    // The frames a replay runs: the recorded length, else (a run that did not end cleanly) up to and
    // including the last recorded frame.
    long length() const;
    // Tells stores apart: equal values give equal fingerprints.
    static uint64_t fingerprint(const std::map<std::string, int32_t>& values);

    static constexpr size_t kMaxFileBytes = 256 * 1024 * 1024;  // an hour of autoplay is some 2 MB
};

// Appends a run's inputs to its file as they come. A write that fails stops the recording there and is
// said once in the log; failure() says it from then on.
class Recorder {
public:
    ~Recorder();
    void open(const std::filesystem::path& file, const Recording& header);
    void add(const Recording::Entry& e);
    void finish(long frames);  // the clean end of the run
    const std::string& failure() const { return failure_; }

private:
    void write(const std::string& line);
    std::string file_;
    int fd_ = -1;
    long lines_ = 0;
    std::string failure_;
};

// Feeds a recording's inputs back at the frames they were recorded in.
class Replayer {
public:
    explicit Replayer(std::vector<Recording::Entry> entries) : entries_(std::move(entries)) {}
    // Every entry of `frame`: inputs into Input, clicks through `click` (false: it could not be carried out).
    void feed(long frame, const std::function<bool(const std::string&)>& click);
    // What could not be carried out, each named by its line and frame, and (once the run ended after
    // `frames` frames) what the run never reached.
    std::vector<std::string> failures(long frames) const;

private:
    std::vector<Recording::Entry> entries_;
    size_t next_ = 0;
    std::vector<std::string> failed_;
};

// Reads the file of --replay into the options (the seed, frame rate, ads and length come from it).
// False with the reason, before anything has run.
bool prepareRecording(AppOptions& o, std::string& error);

}  // namespace carrot
