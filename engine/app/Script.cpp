#include "engine/app/Script.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/BoundedFile.h"
#include "engine/core/Excerpt.h"
#include "engine/core/JsonError.h"

namespace carrot {
namespace {

// One line into a step; the reason when it cannot be read, else empty. A line only counted, not named, is
// read without the parser's own reason, which costs an exception a line.
std::string parseLine(const std::string& line, ScriptStep& s, bool named) {
    std::string why;
    auto parsed = named ? parseJson(line, kMaxDataJsonDepth, why) : parseJsonQuietly(line, kMaxDataJsonDepth);
    if (!parsed || !parsed->is_object()) return "not a JSON object";
    const nlohmann::json& j = *parsed;
    if (!j.contains("t") || !j["t"].is_number() || j["t"].get<double>() < 0) return "needs \"t\", a time in seconds";
    s.t = j["t"].get<double>();
    if (j.contains("optional")) {
        if (!j["optional"].is_boolean()) return "\"optional\" is true or false";
        s.optional = j["optional"].get<bool>();
    }
    int kinds = 0;
    auto text = [&](const char* key) { return j.contains(key) && j[key].is_string(); };
    if (text("click")) {
        s.kind = ScriptStep::Kind::Click;
        s.value = j["click"];
        ++kinds;
    }
    if (text("swipe")) {
        s.kind = ScriptStep::Kind::Swipe;
        s.value = j["swipe"];
        if (s.value != "left" && s.value != "right" && s.value != "up" && s.value != "down")
            return "a swipe is left, right, up or down";
        ++kinds;
    }
    if (text("pointer")) {
        s.kind = ScriptStep::Kind::Pointer;
        s.value = j["pointer"];
        if (s.value != "down" && s.value != "move" && s.value != "up") return "a pointer step is down, move or up";
        if (!j.contains("x") || !j.contains("y") || !j["x"].is_number() || !j["y"].is_number())
            return "a pointer step needs \"x\" and \"y\"";
        s.x = j["x"].get<float>();
        s.y = j["y"].get<float>();
        ++kinds;
    }
    if (text("key")) {
        s.kind = ScriptStep::Kind::Key;
        s.value = j["key"];
        if (s.value != "space" && s.value != "escape") return "a key is space or escape";
        ++kinds;
    }
    if (text("focus")) {
        s.kind = ScriptStep::Kind::Focus;
        s.value = j["focus"];
        if (s.value != "lost" && s.value != "gained") return "a focus step is lost or gained";
        ++kinds;
    }
    if (kinds != 1) return "needs exactly one of \"click\", \"swipe\", \"pointer\", \"key\", \"focus\" (as text)";
    for (auto& [k, v] : j.items())
        if (k != "t" && k != "optional" && k != "click" && k != "swipe" && k != "pointer" && k != "key" && k != "focus" && k != "x" &&
            k != "y")
            return "unknown field \"" + excerpt(k) + "\"";
    return {};
}

}  // namespace

bool parseScript(const std::string& text, std::vector<ScriptStep>& out, std::vector<std::string>& errors) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    size_t errorsBefore = errors.size();
    long unnamed = 0;  // bad lines past the first few: counted, not each said
    while (std::getline(in, line)) {
        ++n;
        auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        ScriptStep s;
        s.line = n;
        const bool named = errors.size() - errorsBefore < static_cast<size_t>(kMaxNamedBadLines);
        std::string why = line.size() > kMaxScriptLineBytes
                              ? "longer than " + std::to_string(kMaxScriptLineBytes) + " bytes"
                              : parseLine(line, s, named);
        if (!why.empty()) {
            if (named)
                errors.push_back("script line " + std::to_string(n) + ": " + why);
            else
                ++unnamed;
            continue;
        }
        out.push_back(s);
    }
    if (unnamed) errors.push_back("and " + std::to_string(unnamed) + " more bad line" + (unnamed == 1 ? "" : "s"));
    std::stable_sort(out.begin(), out.end(), [](const ScriptStep& a, const ScriptStep& b) { return a.t < b.t; });
    return errors.size() == errorsBefore;
}

bool readScriptFile(const std::filesystem::path& file, std::vector<ScriptStep>& out, std::vector<std::string>& errors) {
    std::error_code ec;
    // With ec the check does not throw. A path that does not exist is no folder either, so it goes
    // on to the read below.
    if (std::filesystem::is_directory(file, ec)) {
        errors.push_back("a folder, not a script");
        return false;
    }
    std::string text, why;
    if (!readBoundedFile(file, kMaxScriptBytes, text, why)) {
        errors.push_back(why);
        return false;
    }
    return parseScript(text, out, errors);
}

}  // namespace carrot
