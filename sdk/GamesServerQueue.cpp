#include "sdk/GamesServerQueue.h"

#include <algorithm>

#include "engine/core/AtomicFile.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/JsonError.h"
#include "engine/core/Log.h"

namespace sdk {

using carrot::Json;

namespace {

// A recording without its closing line: what a later recording of the same launch begins with.
std::string_view body(const std::string& recording) {
    std::string_view r(recording);
    if (!r.empty() && r.back() == '\n') r.remove_suffix(1);
    const size_t last = r.rfind('\n');
    return last == std::string_view::npos ? std::string_view() : r.substr(0, last + 1);
}

bool listOfStrings(const Json& j) {
    return j.is_array() && std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_string(); });
}

}  // namespace

GamesServerQueue::GamesServerQueue(std::filesystem::path dataDir, std::string server, bool write)
    : file_(dataDir / kFileName), server_(std::move(server)), write_(write),
      flushes_(std::make_unique<carrot::FlushQueue>(file_)) {
    load();
}

void GamesServerQueue::load() {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) return;
    std::string text, why;
    if (carrot::readBoundedFile(file_, kMaxFileBytes, text, why)) {
        auto j = carrot::parseJson(text, carrot::kMaxDataJsonDepth, why);
        if (j && j->is_object()) {
            Json mine = j->value(server_, Json::object());
            j->erase(server_);
            if (mine.is_object() && listOfStrings(mine.value("runs", Json::array())) &&
                listOfStrings(mine.value("unlocks", Json::array()))) {
                others_ = std::move(*j);
                for (const Json& r : mine.value("runs", Json::array())) runs_.push_back(r.get<std::string>());
                for (const Json& u : mine.value("unlocks", Json::array())) unlocks_.push_back(u.get<std::string>());
                return;
            }
            why = "not a list of runs and unlocks";
        } else if (j) {
            why = "not a table of servers";
        }
    }
    // Never written over: what could not be read is moved aside, or, failing that, left alone.
    std::string error;
    if (write_ && carrot::keepAside(file_, error)) {
        carrot::Log::write("games server: the reports still to send could not be read (" + why + "); kept aside");
    } else {
        write_ = false;
        carrot::Log::write("games server: the reports still to send could not be read (" + why + "); left untouched");
    }
}

void GamesServerQueue::save() {
    if (!write_) return;
    Json all = others_;
    if (!runs_.empty() || !unlocks_.empty()) all[server_] = Json{{"runs", runs_}, {"unlocks", unlocks_}};
    std::string error;
    // The recordings are the player's own: readable by no one else, as the token is.
    if (carrot::writeFileAtomically(file_, all.dump(), error, flushes_.get(), 0600)) {
        saveFailed_ = false;
        return;
    }
    if (!saveFailed_) carrot::Log::write("games server: the reports still to send could not be kept (" + error + ")");
    saveFailed_ = true;  // said once; every later change tries again
}

void GamesServerQueue::addRun(const std::string& recording) {
    if (recording.size() > kMaxRunBytes || owesRun(recording)) return;
    const std::string_view longer = body(recording);
    std::erase_if(runs_, [&](const std::string& kept) {
        const std::string_view shorter = body(kept);
        return !shorter.empty() && longer.substr(0, shorter.size()) == shorter;
    });
    runs_.push_back(recording);
    if (runs_.size() > kKeptRuns) runs_.erase(runs_.begin(), runs_.end() - kKeptRuns);
    save();
}

void GamesServerQueue::addUnlock(const std::string& achievementId) {
    if (std::find(unlocks_.begin(), unlocks_.end(), achievementId) != unlocks_.end()) return;
    unlocks_.push_back(achievementId);
    save();
}

void GamesServerQueue::settleRun(const std::string& recording) {
    if (std::erase(runs_, recording)) save();
}

void GamesServerQueue::settleUnlock(const std::string& achievementId) {
    if (std::erase(unlocks_, achievementId)) save();
}

bool GamesServerQueue::owesRun(const std::string& recording) const {
    return std::find(runs_.begin(), runs_.end(), recording) != runs_.end();
}

}  // namespace sdk
