#pragma once
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

// Whether a program is on the PATH.
bool haveTool(const std::string& name);

// A program started in the background, ended (by its id) when this goes.
class Process {
public:
    // Extra environment variables on top of this process's; output to the given files.
    Process(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
            const std::filesystem::path& out, const std::filesystem::path& err);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The exit status, or none when it is still running after `seconds`.
    std::optional<int> wait(double seconds);

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// A virtual X display of its own (Xvfb picks a free number).
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    const std::string& name() const { return name_; }  // ":N"; empty when it did not start

private:
    pid_t pid_ = -1;
    std::string name_;
};

// Runs a shell command line; its exit status and what it printed.
int run(const std::string& command, std::string* output = nullptr);

}  // namespace apptest
