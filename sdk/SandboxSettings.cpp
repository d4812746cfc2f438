#include "sdk/SandboxSettings.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/BoundedFile.h"
#include "engine/core/Excerpt.h"
#include "engine/core/JsonError.h"
#include "engine/core/Number.h"

namespace sdk {

// These names are also the prefixes that apply() accepts before the dot, so changing one changes
// the settings format. Count is no network and gives "?".
const char* netName(Net n) {
    switch (n) {
    case Net::Banner: return "banner";
    case Net::Cached: return "cached";
    case Net::Video: return "video";
    case Net::Native: return "native";
    case Net::Offerwall: return "offerwall";
    case Net::Games: return "games";
    case Net::Count: break;
    }
    return "?";
}

SandboxSettings SandboxSettings::headlessDefaults() {
    SandboxSettings s;
    s.autoclose = 2.0;
    return s;
}

SandboxSettings SandboxSettings::windowedDefaults() { return SandboxSettings{}; }

namespace {

// Strips spaces and tabs only. For " a b " the ends are found at 1 and 3, giving "a b"; a blank
// text has no first character to find and gives an empty string.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The finite test matters to the range checks in apply(): a NaN is neither below the minimum nor
// above the maximum and would pass them.
bool number(const std::string& v, double& out) {
    return carrot::parseNumber(v, out) && std::isfinite(out);
}

// Checks one setting and stores it in s. On failure s keeps its values and error names the key.
bool apply(const std::string& key, const std::string& value, SandboxSettings& s, std::string& error) {
    // Returns false so that a branch can set the message and leave in one statement.
    auto bad = [&](const std::string& want) {
        error = "'" + carrot::excerpt(key) + "' needs " + want + ", not '" + carrot::excerpt(value) + "'";
        return false;
    };
    std::string name = key;
    std::optional<Net> net;
    // Splits at the first dot: "video.fill" gives network "video" and name "fill". Without a dot
    // net stays empty and the setting is the common one.
    if (size_t dot = key.find('.'); dot != std::string::npos) {
        std::string prefix = key.substr(0, dot);
        name = key.substr(dot + 1);
        for (int i = 0; i < static_cast<int>(Net::Count); ++i)
            if (prefix == netName(static_cast<Net>(i))) net = static_cast<Net>(i);
        if (!net) {
            error = "unknown network '" + carrot::excerpt(prefix) + "' in '" + carrot::excerpt(key) +
                    "' (banner, cached, video, native, offerwall or games)";
            return false;
        }
        // Past this check a network can only come with fill or latency, so the other branches need
        // not look at net.
        if (name != "fill" && name != "latency") {
            error = "'" + carrot::excerpt(key) + "': only fill and latency can be set for one network";
            return false;
        }
    }
    double d = 0;
    if (name == "fill") {
        if (!number(value, d) || d < 0.0 || d > 1.0) return bad("a probability from 0 to 1");
        // Kept apart from the common value, which fillFor() uses only where a network has none.
        // The order of the entries therefore does not matter: "video.fill=0,fill=1" still leaves
        // video at 0.
        if (net)
            s.fillOf[static_cast<int>(*net)] = d;
        else
            s.fill = d;
    } else if (name == "latency") {
        if (!number(value, d) || d < 0.0 || d > 3600.0) return bad("a number of seconds");
        if (net)
            s.latencyOf[static_cast<int>(*net)] = d;
        else
            s.latency = d;
    } else if (name == "reward") {
        if (value == "finish")
            s.reward = RewardEnd::Finish;
        else if (value == "skip")
            s.reward = RewardEnd::Skip;
        else if (value == "fail")
            s.reward = RewardEnd::Fail;
        else
            return bad("finish, skip or fail");
    } else if (name == "autoclose") {
        if (value == "off") {
            s.autoclose = 0.0;
        } else {
            if (!number(value, d) || d < 0.0 || d > 3600.0) return bad("a number of seconds (0 or off: never)");
            s.autoclose = d;
        }
    } else if (name == "signin") {
        if (value == "ok")
            s.signIn = true;
        else if (value == "fail")
            s.signIn = false;
        else
            return bad("ok or fail");
    } else {
        error = "unknown setting '" + carrot::excerpt(key) + "' (fill, latency, reward, autoclose, signin)";
        return false;
    }
    return true;
}

}  // namespace

bool parseAdsSpec(const std::string& text, SandboxSettings& out, std::string& error) {
    // Starts from the caller's values, so keys that are not named keep them. A key given twice
    // takes its last value.
    SandboxSettings s = out;
    std::stringstream in(text);
    std::string item;
    // A blank text is no error: it leaves the settings as they are.
    if (trim(text).empty()) return true;
    while (std::getline(in, item, ',')) {
        item = trim(item);
        size_t eq = item.find('=');
        // Refuses an empty item, as between two commas, an item without '=', and one with nothing
        // before it.
        if (item.empty() || eq == std::string::npos || eq == 0) {
            error = "expected key=value, not '" + carrot::excerpt(item) + "'";
            return false;
        }
        if (!apply(trim(item.substr(0, eq)), trim(item.substr(eq + 1)), s, error)) return false;
    }
    // getline() gives no empty item after a final comma: "fill=1," yields just "fill=1", so the
    // loop alone would accept it.
    if (!text.empty() && text.back() == ',') {
        error = "expected key=value after the last ','";
        return false;
    }
    out = s;
    return true;
}

std::string toAdsSpec(const SandboxSettings& s) {
    auto num = [](double d) {
        char b[40];
        std::snprintf(b, sizeof b, "%.17g", d);  // a double read back is the same double
        return std::string(b);
    };
    const char* reward = s.reward == RewardEnd::Finish ? "finish" : s.reward == RewardEnd::Skip ? "skip" : "fail";
    std::string out = "fill=" + num(s.fill) + ",latency=" + num(s.latency) + ",reward=" + reward +
                      ",autoclose=" + num(s.autoclose) + ",signin=" + (s.signIn ? "ok" : "fail");
    for (int i = 0; i < static_cast<int>(Net::Count); ++i) {
        const std::string net = netName(static_cast<Net>(i));
        if (s.fillOf[i]) out += "," + net + ".fill=" + num(*s.fillOf[i]);
        if (s.latencyOf[i]) out += "," + net + ".latency=" + num(*s.latencyOf[i]);
    }
    return out;
}

bool readSettingsFile(const std::filesystem::path& file, SandboxSettings& out, std::string& error) {
    std::error_code ec;
    // Asks about the path itself without following a link, so a link whose target is gone does not
    // count as a missing file and goes on to the read.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return true;
    std::string text, why;
    if (!carrot::readBoundedFile(file, kMaxSettingsFileBytes, text, why)) {
        error = file.string() + ": " + why;
        return false;
    }
    auto parsed = carrot::parseJson(text, carrot::kMaxDataJsonDepth, why);
    if (!parsed) {
        error = file.string() + " is not JSON" + why;
        return false;
    }
    const nlohmann::json& j = *parsed;
    if (!j.is_object()) {
        error = file.string() + " must hold one object of settings";
        return false;
    }
    SandboxSettings s = out;
    // Values become the text that the --ads form would hold: 0.5 becomes "0.5", and true for
    // signin becomes "ok". Other kinds are passed on as their JSON text, so true for fill reaches
    // apply() as "true", which refuses it and quotes it in the message.
    for (auto& [key, value] : j.items()) {
        std::string v;
        if (value.is_string())
            v = value.get<std::string>();
        else if (value.is_number())
            v = value.dump();
        else if (value.is_boolean() && key == "signin")
            v = value.get<bool>() ? "ok" : "fail";
        else
            v = value.dump();
        if (!apply(key, v, s, error)) {
            error = file.string() + ": " + error;
            return false;
        }
    }
    out = s;
    return true;
}

}  // namespace sdk
