#include "support/BoardProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testing_support {

BoardProcess::BoardProcess(const std::string& program, const std::string& db, const std::vector<std::string>& args,
                           const std::filesystem::path& logDir, bool verifyOnly) {
    static int count = 0;
    const std::string tag = std::to_string(getpid()) + "-" + std::to_string(++count);
    const auto out = logDir / ("board-" + tag + ".out");
    err_ = logDir / ("board-" + tag + ".err");
    std::vector<std::string> all = {program, "--db", db};
    if (verifyOnly) all.push_back("--verify-only");
    else all.insert(all.end(), {"--listen", "127.0.0.1:0"});
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), e = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, 1);
        dup2(e, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // Ready once it says where it listens (or that it verifies).
    for (int i = 0; i < 1000; ++i) {
        std::ifstream f(out);
        std::string line;
        if (std::getline(f, line)) {
            auto at = line.find("127.0.0.1:");
            if (at != std::string::npos) port_ = std::stoi(line.substr(at + 10));
            if (port_ > 0 || line.find("verifying") != std::string::npos) return;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("carrot-board stopped at once:\n" + errors());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("carrot-board did not start:\n" + errors());
}

BoardProcess::~BoardProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
}

std::string BoardProcess::errors() const {
    std::ifstream f(err_);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace testing_support
