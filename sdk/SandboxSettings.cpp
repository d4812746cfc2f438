#include "sdk/SandboxSettings.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/JsonError.h"
#include "engine/core/Number.h"

namespace sdk {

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

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool number(const std::string& v, double& out) {
    return carrot::parseNumber(v, out) && std::isfinite(out);
}

bool apply(const std::string& key, const std::string& value, SandboxSettings& s, std::string& error) {
    auto bad = [&](const std::string& want) {
        error = "'" + key + "' needs " + want + ", not '" + value + "'";
        return false;
    };
    std::string name = key;
    std::optional<Net> net;
    if (size_t dot = key.find('.'); dot != std::string::npos) {
        std::string prefix = key.substr(0, dot);
        name = key.substr(dot + 1);
        for (int i = 0; i < static_cast<int>(Net::Count); ++i)
            if (prefix == netName(static_cast<Net>(i))) net = static_cast<Net>(i);
        if (!net) {
            error = "unknown network '" + prefix + "' in '" + key +
                    "' (banner, cached, video, native, offerwall or games)";
            return false;
        }
        if (name != "fill" && name != "latency") {
            error = "'" + key + "': only fill and latency can be set for one network";
            return false;
        }
    }
    double d = 0;
    if (name == "fill") {
        if (!number(value, d) || d < 0.0 || d > 1.0) return bad("a probability from 0 to 1");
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
        error = "unknown setting '" + key + "' (fill, latency, reward, autoclose, signin)";
        return false;
    }
    return true;
}

}  // namespace

bool parseAdsSpec(const std::string& text, SandboxSettings& out, std::string& error) {
    SandboxSettings s = out;
    std::stringstream in(text);
    std::string item;
    if (trim(text).empty()) return true;
    while (std::getline(in, item, ',')) {
        item = trim(item);
        size_t eq = item.find('=');
        if (item.empty() || eq == std::string::npos || eq == 0) {
            error = "expected key=value, not '" + item + "'";
            return false;
        }
        if (!apply(trim(item.substr(0, eq)), trim(item.substr(eq + 1)), s, error)) return false;
    }
    if (!text.empty() && text.back() == ',') {
        error = "expected key=value after the last ','";
        return false;
    }
    out = s;
    return true;
}

bool readSettingsFile(const std::filesystem::path& file, SandboxSettings& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + " cannot be opened";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = file.string() + " is not JSON at " + carrot::describeJsonError(text, e);
        return false;
    } catch (const std::exception& e) {
        error = file.string() + " is not JSON: " + e.what();
        return false;
    }
    if (!j.is_object()) {
        error = file.string() + " must hold one object of settings";
        return false;
    }
    SandboxSettings s = out;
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
