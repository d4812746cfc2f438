#include "engine/prefs/PrefStore.h"


#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/AtomicFile.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Excerpt.h"
#include "engine/core/JsonError.h"
#include "engine/core/Log.h"

namespace carrot {
namespace {
PrefStore* gCurrent = nullptr;

// A key as a JSON string: quotes, backslashes and control characters escaped, the rest as it stands.
void appendQuoted(std::string& out, const std::string& key) {
    out += '"';
    for (char c : key) {
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", u);
            out += esc;
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace

PrefStore::PrefStore(std::filesystem::path file, Access access)
    : file_(std::move(file)), readOnly_(access == Access::MemoryOnly), flushes_(std::make_unique<FlushQueue>(file_)) {
    // Its folder is made when the store is opened, never by a later write (that folder may have been taken away).
    std::error_code ec;
    if (!readOnly_ && file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    load();
}

void PrefStore::flush() { flushes_->flush(); }

std::filesystem::path PrefStore::defaultDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::filesystem::path(xdg) / "carrot-lane";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "carrot-lane";
}

PrefStore* PrefStore::current() { return gCurrent; }
void PrefStore::setCurrent(PrefStore* s) { gCurrent = s; }

int32_t PrefStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void PrefStore::setInt(const std::string& key, int32_t value) {
    values_[key] = value;
    save();
}

void PrefStore::setInts(const std::vector<std::pair<std::string, int32_t>>& values) {
    for (const auto& [key, value] : values) values_[key] = value;
    save();
}

void PrefStore::load() {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) return;
    // Why the file cannot be taken; empty when its values were read.
    std::string problem = [this] {
        std::string text, why;
        if (!readBoundedFile(file_, kMaxFileBytes, text, why)) return why;
        auto j = parseJson(text, kMaxDataJsonDepth, why);
        if (!j) return "not JSON" + why;
        if (!j->is_object()) return std::string("not a table of keys");
        std::map<std::string, int32_t> v;
        for (auto& [k, val] : j->items()) {
            if (!val.is_number_integer()) return "value of '" + excerpt(k) + "' is not an integer";
            // Read unsigned numbers as such: 2^63 and above would otherwise come back negative.
            bool fits = val.is_number_unsigned() ? val.get<uint64_t>() <= INT32_MAX
                                                 : val.get<int64_t>() >= INT32_MIN && val.get<int64_t>() <= INT32_MAX;
            if (!fits) return "value of '" + excerpt(k) + "' is out of range";
            v[k] = static_cast<int32_t>(val.get<int64_t>());
        }
        values_ = std::move(v);
        return std::string();
    }();
    if (problem.empty()) return;
    if (readOnly_) {
        // Another copy of the game owns the folder: its file is not ours to move.
        Log::write("preference store " + file_.string() + " could not be read (" + problem +
                   "); left it untouched, preferences are kept in memory only");
        values_.clear();
        return;
    }
    // Keep the unreadable file aside, never overwrite it, and start from defaults.
    std::string error;
    if (auto aside = keepAside(file_, error)) {
        Log::write("preference store " + file_.string() + " could not be read (" + problem + "); kept it as " +
                   aside->string() + " and started with defaults");
    } else {
        // It could not be moved aside: leave it untouched and keep this run's values in memory only.
        readOnly_ = true;
        Log::write("preference store " + file_.string() + " could not be read (" + problem + ") nor moved aside (" +
                   error + "); left it untouched, preferences are kept in memory only");
    }
    values_.clear();
}

void PrefStore::save() {
    if (!readOnly_ && writeCheck_ && !writeCheck_()) readOnly_ = true;
    if (readOnly_) return;
    text_.clear();
    text_ += '{';
    for (auto& [k, v] : values_) {
        if (text_.size() > 1) text_ += ',';
        appendQuoted(text_, k);
        char number[16];
        std::snprintf(number, sizeof number, ":%d", static_cast<int>(v));
        text_ += number;
    }
    text_ += "}\n";
    std::string error;
    if (writeFileAtomically(file_, text_, error, flushes_.get())) {
        saveFailed_ = false;
    } else if (!saveFailed_) {
        saveFailed_ = true;  // said once; the values stay in memory and the next write tries again
        Log::write("preference store " + file_.string() + " could not be written: " + error);
    }
}

namespace Prefs {
int32_t getInt(const std::string& key) { return PrefStore::current() ? PrefStore::current()->getInt(key) : 0; }
void setInt(const std::string& key, int32_t value) {
    if (PrefStore::current()) PrefStore::current()->setInt(key, value);
}
void setInts(const std::vector<std::pair<std::string, int32_t>>& values) {
    if (PrefStore::current()) PrefStore::current()->setInts(values);
}
}  // namespace Prefs

}  // namespace carrot
