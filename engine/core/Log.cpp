#include "engine/core/Log.h"

#include <cstdio>

namespace carrot {
namespace {
std::vector<std::string>& store() {
    static std::vector<std::string> lines;
    return lines;
}
bool echo = false;
}  // namespace

void Log::write(const std::string& line) {
    store().push_back(line);
    if (echo) std::fprintf(stderr, "%s\n", line.c_str());
}
const std::vector<std::string>& Log::lines() { return store(); }
void Log::clear() { store().clear(); }
void Log::setEcho(bool e) { echo = e; }
bool Log::contains(const std::string& text) {
    for (auto& l : store())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace carrot
