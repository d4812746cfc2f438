#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// carrot-board started for a test: on a port it picks, its output in files beside the database; stopped
// (SIGTERM, then waited for) with the object.
class BoardProcess {
public:
    // `program` is carrot-board; `args` come after --db and --listen. `verifyOnly`: no HTTP, verifiers only.
    BoardProcess(const std::string& program, const std::string& db, const std::vector<std::string>& args,
                 const std::filesystem::path& logDir, bool verifyOnly = false);
    ~BoardProcess();
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;
    int port() const { return port_; }
    std::string errors() const;  // what it wrote to stderr so far

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::filesystem::path err_;
};

}  // namespace testing_support
