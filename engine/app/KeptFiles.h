#pragma once
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace carrot {

// The files a run reads or keeps, which none of its outputs may go onto: single files, and whole folders
// (every file in them at any depth, and any name inside them, existing or not). Told apart by identity, so
// that another spelling, a symbolic link or a hard link from elsewhere names the same file.
class KeptFiles {
public:
    void addFile(const std::string& what, const std::filesystem::path& file);
    void addFolder(const std::string& what, const std::filesystem::path& folder);
    // What `output` would overwrite ("the script", "a file of the data folder", ...), or empty when nothing kept.
    std::string overwrittenBy(const std::filesystem::path& output) const;

private:
    struct Identity {
        unsigned long long dev = 0, ino = 0;
        auto operator<=>(const Identity&) const = default;
    };
    std::vector<std::pair<std::string, std::filesystem::path>> files_;
    std::vector<std::pair<std::string, std::filesystem::path>> folders_;  // canonical
    std::vector<std::pair<std::string, std::set<Identity>>> folderFiles_;
};

}  // namespace carrot
