#pragma once
#include <cstddef>
#include <string>

// Every key the game keeps in the preference store. The texts are what stored files hold (a player's
// data from earlier versions included), so a key's text never changes, whatever its spelling.
namespace game::PrefKeys {

// The settings, the run and its hand-overs.
inline constexpr const char* NotFirstTime = "NotFirstTime";  // 1 once the first-start values are stored
inline constexpr const char* SoundManager = "SoundManager";  // 1 = sound effects on
inline constexpr const char* MusicManager = "MusicManager";  // 1 = music on
inline constexpr const char* ScoreMulti = "ScoreMulti";      // the score multiplier (2 at the first start)
inline constexpr const char* highscore = "highscore";        // the best score, a whole number
inline constexpr const char* GPGS = "GPGS";                  // the games-service checkbox
inline constexpr const char* Capture = "Capture";            // the number of the next screenshot file
inline constexpr const char* StartGame = "StartGame";        // 1 once the intro camera has handed over
inline constexpr const char* glider = "glider";              // 1 while the glider is on
inline constexpr const char* failed = "failed";              // written 0 at every run start
// Spelt so on purpose ("Experirnce"): stored preference files hold the key so, and a corrected one would
// read 0 for every player who has a level; do not correct it.
inline constexpr const char* ExperirnceLevel = "ExperirnceLevel";

// First-run hints: the gestures taught, as bits, and 1 when all are done.
inline constexpr const char* HintsTaught = "HintsTaught";
inline constexpr const char* HintsShown = "HintsShown";

// Progress: the carrot bank, the wardrobe (owned items as bits, the worn one's index) and the missions.
inline constexpr const char* BankedCarrots = "BankedCarrots";
inline constexpr const char* OwnedCharacters = "OwnedCharacters";
inline constexpr const char* OwnedHats = "OwnedHats";
inline constexpr const char* Character = "Character";
inline constexpr const char* Hat = "Hat";
inline constexpr const char* MissionSet = "MissionSet";  // sets completed so far
// A mission slot's progress and whether it is done, slots from 0: "Mission1Progress", "Mission1Done".
inline std::string missionProgress(int slot) { return "Mission" + std::to_string(slot + 1) + "Progress"; }
inline std::string missionDone(int slot) { return "Mission" + std::to_string(slot + 1) + "Done"; }

// Achievements reached, from 0: "Milestone1" for the first.
inline std::string milestone(std::size_t index) { return "Milestone" + std::to_string(index + 1); }

}  // namespace game::PrefKeys
