#include "server/BoardOptions.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

namespace board {

std::string boardUsage() {
    return "usage: carrot-board --db PATH|postgresql://... [--listen HOST:PORT] [--verify-only]\n"
           "  --db WHERE              an SQLite file (made when missing) or a PostgreSQL URL\n"
           "  --listen HOST:PORT      where the HTTP API listens (default 127.0.0.1:8090; port 0 picks one)\n"
           "  --verify-only           only verify runs (any number of such processes may share a database)\n"
           "  --verifiers N           verifier threads in this process (default 2; 0 leaves it to others)\n"
           "  --game PATH             the game's headless program (default: carrot-lane beside this one)\n"
           "  --node-game FILE        the browser build for Node that verifies browser runs\n"
           "  --node PATH             node (default /usr/bin/node)\n"
           "  --cpu-seconds N         CPU time one replay may take (default 60)\n"
           "  --wait S                how long a submission waits for its verdict (default 20)\n"
           "  --max-recording-bytes N, --max-game-seconds S   the largest recording taken (4 MiB, 3600 s)\n"
           "  --requests-per-minute N, --signups-per-minute N (per address), --runs-per-minute N (per player)\n"
           "  --behind-proxy          the client's address is the proxy's X-Real-IP header\n"
           "  --threads N, --connections N   HTTP threads (64) and database connections (16)\n";
}

bool parseBoardOptions(int argc, char** argv, BoardOptions& o, std::string& error) {
    std::vector<std::string> a(argv + 1, argv + argc);
    auto number = [&](size_t& i, double lo, double hi, double& out) {
        if (i + 1 >= a.size()) {
            error = a[i] + " needs a value";
            return false;
        }
        const std::string& v = a[++i];
        try {
            size_t used = 0;
            out = std::stod(v, &used);
            if (used == v.size() && out >= lo && out <= hi) return true;
        } catch (...) {
        }
        error = a[i - 1] + " needs a number from " + std::to_string(static_cast<long long>(lo)) + " to " +
                std::to_string(static_cast<long long>(hi)) + ", not '" + v + "'";
        return false;
    };
    auto text = [&](size_t& i, std::string& out) {
        if (i + 1 >= a.size()) {
            error = a[i] + " needs a value";
            return false;
        }
        out = a[++i];
        return true;
    };
    std::string listen;
    for (size_t i = 0; i < a.size(); ++i) {
        double n = 0;
        const std::string& k = a[i];
        if (k == "--help" || k == "-h") o.help = true;
        else if (k == "--db") { if (!text(i, o.db)) return false; }
        else if (k == "--listen") { if (!text(i, listen)) return false; }
        else if (k == "--verify-only") o.serve = false;
        else if (k == "--behind-proxy") o.behindProxy = true;
        else if (k == "--game") { if (!text(i, o.replay.game)) return false; }
        else if (k == "--node-game") { if (!text(i, o.replay.nodeGame)) return false; }
        else if (k == "--node") { if (!text(i, o.replay.node)) return false; }
        else if (k == "--verifiers") { if (!number(i, 0, 256, n)) return false; o.verifiers = static_cast<int>(n); }
        else if (k == "--threads") { if (!number(i, 1, 4096, n)) return false; o.httpThreads = static_cast<int>(n); }
        else if (k == "--connections") { if (!number(i, 1, 1024, n)) return false; o.connections = static_cast<int>(n); }
        else if (k == "--cpu-seconds") { if (!number(i, 1, 3600, n)) return false; o.replay.cpuSeconds = static_cast<int>(n); }
        else if (k == "--wait") { if (!number(i, 0, 600, o.waitSeconds)) return false; }
        else if (k == "--max-recording-bytes") { if (!number(i, 1024, 1 << 30, n)) return false; o.maxRecordingBytes = static_cast<size_t>(n); }
        else if (k == "--max-game-seconds") { if (!number(i, 1, 7 * 24 * 3600, o.maxGameSeconds)) return false; }
        else if (k == "--requests-per-minute") { if (!number(i, 1, 1e9, o.requestsPerMinute)) return false; }
        else if (k == "--signups-per-minute") { if (!number(i, 1, 1e9, o.signupsPerMinute)) return false; }
        else if (k == "--runs-per-minute") { if (!number(i, 1, 1e9, o.runsPerMinute)) return false; }
        else {
            error = "unknown argument '" + k + "'";
            return false;
        }
    }
    if (o.help) return true;
    if (o.db.empty()) {
        error = "--db is needed";
        return false;
    }
    if (!listen.empty()) {
        size_t colon = listen.rfind(':');
        if (colon == std::string::npos || colon == 0) {
            error = "--listen needs HOST:PORT";
            return false;
        }
        o.host = listen.substr(0, colon);
        try {
            size_t used = 0;
            o.port = std::stoi(listen.substr(colon + 1), &used);
            if (used != listen.size() - colon - 1 || o.port < 0 || o.port > 65535) throw 0;
        } catch (...) {
            error = "--listen needs a port from 0 to 65535";
            return false;
        }
    }
    if (o.replay.game.empty()) {
        std::error_code ec;
        auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        o.replay.game = (ec ? std::filesystem::path(argv[0]) : self).parent_path() / "carrot-lane";
    }
    if (o.replay.node.empty()) o.replay.node = "/usr/bin/node";
    return true;
}

}  // namespace board
