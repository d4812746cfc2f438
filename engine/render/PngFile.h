#pragma once
#include <cstdint>
#include <string>

namespace carrot {

// Writes an RGB picture (rows from the top) as a PNG file in one replacing write: encoded in memory, written
// to a temporary file beside it with every write and the close checked, then renamed over the name. False
// with the reason when it could not be done; nothing is then left under either name.
bool writePngFile(const std::string& path, int width, int height, const uint8_t* rgb, std::string& error);

}  // namespace carrot
