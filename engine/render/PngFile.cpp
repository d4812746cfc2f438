#include "engine/render/PngFile.h"

#include <stb_image_write.h>

#include "engine/core/AtomicFile.h"

namespace carrot {

bool writePngFile(const std::string& path, int width, int height, const uint8_t* rgb, std::string& error) {
    std::string png;
    auto append = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 3, rgb, width * 3) || png.empty()) {
        error = "the picture could not be encoded";
        return false;
    }
    return writeFileAtomically(path, png, error);
}

}  // namespace carrot
