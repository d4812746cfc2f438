#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace carrot {

// A decoded picture loaded by resource path ("Btn/checkbox").
struct Sprite {
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGBA, 4 bytes a pixel, rows from the top
};

}  // namespace carrot
