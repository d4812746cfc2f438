#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace carrot {

// Reads a whole file that the program did not write itself, within bounds checked before a byte is read:
// it must be a regular file (a FIFO would block, a device such as /dev/zero never ends) of at most
// `limit` bytes. False, with the reason ("a folder, not a file", "not a regular file", "larger than
// 16 MiB", "cannot be read: ..."), when it is not.
bool readBoundedFile(const std::filesystem::path& file, size_t limit, std::string& text, std::string& why);

// "16 MiB", "64 KiB", "300 bytes": a size limit as the messages say it.
std::string describeSize(size_t bytes);

}  // namespace carrot
