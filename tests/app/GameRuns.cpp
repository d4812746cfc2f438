/*
 * Plans a run by playing the real program headless in child processes and reading the JSON dump
 * each one leaves. Every run has a name, which gives it its own data folder, dump and log in the
 * same directory. planStart makes two such runs with one seed: the first finds where the button
 * rests, and the second taps there, so its script can only be written after the first has ended.
 */
#include "GameRuns.h"

#include <fstream>

#include "Process.h"
#include "engine/prefs/PrefStore.h"

namespace fs = std::filesystem;

namespace apptest {

void hintsSeen(const fs::path& data) {
    fs::create_directories(data);
    carrot::PrefStore(data / carrot::PrefStore::kFileName).setInt("HintsShown", 1);
}

carrot::Json headlessDump(const std::string& args, const fs::path& dir, const std::string& name) {
    fs::path dump = dir / (name + ".json");
    hintsSeen(dir / (name + "-data"));
    std::string cmd = std::string(CARROT_BINARY) + " --headless --ads " + kNoAds + " --data-dir " +
                      (dir / (name + "-data")).string() + " --dump " + dump.string() + " " + args + " >" +
                      (dir / (name + ".log")).string() + " 2>&1";
    // A failed run returns before the dump is opened, so a dump left by an earlier run of the same
    // name is never taken for this one.
    if (run(cmd) != 0) return carrot::Json::object();
    std::ifstream in(dump);
    // Without exceptions a missing or cut file parses to a discarded value, which is no object
    // either.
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
    std::string s = std::to_string(seed);
    // Left alone, the start screen stays: where its button ends up.
    carrot::Json idle = headlessDump("--seed " + s + " --seconds 20", dir, "idle-" + s);
    if (!idle.contains("buttons") || !idle["buttons"].contains("GameStartBtn")) return std::nullopt;
    Plan p;
    p.seed = seed;
    for (int i = 0; i < 4; ++i) p.startButton[i] = idle["buttons"]["GameStartBtn"][i].get<float>();
    // A real pointer's tap there every quarter second: the first that presses the button (rather than
    // what may still cover it or the button still on its way) is heard as its click.
    float x = (p.startButton[0] + p.startButton[2]) / 2, y = (p.startButton[1] + p.startButton[3]) / 2;
    fs::path script = dir / ("taps-" + s + ".jsonl");
    {
        std::ofstream taps(script);
        // Taps go down at 0.25 to 20.0 s and up 0.1 s later, so the last release, at 20.1 s, still
        // falls inside the 20.5 s run.
        for (int i = 1; i <= 80; ++i)
            for (auto [phase, t] : {std::pair{"down", i * 0.25}, std::pair{"up", i * 0.25 + 0.1}})
                taps << "{\"t\":" << t << ",\"pointer\":\"" << phase << "\",\"x\":" << x << ",\"y\":" << y << "}\n";
    }
    carrot::Json tapped = headlessDump("--seed " + s + " --seconds 20.5 --script " + script.string(), dir, "taps-" + s);
    std::vector<double> clicks = playTimes(tapped, "Sound/ButtonClick");
    if (clicks.empty()) return std::nullopt;
    p.startScreenAt = clicks.front();
    return p;
}

}  // namespace apptest
