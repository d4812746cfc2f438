#pragma once
#include <string>
#include <vector>

namespace carrot {

// The debug log: plain lines, kept in order (for the harness dump), echoed to stderr when asked. Lines are
// always valid UTF-8: a byte that is not is written as U+FFFD, so the dump can always be written.
class Log {
public:
    static void write(const std::string& line);
    static const std::vector<std::string>& lines();
    static void clear();
    static void setEcho(bool echo);
    static bool contains(const std::string& text);  // any line containing text
    static std::string validUtf8(const std::string& text);
};

}  // namespace carrot
