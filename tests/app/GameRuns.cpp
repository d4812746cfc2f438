#include "GameRuns.h"

#include <fstream>

#include "Process.h"

namespace fs = std::filesystem;

namespace apptest {

carrot::Json headlessDump(const std::string& args, const fs::path& dir, const std::string& name) {
    fs::path dump = dir / (name + ".json");
    std::string cmd = std::string(CARROT_BINARY) + " --headless --ads " + kNoAds + " --data-dir " +
                      (dir / (name + "-data")).string() + " --dump " + dump.string() + " " + args + " >" +
                      (dir / (name + ".log")).string() + " 2>&1";
    if (run(cmd) != 0) return carrot::Json::object();
    std::ifstream in(dump);
    carrot::Json j = carrot::Json::parse(in, nullptr, false);
    return j.is_object() ? j : carrot::Json::object();
}

std::vector<double> playTimes(const carrot::Json& dump, const std::string& clip) {
    std::vector<double> t;
    if (dump.contains("audio"))
        for (const carrot::Json& p : dump["audio"]["plays"])
            if (p["clip"] == clip) t.push_back(p["time"].get<double>());
    return t;
}

std::optional<Plan> planStart(int seed, const fs::path& dir) {
    // A press tried every quarter second: the first that finds the button starts the game with its click.
    fs::path script = dir / "try-start.jsonl";
    {
        std::ofstream s(script);
        for (int i = 1; i <= 240; ++i) s << "{\"t\":" << i * 0.25 << ",\"click\":\"GameStartBtn\",\"optional\":true}\n";
    }
    std::string s = std::to_string(seed);
    carrot::Json tried = headlessDump("--seed " + s + " --seconds 61 --script " + script.string(), dir, "try-start-" + s);
    std::vector<double> clicks = playTimes(tried, "Sound/ButtonClick");
    if (clicks.empty()) return std::nullopt;
    Plan p;
    p.seed = seed;
    p.startScreenAt = clicks.front();
    carrot::Json there = headlessDump("--seed " + s + " --seconds " + std::to_string(p.startScreenAt), dir, "start-" + s);
    if (!there.contains("buttons") || !there["buttons"].contains("GameStartBtn")) return std::nullopt;
    for (int i = 0; i < 4; ++i) p.startButton[i] = there["buttons"]["GameStartBtn"][i].get<float>();
    return p;
}

}  // namespace apptest
