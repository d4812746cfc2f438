#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/Ref.h"

namespace sdk {

class Core;
class TestAdView;

// The games server's own leaderboard and achievements screens, shown as the sandbox's are: each comes up
// at once saying it is loading, and takes the server's answer in a later frame, or says that the server
// could not be reached. The lines are made here from the server's answers.
class GamesServerScreens {
public:
    enum class Screen { Leaderboard, Achievements };

    struct Entry {
        int64_t rank = 0;
        std::string name;
        int64_t score = 0;
        bool me = false;
    };
    struct Achievement {
        std::string id, name;
        bool unlocked = false;
    };

    static constexpr size_t kShownLines = 10;  // as many as the screen shows unshrunk
    static constexpr int64_t kTop = 10;        // the top of the board asked for
    static constexpr int64_t kAround = 1;      // the player's neighbours asked for, either side
    static constexpr size_t kTopBeforeRank = 6;  // the top kept above the player's own place further down
    static constexpr const char* kLoading = "Loading...";
    static constexpr const char* kUnreachable = "The games server could not be reached";

    explicit GamesServerScreens(std::weak_ptr<Core> core) : core_(std::move(core)) {}

    // Brings the screen up with its loading line (one screen of each kind at a time).
    void show(Screen s);
    // Puts `lines` on the screen if it is still up.
    void update(Screen s, const std::vector<std::string>& lines);
    bool up(Screen s) const;

    // An answer's "entries" or "achievements"; none when the answer is not the server's.
    static std::optional<std::vector<Entry>> entriesOf(const carrot::Json& answer);
    static std::optional<std::vector<Achievement>> achievementsOf(const carrot::Json& answer);

    // The leaderboard: the top, and the player's rank with the scores around it (`around` none: the
    // player is not signed in; empty: the player has no score there yet).
    static std::vector<std::string> boardLines(const std::vector<Entry>& top, const std::optional<std::vector<Entry>>& around);
    static std::vector<std::string> achievementLines(const std::vector<Achievement>& list);

private:
    std::weak_ptr<Core> core_;
    carrot::Ref<TestAdView> screens_[2];
};

}  // namespace sdk
