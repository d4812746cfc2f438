#include "server/Replay.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "server/Token.h"

namespace board {
namespace {

namespace fs = std::filesystem;

struct Scratch {
    fs::path dir;
    explicit Scratch(const std::string& root) {
        std::string name = "replay-" + Token::generate().substr(0, 16);
        dir = fs::path(root.empty() ? fs::temp_directory_path().string() : root) / name;
        fs::create_directories(dir / "data");
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first line the replay said about what it could not carry out, for the player.
std::string firstComplaint(const std::string& err) {
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("carrot-lane: ", 0) == 0) line = line.substr(13);
        if (line.find("recording line") != std::string::npos || line.find("--replay") != std::string::npos)
            return line.substr(0, 200);
    }
    return "";
}

}  // namespace

ReplayResult replayRecording(const ReplayConfig& config, const std::string& build, const std::string& recording) {
    ReplayResult out;
    std::vector<std::string> args;
    if (build == "native") {
        args = {config.game};
    } else if (build == "wasm" && !config.nodeGame.empty()) {
        args = {config.node, config.nodeGame};
    } else {
        out.reason = "runs of the build \"" + build.substr(0, 32) + "\" cannot be verified here";
        return out;
    }
    Scratch s(config.scratch);
    const fs::path file = s.dir / "run.jsonl", dump = s.dir / "dump.json", err = s.dir / "stderr";
    {
        std::ofstream f(file, std::ios::binary);
        f << recording;
        if (!f.flush()) {
            out.reason = "the server could not keep the recording";
            return out;
        }
    }
    for (const std::string& a : {std::string("--headless"), std::string("--replay"), file.string(), std::string("--data-dir"),
                                 (s.dir / "data").string(), std::string("--dump"), dump.string()})
        args.push_back(a);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0) {
        out.reason = "the server could not start the replay";
        return out;
    }
    if (pid == 0) {
        // The child: its own CPU-time limit (SIGXCPU at the soft one, SIGKILL a second later), no input.
        rlimit cpu{static_cast<rlim_t>(config.cpuSeconds), static_cast<rlim_t>(config.cpuSeconds) + 1};
        setrlimit(RLIMIT_CPU, &cpu);
        int in = open("/dev/null", O_RDONLY), log = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in >= 0) dup2(in, 0);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        // Nothing of the server's (its sockets, its database) passes to the game.
        close_range(3, ~0u, 0);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage use{};
    while (wait4(pid, &status, 0, &use) < 0 && errno == EINTR) {
    }
    out.cpuSeconds = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                     static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        out.reason = sig == SIGXCPU || sig == SIGKILL ? "the replay ran out of time" : "the replay did not finish";
        return out;
    }
    const int code = WEXITSTATUS(status);
    if (code == 127) {
        out.reason = "the server could not start the replay";
        return out;
    }
    if (code != 0) {
        std::string why = firstComplaint(readAll(err));
        out.reason = code == 3 ? "the recording does not replay" + (why.empty() ? "" : ": " + why)
                               : "the recording was refused by the game" + (why.empty() ? "" : ": " + why);
        return out;
    }
    nlohmann::json d = nlohmann::json::parse(readAll(dump), nullptr, false);
    if (d.is_discarded() || !d.contains("run") || !d.contains("games") || !d.contains("runner")) {
        out.reason = "the replay left no result";
        return out;
    }
    // The whole part of the score as the game keeps it: the best game of the recording, or the one still going.
    const double now = d["run"].value("score", 0.0);
    const int64_t best = d["games"].value("best", int64_t{0});
    out.score = std::max<int64_t>(best, static_cast<int64_t>(std::trunc(std::min(now, 2147483520.0))));
    out.carrots = d["runner"].value("carrotCount", int64_t{0});
    if (const nlohmann::json& day = d["games"].value("daily", nlohmann::json()); day.is_object() && day.contains("date") &&
        day["date"].is_string() && day.contains("seed") && day["seed"].is_number_unsigned())
        out.daily = ReplayResult::Daily{day["date"].get<std::string>(), day["seed"].get<uint64_t>(),
                                        static_cast<int64_t>(std::trunc(std::clamp(now, 0.0, 2147483520.0)))};
    // Only what this run reached: a milestone the recording's starting preferences already held was the
    // player's own device's word, not a verified run's.
    const nlohmann::json header = nlohmann::json::parse(recording.substr(0, recording.find('\n')), nullptr, false);
    auto heldBefore = [&](const std::string& key) {
        if (!header.is_object() || !header.contains("prefs") || !header["prefs"].is_object()) return false;
        const nlohmann::json& p = header["prefs"];
        return p.contains(key) && p[key].is_number_integer() && p[key].get<int64_t>() != 0;
    };
    if (d.contains("prefs") && d["prefs"].is_object())
        for (auto& [k, v] : d["prefs"].items())
            if (k.rfind("Milestone", 0) == 0 && v.is_number_integer() && v.get<int64_t>() != 0 && !heldBefore(k))
                out.achievements.push_back(k);
    out.ok = true;
    return out;
}

}  // namespace board
