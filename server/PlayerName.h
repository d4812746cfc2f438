#pragma once
#include <string>

namespace board {

// A display name: 1 to 16 printable characters of valid UTF-8, with no control, invisible formatting or
// bidirectional-override characters and no space at either end.
struct PlayerName {
    static constexpr size_t kMaxCharacters = 16;
    // Empty when `name` is one; else why not, for the player.
    static std::string check(const std::string& name);
    // What two names that differ only in case share (the uniqueness key).
    static std::string foldKey(const std::string& name);
    // A fresh name for a new player, e.g. "Bunny-4821".
    static std::string generate();
};

}  // namespace board
