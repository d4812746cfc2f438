#pragma once
#include <string>

#include "server/Replay.h"

namespace board {

struct BoardOptions {
    std::string db;
    std::string host = "127.0.0.1";
    int port = 8090;
    bool serve = true;          // false: --verify-only, a verifier process with no HTTP
    int verifiers = 2;          // verifier threads in this process
    int httpThreads = 64;
    int connections = 16;       // database connections
    ReplayConfig replay;
    double waitSeconds = 20;    // how long a submission waits for its verdict
    size_t maxRecordingBytes = 4u << 20;
    double maxGameSeconds = 3600;
    double requestsPerMinute = 1200;   // per address
    double signupsPerMinute = 10;      // per address
    double runsPerMinute = 20;         // per token
    bool behindProxy = false;   // take the client's address from X-Real-IP when the peer is this machine
    bool help = false;
};

std::string boardUsage();
// False with the reason when the arguments are not the program's.
bool parseBoardOptions(int argc, char** argv, BoardOptions& o, std::string& error);

}  // namespace board
