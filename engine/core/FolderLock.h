#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace carrot {

// An exclusive hold on a folder for one process at a time: an flock on a lock file inside it. The system
// lets go of it when the process ends, however it ends, so a crash never leaves the folder locked.
class FolderLock {
public:
    static constexpr const char* kFileName = ".lock";
    explicit FolderLock(const std::filesystem::path& dir);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }  // why it is not held
    bool heldByAnother() const { return busy_; }         // not held because another process holds it
    // Whether the folder's lock file is still the one held, by identity: false once the folder was
    // removed, renamed or its lock file replaced under this process (another copy may hold the new one).
    bool stillHeld() const;

    // Where copies of the game each see a file system of their own (browser tabs), a lock file cannot
    // tell them apart: the back end's check, asked first, says whether another copy holds the folder.
    static void setHeldElsewhere(std::function<bool()> check);

private:
    int fd_ = -1;
    std::string file_;
    bool busy_ = false;
    std::string error_;
};

}  // namespace carrot
