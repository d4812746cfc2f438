#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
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
    };
    uint64_t seed = 0;
    int fps = 60;
    std::string ads;
    int width = 540, height = 960;
    std::array<int, 4> safeArea{0, 0, 0, 0};  // written only when some edge is inset
    std::optional<float> dpi;                 // written only when the run was given one
    std::vector<Entry> entries;   // in the order they were fed
    std::optional<long> frames;   // none when the run did not end cleanly

    std::string headerLine() const;
    static std::string entryLine(const Entry& e);
    static std::string endLine(long frames);
    // False with the line and the reason when the text is not a recording.
    static bool parse(const std::string& text, Recording& out, std::string& error);
};

// Appends a run's inputs to its file as they come.
class Recorder {
public:
    bool open(const std::filesystem::path& file, const Recording& header, std::string& error);
    void add(const Recording::Entry& e);
    void finish(long frames);  // the clean end of the run

private:
    std::ofstream out_;
};

// Feeds a recording's inputs back at the frames they were recorded in.
class Replayer {
public:
    explicit Replayer(std::vector<Recording::Entry> entries) : entries_(std::move(entries)) {}
    // Every entry of `frame`: inputs into Input, clicks through `click`.
    void feed(long frame, const std::function<bool(const std::string&)>& click);

private:
    std::vector<Recording::Entry> entries_;
    size_t next_ = 0;
};

// Reads the file of --replay into the options (the seed, frame rate, ads and length come from it)
// and checks that --record's file can be written. False with the reason, before anything has run.
bool prepareRecording(AppOptions& o, std::string& error);

}  // namespace carrot
