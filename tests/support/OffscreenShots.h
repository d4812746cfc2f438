#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "support/Picture.h"

namespace carrot {
class GlBackend;
class OffscreenContext;
class World;
}  // namespace carrot

namespace testing_support {

// Draws a world as the window would, offscreen, into pictures: for tests of what a player sees in a scene
// run in the test's own process.
class OffscreenShots {
public:
    OffscreenShots();
    ~OffscreenShots();
    // Empty when drawing is not to be had here; say why.
    std::string error() const { return error_; }
    bool ok() const { return error_.empty(); }
    // The world's frame as a picture of w x h, kept as <folder>/<name>.png.
    Picture shot(carrot::World& world, const std::filesystem::path& folder, const std::string& name, int w = 540,
                 int h = 960);

private:
    std::unique_ptr<carrot::OffscreenContext> context_;
    std::unique_ptr<carrot::GlBackend> backend_;
    std::string error_;
};

}  // namespace testing_support
