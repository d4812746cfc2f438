#pragma once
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
// A bad line is left out and described in `errors` by its line number; true when there was none.
bool parseScript(const std::string& text, std::vector<ScriptStep>& out, std::vector<std::string>& errors);

}  // namespace carrot
