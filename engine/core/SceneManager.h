#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/World.h"

namespace carrot {

// A background load: progress climbs to 0.9 and waits there while the switch is held back.
struct AsyncLoad {
    float progress = 0.0f;
    bool allowSceneActivation = true;
    bool isDone = false;
    int index = -1;
    int stage = 0;  // internal
    Json data;      // internal
};

struct SceneEntry {
    std::string name;
    std::string file;  // relative to the content folder
};

// The scene list and scene switching. Loads take effect at the end of the frame that asks for them.
class SceneManager : public WorldSystem {
public:
    explicit SceneManager(World& w);
    ~SceneManager() override;

    void setList(std::vector<SceneEntry> scenes) { list_ = std::move(scenes); }
    void loadList(const std::string& file = "scenes.json");  // content file with [{"name","file"}]
    const std::vector<SceneEntry>& list() const { return list_; }
    int indexOf(const std::string& name) const;  // -1 when not in the list

    void load(int index);
    void load(const std::string& name);
    void reload() { load(active_); }
    std::shared_ptr<AsyncLoad> loadAsync(int index);
    std::shared_ptr<AsyncLoad> loadAsync(const std::string& name);

    int activeIndex() const { return active_; }
    std::string activeName() const { return active_ >= 0 && active_ < (int)list_.size() ? list_[active_].name : ""; }
    int loadCount() const { return loads_; }

    // Switches now (outside any component pass): unloads the scene, builds the new one.
    void switchTo(int index, const Json* preloaded = nullptr);

    void endFrame() override;

private:
    void checkIndex(int index) const;
    World& world_;
    std::vector<SceneEntry> list_;
    std::vector<std::shared_ptr<AsyncLoad>> async_;
    int active_ = -1;
    int loads_ = 0;
};

}  // namespace carrot
