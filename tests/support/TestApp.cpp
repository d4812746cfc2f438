/*
 * Builds a headless app for a test and advances it in fixed time steps. Type declarers wait in a
 * list until registerAllTypes first runs; those added later are declared at once.
 */
#include "support/TestApp.h"

#include <random>
#include <vector>

#include "engine/app/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace testing_support {

TempDir::TempDir() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / ("carrot-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path);
}
TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

namespace {

// The list is built on first use, so addTypes also works from static initialisers in other source
// files.
std::vector<void (*)(carrot::Registry&)>& addedTypes() {
    static std::vector<void (*)(carrot::Registry&)> added;
    return added;
}
bool registered = false;

}  // namespace

void addTypes(void (*declare)(carrot::Registry&)) {
    addedTypes().push_back(declare);
    if (registered) declare(carrot::Registry::instance());
}

void registerAllTypes() {
    if (registered) return;
    registered = true;
    carrot::registerEngineTypes(carrot::Registry::instance());
    for (auto declare : addedTypes()) declare(carrot::Registry::instance());
}

TestApp::TestApp(uint64_t seed) {
    registerAllTypes();
    carrot::Log::clear();
    carrot::Content::setRoot(std::filesystem::path(CARROT_SOURCE_DIR) / "content");
    carrot::AppOptions o;
    o.headless = true;
    o.seed = seed;
    o.dataDir = (dir.path / "data").string();
    app = std::make_unique<carrot::App>(o);
}

// The app goes before the folder that holds its data.
TestApp::~TestApp() { app.reset(); }

void TestApp::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) app->step(dt);
}

// Adding 0.5 rounds to the nearest frame: 1 s at 1/60 gives about 60.5, cut to 60.
void TestApp::seconds(float s, float dt) { frames(static_cast<int>(s / dt + 0.5f), dt); }

void TestApp::loadSceneJson(const std::string& json) {
    app->world().unloadScene();
    carrot::Content::buildScene(app->world(), carrot::Json::parse(json), "test scene");
}

}  // namespace testing_support
