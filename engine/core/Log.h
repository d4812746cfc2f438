#pragma once
#include <string>
#include <vector>

namespace carrot {

// The debug log: plain lines, kept in order (for the harness dump), echoed to stderr when asked.
class Log {
public:
    static void write(const std::string& line);
    static const std::vector<std::string>& lines();
    static void clear();
    static void setEcho(bool echo);
    static bool contains(const std::string& text);  // any line containing text
};

}  // namespace carrot
