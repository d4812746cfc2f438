#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "support/TestApp.h"

namespace coretest {

// Every lifecycle call of every Probe, in order, as "object:call".
std::vector<std::string>& events();
// The events of one object, without its name.
std::vector<std::string> eventsOf(const std::string& object);

// Records its lifecycle calls; hooks let a test act inside a pass.
class Probe : public carrot::Component {
public:
    std::function<void(Probe&)> onAwakeHook, onStartHook, onFixedHook, onUpdateHook, onLateHook;
    int updates = 0, fixedUpdates = 0, lateUpdates = 0, starts = 0;
    float lastDelta = -1.0f, lastFixedDelta = -1.0f;

    void awake() override;
    void onEnable() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void lateUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void note(const char* what);
};

// A component with data of every kind, declared in the registry as "CoreTestPiece".
enum class PieceKind { Plain, Striped, Dotted };
struct PieceSpot {
    float x = 0.0f;
    std::string label;
};
class Piece : public carrot::Component {
public:
    int count = 0;
    float speed = 0.0f;
    std::string label;
    glm::vec3 offset{0.0f};
    PieceKind kind = PieceKind::Plain;
    std::vector<int> numbers;
    std::vector<PieceSpot> spots;
    carrot::Ref<carrot::Object> target;
    carrot::Ref<Piece> peer;
    carrot::Prefab spawn;
    int countAtAwake = -1;  // what awake saw of the data
    void awake() override { countAtAwake = count; }
};

// A temporary content folder for the test's scenes and templates; the source tree's comes back after.
struct TempContent {
    TempContent();
    ~TempContent();
    void write(const std::string& relative, const std::string& text) const;
    testing_support::TempDir dir;
};

void registerTestTypes();

}  // namespace coretest
