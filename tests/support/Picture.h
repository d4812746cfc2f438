#pragma once
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <vector>

namespace testing_support {

// A PNG as read back from a file; rows from the top, as on screen. Empty (0 x 0) when it could not be read.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    glm::vec3 at(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return glm::vec3(rgb[i], rgb[i + 1], rgb[i + 2]) / 255.0f;
    }
    glm::vec3 at(glm::vec2 p) const { return at(static_cast<int>(p.x), static_cast<int>(p.y)); }
};

Picture readPng(const std::filesystem::path& path);

}  // namespace testing_support
