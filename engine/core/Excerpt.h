#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace carrot {

// Bytes from outside (a file, the command line) as a message may quote them: at most `limit` characters,
// anything but printable ASCII written as \xNN (so no escape code reaches the terminal), and "..." where
// the rest was cut off.
std::string excerpt(std::string_view bytes, size_t limit = 40);

}  // namespace carrot
