#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/App.h"

namespace testing_support {

// A fresh temporary folder, removed at the end of the test.
struct TempDir {
    TempDir();
    ~TempDir();
    std::filesystem::path path;
};

// A headless app with every engine and game type registered, its data in a temporary folder,
// the content folder of the source tree and a fixed seed.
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

void registerAllTypes();

}  // namespace testing_support
