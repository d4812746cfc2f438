/*
 * Switches the world between the scenes of a list. A plain load only leaves an action for the end
 * of the frame, while an async load joins a queue that endFrame moves on stage by stage. Both end
 * in switchTo, which unloads the old scene and builds the new one.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"

namespace carrot {

SceneManager::SceneManager(World& w) : world_(w) {
    w.addSystem(this);
    w.setScenes(this);
}

SceneManager::~SceneManager() {
    world_.removeSystem(this);
    // A manager registered after this one stays in place.
    if (world_.scenes() == this) world_.setScenes(nullptr);
}

void SceneManager::loadList(const std::string& file) {
    Json j = Content::readJson(file);
    LoadContext ctx;
    ctx.file = file;
    if (!j.is_array()) ctx.fail("the scene list is a list of {\"name\", \"file\"}");
    list_.clear();
    for (auto& e : j) {
        if (!e.is_object() || !e.contains("name") || !e.contains("file") || !e["name"].is_string() ||
            !e["file"].is_string())
            ctx.fail("the scene list is a list of {\"name\", \"file\"}");
        list_.push_back({e["name"].get<std::string>(), e["file"].get<std::string>()});
    }
}

int SceneManager::indexOf(const std::string& name) const {
    // With duplicate names the first entry wins.
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i].name == name) return static_cast<int>(i);
    return -1;
}

void SceneManager::checkIndex(int index) const {
    // This also catches reload() before any scene was switched to, as the active index is then -1.
    if (index < 0 || index >= static_cast<int>(list_.size()))
        throw ContentError("scenes.json", "", "", "no scene at index " + std::to_string(index));
}

void SceneManager::load(int index) {
    checkIndex(index);
    // switchTo checks the index again, since the list may be replaced before the frame ends.
    world_.setEndOfFrameAction([this, index] { switchTo(index); });
}

void SceneManager::load(const std::string& name) {
    int i = indexOf(name);
    if (i < 0) throw ContentError("scenes.json", "", "", "no scene named '" + name + "'");
    load(i);
}

std::shared_ptr<AsyncLoad> SceneManager::loadAsync(int index) {
    checkIndex(index);
    auto op = std::make_shared<AsyncLoad>();
    op->index = index;
    // The queue and the caller share the operation, so the caller can watch progress or hold back
    // the switch.
    async_.push_back(op);
    return op;
}

std::shared_ptr<AsyncLoad> SceneManager::loadAsync(const std::string& name) {
    int i = indexOf(name);
    if (i < 0) throw ContentError("scenes.json", "", "", "no scene named '" + name + "'");
    return loadAsync(i);
}

void SceneManager::switchTo(int index, const Json* preloaded) {
    checkIndex(index);
    // Read before the unload, so that a read that throws leaves the current scene standing.
    Json data = preloaded ? *preloaded : Content::readJson(list_[index].file);
    world_.unloadScene();
    active_ = index;
    ++loads_;
    Content::buildScene(world_, data, list_[index].file);
    world_.markLevelLoaded();
}

void SceneManager::endFrame() {
    // One stage of work per frame, so that a loading screen can show its progress.
    for (size_t i = 0; i < async_.size(); ++i) {
        // A load passes 0.45 in its first frame and 0.9 in its second, and switches in the third
        // at the earliest.
        auto op = async_[i];
        if (op->stage == 0) {
            op->data = Content::readJson(list_[op->index].file);
            op->stage = 1;
            op->progress = 0.45f;
        } else if (op->stage == 1) {
            op->stage = 2;
            op->progress = 0.9f;
        } else if (op->stage == 2 && op->allowSceneActivation) {
            // Taken off the queue first: the new scene may queue loads of its own, and a switch
            // that throws is not tried again.
            async_.erase(async_.begin() + static_cast<long>(i));
            switchTo(op->index, &op->data);
            op->data = Json();
            op->progress = 1.0f;
            op->isDone = true;
            return;  // the list may have changed with the new scene
        }
    }
}

}  // namespace carrot
