/*
 * Loads an image file into packed 8-bit RGB.
 */
#include "support/Picture.h"

#include <stb_image.h>

namespace testing_support {

Picture readPng(const std::filesystem::path& path) {
    Picture pic;
    int n = 0;
    // The final 3 asks for three channels whatever the file holds, so 540 x 960 gives 1,555,200
    // bytes.
    unsigned char* data = stbi_load(path.string().c_str(), &pic.width, &pic.height, &n, 3);
    if (data)
        pic.rgb.assign(data, data + static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height) * 3);
    else
        pic.width = pic.height = 0;
    stbi_image_free(data);
    return pic;
}

}  // namespace testing_support
