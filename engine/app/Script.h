#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace carrot {

// One timed input of a harness script.
struct ScriptStep {
    enum class Kind { Click, Swipe, Pointer, Key, Focus };
    double t = 0.0;
    Kind kind = Kind::Click;
    std::string value;  // operation name, swipe direction, pointer phase, key or focus (lost, gained)
    float x = 0.0f, y = 0.0f;
    bool optional = false;
    int line = 0;
};

// Parses a script: one JSON object a line, blank lines and lines starting with # skipped.
// A bad line is left out and described in `errors` by its line number (the first kMaxNamedBadLines of
// them, then one entry saying how many more); true when there was none.
constexpr int kMaxNamedBadLines = 10;
bool parseScript(const std::string& text, std::vector<ScriptStep>& out, std::vector<std::string>& errors);

// Bounds on what a script may be, so that a huge or endless file stops at once.
constexpr size_t kMaxScriptBytes = 16 * 1024 * 1024;
constexpr size_t kMaxScriptLineBytes = 64 * 1024;

// Reads and parses a script file; false with the reasons when it is a folder, cannot be read, is larger
// than kMaxScriptBytes or has a bad line (named by its number, as parseScript names them).
bool readScriptFile(const std::filesystem::path& file, std::vector<ScriptStep>& out, std::vector<std::string>& errors);

}  // namespace carrot
