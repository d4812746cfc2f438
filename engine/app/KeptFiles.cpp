#include "engine/app/KeptFiles.h"

#include <sys/stat.h>

namespace carrot {

namespace {

std::optional<std::pair<unsigned long long, unsigned long long>> identity(const std::filesystem::path& p, bool follow) {
    struct stat st {};
    if ((follow ? ::stat(p.c_str(), &st) : ::lstat(p.c_str(), &st)) != 0) return std::nullopt;
    return std::make_pair(static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino));
}

bool inside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f)
        if (f == file.end() || *f != *d) return false;
    return f != file.end();
}

}  // namespace

void KeptFiles::addFile(const std::string& what, const std::filesystem::path& file) {
    if (!file.empty()) files_.emplace_back(what, file);
}

void KeptFiles::addFolder(const std::string& what, const std::filesystem::path& folder) {
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return;
    folders_.emplace_back(what, canonical);
    std::set<Identity> ids;
    // Both a link's own identity and its target's: what it leads to is read as the folder's too.
    for (auto it = std::filesystem::recursive_directory_iterator(canonical, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        for (bool follow : {false, true})
            if (auto id = identity(it->path(), follow)) ids.insert({id->first, id->second});
    folderFiles_.emplace_back(what, std::move(ids));
}

std::string KeptFiles::overwrittenBy(const std::filesystem::path& output) const {
    std::error_code ec;
    const auto out = identity(output, true);
    const auto place = std::filesystem::weakly_canonical(output, ec);
    for (auto& [what, file] : files_) {
        if (out && out == identity(file, true)) return what;
        std::error_code e;
        if (!ec && place == std::filesystem::weakly_canonical(file, e) && !e) return what;
    }
    for (size_t i = 0; i < folders_.size(); ++i) {
        if (!ec && inside(place, folders_[i].second)) return folders_[i].first;
        if (out && folderFiles_[i].second.count({out->first, out->second})) return folderFiles_[i].first;
    }
    return {};
}

}  // namespace carrot
