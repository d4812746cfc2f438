#include "server/RecordingDigest.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "server/Token.h"

namespace board {

std::optional<DailyClaim> DailyClaim::of(const carrot::Recording& r) {
    for (auto e = r.entries.rbegin(); e != r.entries.rend(); ++e) {
        if (!e->mark || e->given != "daily") continue;
        nlohmann::json v = nlohmann::json::parse(e->value, nullptr, false);
        if (!v.is_object() || !v.contains("date") || !v["date"].is_string() || !v.contains("seed") ||
            !v["seed"].is_number_unsigned())
            return DailyClaim{"?", 0};  // a claim of no day: refused as one
        return DailyClaim{v["date"].get<std::string>().substr(0, 16), v["seed"].get<uint64_t>()};
    }
    return std::nullopt;
}

std::string RecordingDigest::check(const std::string& text, ParsedRecording& out) {
    std::string why;
    if (!carrot::Recording::parse(text, out.recording, why)) return "not a recording: " + why;
    // Recordings from before builds were named are the desktop's, the only one that recorded then.
    out.build = out.recording.platform.empty() ? "native" : out.recording.platform;
    // Each line once more as JSON in one spelling (keys in order, no spaces), so that a copy with other
    // spacing or key order is the same recording.
    std::istringstream in(text);
    std::string canonical;
    for (std::string line; std::getline(in, line);) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) break;  // the cut last line, which the reader left out too
        canonical += j.dump();
        canonical += '\n';
    }
    out.digest = Token::sha256Hex(canonical);
    out.daily = DailyClaim::of(out.recording);
    return {};
}

}  // namespace board
