#pragma once
// The phones, tablets and desktops every screen of the game is checked on.
#include <array>
#include <optional>

namespace screenstest {

struct Shape {
    const char* name;
    int width, height;
    std::array<int, 4> safeArea = {0, 0, 0, 0};  // left, top, right, bottom
    std::optional<float> dpi = {};
};

inline const Shape kShapes[] = {
    {"Phone540x960", 540, 960},
    {"Phone720x1280", 720, 1280},
    {"Tall1080x2400", 1080, 2400},
    {"Notched1170x2532", 1170, 2532, {0, 141, 0, 102}},  // the notch on top, the home bar below
    {"Landscape1280x720", 1280, 720},
    {"Tablet2048x1536", 2048, 1536},
    {"Small320x480", 320, 480},
    {"NotchedLandscape2532x1170", 2532, 1170, {141, 0, 141, 63}},
    {"Dense1080x2400at420dpi", 1080, 2400, {0, 80, 0, 0}, 420.0f},
    {"Desktop2560x1600", 2560, 1600},
    {"Tablet1600x2560", 1600, 2560},
    {"SmallLandscape480x320", 480, 320},
    {"Landscape640x360", 640, 360},
    {"Landscape800x480", 800, 480},
    {"Landscape960x540", 960, 540},
};

}  // namespace screenstest
