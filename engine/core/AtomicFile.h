#pragma once
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace carrot {

class FlushQueue;

// Replaces the file with `data` so that a crash or a power cut leaves the old or the new contents,
// never a mix: a temporary file beside it, flushed to disk, renamed over it, and the folder flushed.
// False with the reason when it could not be done (the old file is then untouched).
// With `later`, the file is renamed into place unflushed and the two flushes are left to that queue.
// The file has `mode` from the moment its contents are written (0600: the user's alone, never readable
// by others even for an instant).
bool writeFileAtomically(const std::filesystem::path& file, const std::string& data, std::string& error,
                         FlushQueue* later = nullptr, mode_t mode = 0644);

// Called after each file writeFileAtomically has renamed into place: where the files live in memory with a store
// behind them (the browser's), the back end writes them back there. None by default.
void setAfterAtomicWrite(std::function<void(const std::filesystem::path& file)> fn);

// Removes the temporary files that writeFileAtomically left in `dir` when it was stopped mid-write (only
// for a folder this process holds, where no other writer can be at work). How many were removed.
int removeStaleTemporaries(const std::filesystem::path& dir);

// Moves an unreadable file aside under a new name (never over another file) and returns that name;
// none, with the reason, when it could not be moved (the caller must then leave it untouched).
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, std::string& error);

}  // namespace carrot
