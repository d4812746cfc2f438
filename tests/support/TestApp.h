#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/App.h"

namespace carrot {
class Registry;
}

namespace testing_support {

// A fresh temporary folder, removed at the end of the test.
struct TempDir {
    TempDir();
    ~TempDir();
    std::filesystem::path path;
};

// A headless app with the test program's types registered (registerAllTypes), its data in a temporary
// folder, the content folder of the source tree and a fixed seed.
struct TestApp {
    explicit TestApp(uint64_t seed = 1);
    ~TestApp();
    carrot::World& world() { return app->world(); }
    carrot::App& operator*() { return *app; }
    carrot::App* operator->() { return app.get(); }

    void frames(int n, float dt = 1.0f / 60.0f);
    void seconds(float s, float dt = 1.0f / 60.0f);  // whole frames of dt covering s
    // A scene built from JSON text (objects only), replacing the current one.
    void loadSceneJson(const std::string& json);

    TempDir dir;
    std::unique_ptr<carrot::App> app;
};

// Declares the test program's component types, once: the engine's and those added with addTypes.
void registerAllTypes();
// Adds component types for every app the program's tests make (a game test program adds the game's).
void addTypes(void (*declare)(carrot::Registry&));

}  // namespace testing_support
