#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FlushQueue.h"

namespace carrot {

// The persistent store of 32-bit integers under case-sensitive keys. Every write replaces the file
// atomically before it returns, so a killed process leaves the old or the new value, never a broken file;
// the flush to disk that guards against a power cut follows off the main thread (see flush()).
class PrefStore {
public:
    // MemoryOnly reads the file but never writes or moves it (another copy of the game owns it).
    enum class Access { ReadWrite, MemoryOnly };
    explicit PrefStore(std::filesystem::path file, Access access = Access::ReadWrite);

    int32_t getInt(const std::string& key) const;  // 0 when never written
    void setInt(const std::string& key, int32_t value);
    // Several values in one replacement of the file: a crash keeps all of them or none.
    void setInts(const std::vector<std::pair<std::string, int32_t>>& values);
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    const std::map<std::string, int32_t>& all() const { return values_; }
    const std::filesystem::path& file() const { return file_; }
    // Asked before each write: false turns the store memory-only from then on (its folder is no longer ours).
    void setWriteCheck(std::function<bool()> check) { writeCheck_ = std::move(check); }
    // Waits until every write so far is flushed to the disk (going to the background, quitting): never in play,
    // where a frame would wait for the disk.
    void flush();

    // The user's data folder: $XDG_DATA_HOME/carrot-lane, else ~/.local/share/carrot-lane.
    static std::filesystem::path defaultDir();
    static constexpr const char* kFileName = "prefs.json";
    static constexpr size_t kMaxFileBytes = 1024 * 1024;  // a store is a few hundred bytes

    // The store the game's components use.
    static PrefStore* current();
    static void setCurrent(PrefStore* store);

private:
    void load();
    void save();
    std::filesystem::path file_;
    std::map<std::string, int32_t> values_;
    bool saveFailed_ = false;
    bool readOnly_ = false;  // an unreadable file that could not be moved aside is never overwritten
    std::string text_;       // the file's contents, kept so that a write in play allocates nothing
    std::unique_ptr<FlushQueue> flushes_;
    std::function<bool()> writeCheck_;
};

// Short forms on the current store.
namespace Prefs {
int32_t getInt(const std::string& key);
void setInt(const std::string& key, int32_t value);
void setInts(const std::vector<std::pair<std::string, int32_t>>& values);
}  // namespace Prefs

}  // namespace carrot
